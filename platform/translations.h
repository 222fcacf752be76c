// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The folders searched for the program's translations, in order: the build's own when the
// program runs from the build, so that it speaks the languages just compiled, then the
// installed one.
QStringList translationFolders();

// Installs, for the first of the user's interface languages the program has a translation
// for, that translation and Qt's own (the buttons of dialogs and message boxes). English
// comes first or the locale is C: the texts stay as written, with English's plural forms.
// Returns the language installed ("de", ...), or "en".
QString installTranslations(const QStringList &folders = translationFolders());
