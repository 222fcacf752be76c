// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// A sitemap (sitemaps.org, version 0.9) of the one page at pageUrl, for search engines:
// with lastmod, the day it last changed, unless that is "".
std::string sitemap(std::string_view pageUrl, std::string_view lastmod);
