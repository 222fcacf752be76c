// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "summary.h"

#include <vector>

// Importing a 5 MB HTML FAQ beside twice gumbo's own parse of the same page.
std::vector<Comparison> registerImportHtmlBenchmarks();
