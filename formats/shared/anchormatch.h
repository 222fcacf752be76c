// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "anchors.h"

#include <cstddef>
#include <vector>

// How assignAnchors() finds which earlier record each question is.

inline constexpr std::size_t NoRecord = std::size_t(-1);

struct RecordMatch
{
    // Per question, the index of the record it matches, or NoRecord.
    std::vector<std::size_t> recordOf;
    // Per record, the question that is a copy of its question and keeps its anchors beside its
    // own, when the record matched nothing: one of two copies removed. Else NoRecord.
    std::vector<std::size_t> copyOf;
};

RecordMatch matchRecords(const std::vector<AnchorQuestion> &questions, const std::vector<AnchorRecord> &records);
