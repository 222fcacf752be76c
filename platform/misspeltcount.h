// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spelling.h"
#include "document/markdowncode.h"
#include "document/textstore.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <thread>

// One count of a text's misspelt words, on a thread of its own that the processors serve
// last: a key typed meanwhile should not wait for it. The thread is the object's: going, it
// asks the count to stop and waits for the thread, which stops between lines, or once a
// dictionary it is loading has loaded.
class MisspeltCount
{
public:
    // Called on the count's thread as it ends: how many words are misspelt, or nothing when
    // the count was stopped or could not load a dictionary.
    using Ended = std::function<void(std::optional<std::size_t> count)>;

    // Counts with a speller of spelling's language and words, the text's code lines left out;
    // only while it checks.
    MisspeltCount(const Spelling &spelling, TextSnapshot text, TextShape shape, Ended ended);
    MisspeltCount(const MisspeltCount &) = delete;
    MisspeltCount &operator=(const MisspeltCount &) = delete;

    void stop() { m_thread.request_stop(); }

private:
    std::jthread m_thread;
};
