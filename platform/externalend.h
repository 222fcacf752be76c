// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <cstdio>
#include <exception>

class QSocketNotifier;

// Turns every way the program can be ended from outside into one signal, ending(), emitted
// on the GUI thread while the forms and their text still exist: SIGTERM, SIGHUP, SIGINT
// and SIGQUIT, the desktop session asking the program to save its data, and the display
// going away (Qt's X11 plugin then calls exit()). Once the signal's handlers have run the
// program halts, skipping the close path, so nothing is asked: with exit code 0, or 1 when a
// handler reported that it could not keep what it had to.
//
// While it exists SIGXFSZ is ignored as well: a write past a file-size limit then fails
// like any other write instead of killing the program.
class ExternalEnd : public QObject
{
    Q_OBJECT

public:
    // What follows ending(): the end of the process, or a return to the caller (for tests).
    enum class Then { Halt, Return };

    explicit ExternalEnd(QObject *parent = nullptr, Then then = Then::Halt);
    ~ExternalEnd() override;

    // Called from a handler of ending(): something was lost, the program ends with status 1.
    void reportLoss() { m_status = 1; }
    // The status the program ends, or ended, with.
    int exitStatus() const { return m_status; }

Q_SIGNALS:
    void ending();

private:
    void end();
    void readWakeUps();
    static void onExit();

    const Then m_then;
    QSocketNotifier *m_notifier = nullptr;
    ExternalEnd *m_previous = nullptr;
    bool m_ending = false;
    int m_status = 0;
};

// Runs a handler on the way out: with the program ending and perhaps no display left, a
// failure goes to standard error instead of a box. Returns whether the handler finished.
template <typename Handler>
bool runUnattended(Handler &&handler) noexcept
{
    try {
        handler();
        return true;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "nobrex: %s\n", error.what());
    } catch (...) {
        std::fputs("nobrex: unknown error\n", stderr);
    }
    return false;
}
