// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/softcuts.h"

#include <QStringView>

#include <cstddef>
#include <vector>

// Where the text area cuts text into pieces shown as paragraphs of their own: offsets in text,
// ascending, never inside a grapheme cluster (a surrogate pair, a letter and its marks, an
// emoji sequence, a flag). text is one hard line, or the part of one from a cut on: a cluster
// starts where it starts.
std::vector<std::size_t> cutPlaces(QStringView text, PieceLimits limits = {});
