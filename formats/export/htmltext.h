// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The HTML text of a line: escaped, with the control characters that HTML forbids shown
// as visible stand-ins, and (for Links::Made) web and mail addresses as links.
enum class Links { Plain, Made };
void appendHtmlText(std::string &out, std::string_view text, Links links = Links::Plain);
// The text escaped for HTML text or an attribute's value, with the same stand-ins.
void appendHtmlEscaped(std::string &out, std::string_view text);
// An address with every character an address may not hold as it is percent-encoded.
std::string encodedUrl(std::string_view url);
// HTML as it is, with the characters HTML forbids as the same stand-ins.
void appendHtmlStandIns(std::string &out, std::string_view html);
