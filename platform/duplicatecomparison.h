// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/questionduplicates.h"

#include <functional>
#include <thread>

// One comparison of a whole text's questions, on a thread of its own that the processors serve
// last: a key typed meanwhile should not wait for it. The thread is the object's: going, it
// asks the comparison to stop and waits for the thread, which stops between questions.
class DuplicateComparison
{
public:
    // Called on the comparison's thread as its last act: whether it ran to its end.
    using Ended = std::function<void(bool compared)>;

    DuplicateComparison(QuestionDuplicates::Comparison comparison, Ended ended);
    DuplicateComparison(const DuplicateComparison &) = delete;
    DuplicateComparison &operator=(const DuplicateComparison &) = delete;

    void stop() { m_thread.request_stop(); }
    // Once ended was called: waits for the thread, which has nothing left to do, and gives what
    // it compared.
    QuestionDuplicates::Comparison take();
    // The text's index revision the questions were read at.
    int revision() const { return m_revision; }

private:
    QuestionDuplicates::Comparison m_comparison;
    int m_revision;
    // Last: goes first, so that the thread has stopped before what it reads goes.
    std::jthread m_thread;
};
