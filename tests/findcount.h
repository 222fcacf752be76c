// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QString>

// The number of matches the find bar's label gives: "2 of 5", "5 matches", "1 match", "No match".
inline int shownCount(const QLabel *label)
{
    const QString text = label->text();
    if (text == QStringLiteral("No match"))
        return 0;
    const qsizetype of = text.indexOf(QStringLiteral(" of "));
    return (of >= 0 ? text.sliced(of + 4) : text.section(u' ', 0, 0)).toInt();
}
