// SPDX-License-Identifier: GPL-3.0-or-later
#include "cutplaces.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Whether no rule for a cluster boundary after unit c looks back past it: c is no mark, no
// joiner or other format character, no half of a pair (a regional indicator, an emoji
// modifier). A finder started at c then answers for every place after it.
bool stopsLookBack(QChar c)
{
    if (c.isSurrogate())
        return false;
    const QChar::Category category = c.category();
    return category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
           && category != QChar::Mark_Enclosing && category != QChar::Other_Format;
}

} // namespace

std::vector<std::size_t> cutPlaces(QStringView text, PieceLimits limits)
{
    // One finder for each piece, over the piece from its start: one over a megabyte line would
    // analyse all of it, and one started anywhere but at a cluster's start could take the second
    // half of a flag for a flag of its own. A few units past the piece decide its last place.
    constexpr qsizetype Ahead = 16;
    std::size_t windowFrom = std::size_t(-1);
    QString window;
    QTextBoundaryFinder clusters;
    const auto allowed = [&](std::size_t from, std::size_t i) {
        // Two ASCII characters in a line are always two clusters.
        if (text[qsizetype(i) - 1].unicode() < 0x80 && text[qsizetype(i)].unicode() < 0x80)
            return true;
        // Most other text needs a few units before the place, not the piece.
        constexpr qsizetype Back = 64;
        const qsizetype near = std::max(qsizetype(from), qsizetype(i) - Back);
        if (stopsLookBack(text[near])) {
            const qsizetype length = std::min(text.size(), qsizetype(i) + Ahead) - near;
            QTextBoundaryFinder local(QTextBoundaryFinder::Grapheme, text.sliced(near, length).toString());
            local.setPosition(qsizetype(i) - near);
            return local.isAtBoundary();
        }
        if (from != windowFrom) {
            windowFrom = from;
            const qsizetype length = std::min(text.size() - qsizetype(from), qsizetype(limits.longest) + Ahead);
            window = text.sliced(qsizetype(from), length).toString();
            clusters = QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, window);
        }
        const qsizetype at = qsizetype(i - from);
        if (at <= 0 || at >= window.size())
            return false;
        clusters.setPosition(at);
        return clusters.isAtBoundary();
    };
    const std::u16string_view units(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
    return plannedCuts(units, allowed, limits);
}
