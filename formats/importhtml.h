#pragma once

#include "importfaq.h"

#include <string_view>

// The questions of an HTML page, from its FAQPage structured data when it has any, else from
// its shape (see htmlquestions.h); answers as Markdown. bytes: the page as stored, in any
// charset it names or UTF-8 or Windows-1252. Never throws; time linear in the page.
ImportedFaq readHtml(std::string_view bytes);
