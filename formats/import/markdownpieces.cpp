// SPDX-License-Identifier: GPL-3.0-or-later
#include "markdownpieces.h"

#include "questiontext.h"

#include <cmark-gfm.h>

#include <algorithm>
#include <cstdlib>

// Raw pieces go out one at a time. Each unbroken run of node pieces is moved under one fresh
// document and rendered as one text, so a raw piece between two nodes splits them into two runs.
std::string render(std::vector<Piece> &pieces)
{
    std::string out;
    // Each part loses its leading and trailing CR and LF and is set off from the part before by a
    // blank line. A part that holds nothing but line ends is dropped, so it leaves no empty gap.
    const auto append = [&](std::string_view text) {
        const std::size_t first = text.find_first_not_of("\r\n");
        if (first == std::string_view::npos)
            return;
        if (!out.empty())
            out += "\n\n";
        out += text.substr(first, text.find_last_not_of("\r\n") + 1 - first);
    };
    for (std::size_t i = 0; i < pieces.size();) {
        if (!pieces[i].node) {
            append(pieces[i++].raw);
            continue;
        }
        OwnedNode document(cmark_node_new(CMARK_NODE_DOCUMENT));
        for (; i < pieces.size() && pieces[i].node; ++i) {
            if (!cmark_node_append_child(document.get(), pieces[i].node))
                cmark_node_free(pieces[i].node);
        }
        if (char *markdown = cmark_render_commonmark(document.get(), CMARK_OPT_DEFAULT, 0)) {
            append(markdown);
            std::free(markdown);
        }
    }
    // The pieces' nodes now hang under the rendered documents, so their pointers are not kept.
    pieces.clear();
    return out;
}


void removeAnswerMarker(std::string &answer)
{
    // Trace "**A:** Yes": stars is 2, "A:" passes aMarker, and the closing "**" matches the
    // opening run. The blank after it goes too, leaving "Yes". More than two leading stars or
    // underscores leave the answer as it is.
    const std::size_t stars = std::min(answer.find_first_not_of("*_"), answer.size());
    if (stars > 2)
        return;
    const std::string_view rest = std::string_view(answer).substr(stars);
    const std::size_t marker = std::min(rest.find_first_of(" *_"), rest.size());
    if (aMarker(std::string(rest.substr(0, marker)) + ' ') == 0)
        return;
    std::size_t end = stars + marker;
    if (answer.compare(end, stars, answer, 0, stars) == 0)
        end += stars;
    answer.erase(0, std::min(answer.find_first_not_of(" \t", end), answer.size()));
}

namespace {

bool opensWithAnswerMarker(std::string_view text)
{
    // The text opens with a marker exactly when removeAnswerMarker shortens it, once leading
    // blanks and line breaks are skipped.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
    std::string probe(text);
    removeAnswerMarker(probe);
    return probe.size() != text.size();
}

} // namespace

void joinQuestionUpToMarker(Draft &draft)
{
    constexpr std::size_t MostBlocks = 4;
    std::vector<Piece> &pieces = draft.answer;
    // Only a question that does not ask yet is joined, and only over an answer that opens with raw
    // source and no marker.
    if (asksQuestion(draft.question) || pieces.empty() || pieces[0].node || opensWithAnswerMarker(pieces[0].raw))
        return;
    std::size_t marker = 1;
    while (marker < pieces.size() && marker <= MostBlocks && !pieces[marker].node && !opensWithAnswerMarker(pieces[marker].raw))
        ++marker;
    if (marker >= pieces.size() || marker > MostBlocks || pieces[marker].node)
        return;
    for (std::size_t i = 0; i < marker; ++i) {
        const std::string_view raw = pieces[i].raw;
        for (std::size_t start = 0; start < raw.size();) {
            const std::size_t end = std::min(raw.find('\n', start), raw.size());
            std::string_view line = raw.substr(start, end - start);
            line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
            line = line.substr(0, line.find_last_not_of(" \t\r") + 1);
            if (!line.empty() && !line.starts_with("```") && !line.starts_with("~~~"))
                draft.question.append("\n").append(line);
            start = end + 1;
        }
    }
    pieces.erase(pieces.begin(), pieces.begin() + std::ptrdiff_t(marker));
}
