// SPDX-License-Identifier: GPL-3.0-or-later
#include "externalend.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>

#include <array>
#include <atomic>
#include <utility>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array EndingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The self-pipe: a signal handler may only write a byte, the event loop does the rest.
int g_wakeRead = -1;
std::atomic<int> g_wakeWrite{-1};
std::array<struct sigaction, EndingSignals.size()> g_previousActions{};
struct sigaction g_previousFileSize {};

ExternalEnd *g_current = nullptr;

void onSignal(int number)
{
    const int saved = errno;
    const char byte = static_cast<char>(number);
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_wakeWrite.load(), &byte, 1);
    errno = saved;
}

} // namespace

ExternalEnd::ExternalEnd(QObject *parent, Then then) : QObject(parent), m_then(then)
{
    // Only one watches at a time; a second one takes over until it is gone.
    m_previous = std::exchange(g_current, this);
    if (m_previous == nullptr) {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            g_wakeRead = fds[0];
            g_wakeWrite = fds[1];
            struct sigaction action {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            for (std::size_t i = 0; i < EndingSignals.size(); ++i)
                ::sigaction(EndingSignals[i], &action, &g_previousActions[i]);
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &g_previousFileSize);

        // Registered once: exit() runs it, while main() and every form are still alive.
        static const bool registered = std::atexit(onExit) == 0;
        Q_UNUSED(registered);
    }
    if (g_wakeRead >= 0) {
        m_notifier = new QSocketNotifier(g_wakeRead, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ExternalEnd::readWakeUps);
        if (m_previous != nullptr && m_previous->m_notifier != nullptr)
            m_previous->m_notifier->setEnabled(false);
    }
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The session is ending: nothing may be asked, and the program is not asked again.
        connect(application, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager &) { end(); });
    }
}

ExternalEnd::~ExternalEnd()
{
    delete m_notifier;
    g_current = m_previous;
    if (m_previous != nullptr) {
        if (m_previous->m_notifier != nullptr)
            m_previous->m_notifier->setEnabled(true);
        return;
    }
    for (std::size_t i = 0; i < EndingSignals.size(); ++i)
        ::sigaction(EndingSignals[i], &g_previousActions[i], nullptr);
    ::sigaction(SIGXFSZ, &g_previousFileSize, nullptr);
    if (g_wakeRead >= 0) {
        ::close(g_wakeRead);
        ::close(g_wakeWrite.exchange(-1));
        g_wakeRead = -1;
    }
}

void ExternalEnd::readWakeUps()
{
    char bytes[64];
    while (::read(g_wakeRead, bytes, sizeof bytes) > 0) {
    }
    end();
}

void ExternalEnd::end()
{
    if (std::exchange(m_ending, true))
        return;
    Q_EMIT ending();
    if (m_then == Then::Halt) {
        std::fflush(stderr);
        ::_exit(m_status);
    }
    m_ending = false;
}

void ExternalEnd::onExit()
{
    // Only an exit() from the GUI thread can reach the text safely; a normal end of main()
    // comes here too, after the watcher is gone.
    if (g_current != nullptr && QThread::currentThread() == g_current->thread())
        g_current->end();
}
