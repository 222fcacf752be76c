// SPDX-License-Identifier: GPL-3.0-or-later
#include "duplicatecomparison.h"

#include <utility>

#include <sys/resource.h>

DuplicateComparison::DuplicateComparison(QuestionDuplicates::Comparison comparison, Ended ended)
    : m_comparison(std::move(comparison)), m_revision(m_comparison.revision())
{
    m_thread = std::jthread([this, ended = std::move(ended)](std::stop_token stop) {
        // On Linux the nice value is the calling thread's alone, not the process's (see
        // setpriority(2), NOTES: "a per-thread attribute" under NPTL); who 0 is this thread.
        setpriority(PRIO_PROCESS, 0, 19);
        ended(m_comparison.run([&stop] { return stop.stop_requested(); }));
    });
}

QuestionDuplicates::Comparison DuplicateComparison::take()
{
    // Joining orders what the thread wrote before what this thread reads.
    if (m_thread.joinable())
        m_thread.join();
    return std::move(m_comparison);
}
