// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/shared/anchors.h"
#include "checkfinding.h"

#include <vector>

// What the next publish with the manifest records would do to links, with nothing written:
// a warning for each record no question matches any more, whose anchors would lead to the
// contents, and for each question that keeps a record's anchors by its answer alone, its
// words changed, which may be another question. The first go on the title line, the second
// on the question's line; lines: each question's first line shown, from 0.
std::vector<Finding> publishFindings(const std::vector<AnchorQuestion> &questions, const std::vector<int> &lines,
                                     const std::vector<AnchorRecord> &records);
