// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// What Qt is given of the command line: the program's name and nothing else. The program reads
// no command line, and Qt's own options (-reverse, -qwindowtitle, -style, ...) would act on its
// windows; the platform still comes from Qt's environment variables. Qt keeps referring to both
// members while the application object lives.
struct QtArguments
{
    QtArguments(int count, char *values[]);

    int argc = 1;
    char *argv[2] = {};
};

// Creates the program's forms, in order: the main window, the editor, the About box.
void createForms();
// Destroys whatever forms exist, the last created first.
void destroyForms();

// Start-up, the message loop and shutdown. A failure while the forms are created is shown
// in the error box and ends the program. Returns the exit code, always 0.
int runNobrex(const std::function<void()> &makeForms = createForms);
