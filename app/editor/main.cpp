// SPDX-License-Identifier: GPL-3.0-or-later
#include "nobrex.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Qt sees only the program's name, never its options.
    QtArguments arguments(argc, argv);
    QApplication application(arguments.argc, arguments.argv);
    return runNobrex();
}
