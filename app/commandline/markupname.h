// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/shared/markup.h"

#include <string>
#include <string_view>

// The markup value names, as nobrex-export's --markup and nobrex-check's --markup and
// configuration take it: plain, markdown or md. A UsageError on name for any other.
Markup markupNamed(const std::string &name, std::string_view value);
