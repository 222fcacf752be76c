// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "anchors.h"

#include <string>
#include <string_view>
#include <vector>

// The manifest: the file of anchor records kept beside a FAQ from one export to the next.

// Its text, one record a line.
std::string formatManifest(const std::vector<AnchorRecord> &records);

// The records of a manifest's text, those of older manifests too. Throws std::invalid_argument
// naming the first line it cannot read: a malformed record, an anchor that could break a link
// (a blank in it, a character outside a few safe marks), an anchor another record already has.
std::vector<AnchorRecord> parseManifest(std::string_view text);

// Whether date is a day of the calendar written YYYY-MM-DD.
bool isDate(std::string_view date);
