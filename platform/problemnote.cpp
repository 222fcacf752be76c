// SPDX-License-Identifier: GPL-3.0-or-later
#include "problemnote.h"

#include <QCoreApplication>

namespace {

// Whole sentences, one for each blank, so that a translator never joins pieces.
QString separatorLength(BlankAfter blank)
{
    switch (blank) {
    case BlankAfter::Space:
        //: %1 is the number of hyphens on the line, never 80.
        return QCoreApplication::translate("ProblemNote", "%1 hyphens and a blank after them: not a block separator "
                                                          "(exactly 80 start a block)");
    case BlankAfter::Tab:
        //: %1 is the number of hyphens on the line, never 80.
        return QCoreApplication::translate("ProblemNote", "%1 hyphens and a tab after them: not a block separator "
                                                          "(exactly 80 start a block)");
    case BlankAfter::None:
        break;
    }
    //: %1 is the number of hyphens on the line, never 80.
    return QCoreApplication::translate("ProblemNote", "%1 hyphens: not a block separator (exactly 80 start a block)");
}

QString separatorBlank(BlankAfter blank)
{
    if (blank == BlankAfter::Tab)
        //: A block separator is a line of exactly 80 hyphens; this one has a tab after them.
        return QCoreApplication::translate("ProblemNote", "80 hyphens with a tab after them: not a block separator "
                                                          "(nothing may stand before or after the hyphens)");
    //: A block separator is a line of exactly 80 hyphens; this one has a space after them.
    return QCoreApplication::translate("ProblemNote", "80 hyphens with a blank after them: not a block separator "
                                                      "(nothing may stand before or after the hyphens)");
}

QString dividerBlank(BlankAfter blank)
{
    if (blank == BlankAfter::Tab)
        //: %1 is the line as it stands: three hyphens and blanks, a tab shown as <tab>.
        return QCoreApplication::translate("ProblemNote", "'%1' ends with a tab: not an answer divider");
    //: %1 is the line as it stands: three hyphens and blanks, a tab shown as <tab>.
    return QCoreApplication::translate("ProblemNote", "'%1' ends with a blank: not an answer divider");
}

} // namespace

QString problemNote(const LineProblem &problem)
{
    const QString shown = QString::fromStdString(problem.shown);
    switch (problem.kind) {
    case ProblemKind::None:
        break;
    case ProblemKind::SeparatorLength:
        return separatorLength(problem.blank).arg(problem.count);
    case ProblemKind::SeparatorBlank:
        return separatorBlank(problem.blank);
    case ProblemKind::DividerLength:
        //: %1 is the line as it stands, %2 its number of hyphens (2 or 4).
        return QCoreApplication::translate("ProblemNote", "'%1' has %2 hyphens: not an answer divider (exactly 3 "
                                                          "divide question from answer)")
            .arg(shown)
            .arg(problem.count);
    case ProblemKind::DividerBlank:
        return dividerBlank(problem.blank).arg(shown);
    case ProblemKind::NoDivider:
        //: %1 is the number of lines, 3 or more, before the next block separator.
        return QCoreApplication::translate("ProblemNote", "a block with no '---' line: all %1 of its lines read as "
                                                          "its question")
            .arg(problem.count);
    }
    return {};
}
