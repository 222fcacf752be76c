// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/shared/anchors.h"
#include "importfaq.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The anchors a FAQ had before it was brought in, so that the links the world has to it keep
// working once it is published again.

// The anchor GitHub gives a heading: lower case, marks other than '-' and '_' dropped, each
// blank a '-'; a repeat of an earlier heading's gets "-1", "-2", ...
class HeadingSlugs
{
public:
    std::string next(std::string_view heading);

private:
    std::map<std::string, int, std::less<>> m_seen;
};

// The id and name attributes in a piece of HTML, in order.
std::vector<std::string> htmlAnchors(std::string_view html);

// A manifest record for each entry of faq that had anchors, in the order written reads its
// blocks; anchors a link could not carry, and repeats, are left out.
std::vector<AnchorRecord> importedAnchors(const ImportedFaq &faq, const std::string &written);
