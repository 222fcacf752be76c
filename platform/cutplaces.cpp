// SPDX-License-Identifier: GPL-3.0-or-later
#include "cutplaces.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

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
