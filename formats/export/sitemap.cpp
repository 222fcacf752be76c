// SPDX-License-Identifier: GPL-3.0-or-later
#include "sitemap.h"

#include "htmltext.h"

std::string sitemap(std::string_view pageUrl, std::string_view lastmod)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n<url>\n<loc>";
    // The address is percent-encoded, then escaped, since an "&" in a query must be "&amp;" in
    // XML; lastmod goes in as given.
    appendHtmlEscaped(out, encodedUrl(pageUrl));
    out += "</loc>\n";
    if (!lastmod.empty())
        out.append("<lastmod>").append(lastmod).append("</lastmod>\n");
    out += "</url>\n</urlset>\n";
    return out;
}
