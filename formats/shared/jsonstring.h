// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// A JSON string that may stand inside a <script>: nothing in it closes the script or opens
// a comment.
void appendJsonString(std::string &out, std::string_view text);
