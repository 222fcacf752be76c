// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

enum class EditPiece;

// One edit of the text's copy: at position, removed units out, added put in; More when the
// same edit of the user's goes on in the next.
using StoreEdit = std::function<void(std::size_t position, std::size_t removed, std::u16string_view added,
                                     EditPiece piece)>;
