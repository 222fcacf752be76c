// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

// A hostile dictionary makes Hunspell ask for gigabytes. The sanitizers' allocators end the
// program on an allocation they cannot make instead of throwing std::bad_alloc, so the
// program's answer to that failure can only be seen in a build without them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_SANITIZERS() QSKIP("the sanitizers' allocator ends the program on a failed allocation")
#else
#define SKIP_UNDER_SANITIZERS() static_cast<void>(0)
#endif
