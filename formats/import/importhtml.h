// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "importfaq.h"

#include <string_view>

// The questions of an HTML page, from its FAQPage structured data when it has any, else from
// its shape (see htmlquestions.h), else from its text read as a plain-text FAQ; answers as
// Markdown. bytes: the page as stored, in the charset its byte order mark or <meta> names,
// else UTF-8 when valid, else Windows-1252. Never throws; time linear in the page.
ImportedFaq readHtml(std::string_view bytes);
