// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "importfaq.h"

#include <string_view>

// Questions from a table exported as CSV (RFC 4180): a question and its answer in each row,
// an optional header row naming them. Fields are split at commas, or at the semicolons or
// tabs that the first row uses instead; quoted fields may hold line breaks and doubled quotes.
// Rows without a question are left out. A quoted field that never closes makes the table
// unreadable; one over many lines is a doubt. Never throws.
ImportedFaq readCsv(std::string_view utf8);
