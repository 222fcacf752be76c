// SPDX-License-Identifier: GPL-3.0-or-later
#include "markupname.h"

#include "commandline.h"

// Matching is exact and case-sensitive, so "Markdown" is refused, with the accepted names given in
// the message.
Markup markupNamed(const std::string &name, std::string_view value)
{
    if (value == "plain")
        return Markup::Plain;
    if (value == "markdown" || value == "md")
        return Markup::Markdown;
    throw UsageError{name, "unknown markup '" + std::string(value) + "' (plain or markdown)"};
}
