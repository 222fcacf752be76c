// SPDX-License-Identifier: GPL-3.0-or-later
#include "faqcheck.h"
#include "document/asciitext.h"
#include "formats/shared/problemtext.h"

#include "formats/export/changes.h"
#include "duplicatecheck.h"
#include "formats/export/exporter.h"
#include "linkcheck.h"
#include "formats/shared/outline.h"
#include "formats/export/pageassets.h"
#include "publishrule.h"
#include "spellingrule.h"
#include "document/codepage.h"
#include "document/nearmisses.h"
#include "storage/faqfile.h"

#include <algorithm>
#include <future>
#include <unordered_map>
#include <unordered_set>

namespace {

// The names are listed in the order of CheckRule's enumerators, because ruleName indexes this
// array by the enumerator's value.
constexpr std::array<std::string_view, AllCheckRules.size()> RuleNames{"structure", "empty", "duplicate", "links",
                                                                         "spelling",  "publish"};

// The UTF-16 units of a line's first bytes: the column the editor shows after them.
int utf16Width(std::string_view line, std::size_t bytes)
{
    int width = 0;
    // The count stops at the line's end even when bytes is larger, so npos measures the whole
    // line. Continuation bytes (10xxxxxx) add nothing. A lead byte of 0xF0 or more starts a
    // four-byte character, which takes two UTF-16 units. For example, "é" (C3 A9) gives 1, and F0
    // 9F 98 80 gives 2.
    for (std::size_t i = 0; i < bytes && i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if ((b & 0xC0) != 0x80)
            width += b >= 0xF0 ? 2 : 1;
    }
    return width;
}

// What a structure problem says: the words nobrex-export prints for it.
std::string structureMessage(const StructureProblem &problem)
{
    return englishNote(problem.problem);
}

// Keeps references to the outline and the options, so it must not outlive them. Each rule appends
// to found in the order it is called, and checkFaq sorts the result afterwards.
class Checker
{
public:
    Checker(const FaqOutline &faq, const CheckOptions &options) : m_faq(faq), m_options(options) {}

    void structure(const std::vector<StructureProblem> &problems);
    void empty();
    // What the duplicate rule compares, which runs on a thread of its own, and its findings.
    std::vector<CheckedQuestion> questionsToCompare() const;
    // Placed at where, among the findings, as if found there.
    void duplicates(std::vector<Finding> pairs, std::size_t where);
    void links();
    void publish();

    std::vector<Finding> found;

private:
    int width(std::size_t line) const
    {
        // A line past the outline's last gives width 0.
        return line < m_faq.lines().size() ? utf16Width(m_faq.lines()[line], std::string_view::npos) : 0;
    }
    // The block's first line that shows something: its question's, else its separator.
    std::size_t shownLine(const FaqOutline::Block &block) const;
    void add(std::size_t line, CheckRule rule, Severity severity, std::string message)
    {
        // Each finding made here covers its whole line, from column 0 to the line's width.
        found.push_back({int(line), 0, int(line), width(line), rule, severity, std::move(message), {}});
    }
    void linksOf(std::size_t first, std::size_t end);
    void checkLink(std::size_t line, const LocalLink &link);

    // Which block each anchor of the page leads to; the anchors that lead to the contents;
    // the block whose words a link's text gives, -1 when two blocks have them.
    std::unordered_map<std::string, std::size_t> m_anchorBlock;
    std::vector<std::string> m_primary;
    std::unordered_set<std::string> m_toContents;
    std::unordered_map<std::string, long> m_wordsBlock;

    const FaqOutline &m_faq;
    const CheckOptions &m_options;
};

std::size_t Checker::shownLine(const FaqOutline::Block &block) const
{
    for (std::size_t i = block.questionFirst; i < block.questionEnd; ++i) {
        if (!isBlankOrFormFeedLine(m_faq.lines()[i]))
            return i;
    }
    // When every question line is blank, the line just before questionFirst is used. This requires
    // questionFirst to be at least 1.
    return block.questionFirst - 1;
}

void Checker::structure(const std::vector<StructureProblem> &problems)
{
    for (const StructureProblem &problem : problems)
        add(std::size_t(problem.line), CheckRule::Structure, Severity::Error, structureMessage(problem));
}

void Checker::empty()
{
    const auto &blocks = m_faq.blocks();
    const auto &lines = m_faq.lines();
    // The check is true for an empty range, because all_of holds over no lines.
    const auto blank = [&](std::size_t first, std::size_t end) {
        return std::all_of(lines.begin() + std::ptrdiff_t(first), lines.begin() + std::ptrdiff_t(end), isBlankOrFormFeedLine);
    };
    // The section heading whose questions are being counted, and how many it has so far.
    std::optional<std::size_t> section;
    int sectionQuestions = 0;
    // Warns about the current section heading if no question was counted since it. A heading
    // opened before any question is not checked until the next heading or the end.
    const auto closeSection = [&] {
        if (section && sectionQuestions == 0)
            add(shownLine(blocks[*section]), CheckRule::Empty, Severity::Warning,
                "Section \"" + std::string(m_faq.sectionName(blocks[*section])) + "\" holds no question");
    };
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const FaqOutline::Block &block = blocks[k];
        // Numbers count as the editor's list does: block k is entry k + 1.
        const std::string number = std::to_string(k + 1);
        if (block.section) {
            closeSection();
            section = k;
            sectionQuestions = 0;
        } else if (blank(block.questionFirst, block.answerEnd)) {
            // A wholly blank block is reported at the line before it and is not counted as a
            // question. So a heading followed only by blank blocks still holds no question.
            add(block.questionFirst - 1, CheckRule::Empty, Severity::Warning, "Block " + number + " holds nothing");
        } else {
            ++sectionQuestions;
            // An answer can only be missing when the block has lines after its question.
            const bool divided = block.questionEnd < block.answerEnd;
            if (divided && blank(block.answerFirst, block.answerEnd))
                add(shownLine(block), CheckRule::Empty, Severity::Warning, "Question " + number + " has no answer");
        }
    }
    // Closes the last section, which no following heading would close.
    closeSection();
}

std::vector<CheckedQuestion> Checker::questionsToCompare() const
{
    std::vector<CheckedQuestion> questions;
    std::string section;
    for (std::size_t k = 0; k < m_faq.blocks().size(); ++k) {
        const FaqOutline::Block &block = m_faq.blocks()[k];
        if (block.section) {
            // The section name carries over to every question until the next heading.
            section = m_faq.sectionName(block);
            continue;
        }
        std::string shown = m_faq.questionText(block);
        if (m_options.markup == Markup::Markdown)
            shown = commonMarkPlainText(shown);
        std::string text = questionTitle(shown);
        // Questions whose title is empty are not compared at all.
        if (text.empty())
            continue;
        const std::size_t line = shownLine(block);
        questions.push_back({std::move(text), section, int(line), width(line), int(k) + 1});
    }
    return questions;
}

void Checker::duplicates(std::vector<Finding> pairs, std::size_t where)
{
    // Ignored as the editor ignores it: by the text of the later question's line, which its
    // note is on; the earlier question may still repeat another.
    std::erase_if(pairs, [&](const Finding &pair) {
        return m_options.ignored.contains(std::string(m_faq.lines()[std::size_t(pair.line)]));
    });
    // Inserting at where puts these findings where the duplicate rule would have added them. The
    // stable sort later keeps that order among findings at the same position.
    found.insert(found.begin() + std::ptrdiff_t(where), std::make_move_iterator(pairs.begin()),
                 std::make_move_iterator(pairs.end()));
}

void Checker::links()
{
    const std::vector<AnchorQuestion> questions = m_faq.anchorQuestions(shownQuestion(m_options.markup));
    // The contents and what's-new ids are reserved, so no question takes them. Each question has
    // one entry per block, so k indexes blocks as well.
    Anchors anchors = assignAnchors(questions, m_options.manifest, {std::string(ContentsId), std::string(WhatsNewId)});
    for (std::size_t k = 0; k < questions.size(); ++k) {
        // emplace keeps the first block given for an anchor.
        m_anchorBlock.emplace(anchors.primary[k], k);
        for (const std::string &alias : anchors.aliases[k])
            m_anchorBlock.emplace(alias, k);
        if (!m_faq.blocks()[k].section && !questions[k].words.empty()) {
            const auto [at, added] = m_wordsBlock.emplace(questions[k].words, long(k));
            if (!added)
                at->second = -1;
        }
    }
    m_primary = std::move(anchors.primary);
    m_toContents.insert(anchors.removed.begin(), anchors.removed.end());
    // The page's own ids, which a link may lead to like any question's.
    for (const std::string_view id : {ContentsId, WhatsNewId, FilterBoxId})
        m_anchorBlock.emplace(std::string(id), m_faq.blocks().size());
    for (const std::string_view id : {"filter_input", "filter_count"})
        m_anchorBlock.emplace(std::string(id), m_faq.blocks().size());
    linksOf(std::min<std::size_t>(1, m_faq.introductionEnd()), m_faq.introductionEnd());
    for (const FaqOutline::Block &block : m_faq.blocks()) {
        if (!block.section)
            linksOf(block.answerFirst, block.answerEnd);
    }
}

// Lines of code, fenced or indented, hold no links.
void Checker::linksOf(std::size_t first, std::size_t end)
{
    bool fenced = false;
    for (std::size_t i = first; i < end; ++i) {
        const std::string_view line = m_faq.lines()[i];
        if (isCodeFence(line)) {
            // Each fence line toggles the state and is itself skipped.
            fenced = !fenced;
            continue;
        }
        // Lines indented by a tab or four spaces count as code even outside a fence.
        if (fenced || line.starts_with('\t') || line.starts_with("    "))
            continue;
        for (const LocalLink &link : localLinks(line))
            checkLink(i, link);
    }
}

void Checker::checkLink(std::size_t line, const LocalLink &link)
{
    const std::string_view text = m_faq.lines()[line];
    // The link's byte offsets become UTF-16 columns, so the finding covers just the link.
    Finding finding{int(line), utf16Width(text, link.first), int(line), utf16Width(text, link.end),
                    CheckRule::Links, Severity::Warning, {}, {}};
    const std::string words =
        questionWords(m_options.markup == Markup::Markdown ? commonMarkPlainText(link.text) : link.text);
    const auto named = words.empty() ? m_wordsBlock.end() : m_wordsBlock.find(words);
    // The question the link's text names, -1 for none.
    const long textBlock = named != m_wordsBlock.end() ? named->second : -1;
    const auto target = m_anchorBlock.find(link.anchor);
    const std::string anchor = "#" + link.anchor;
    // The cases are tried in order. An unknown anchor that is not a removed question's is an
    // error. A removed question's anchor is a warning. A text naming another question is a
    // warning: for example, text matching block 4 with an anchor leading to block 2 reports
    // question 5's current anchor. An alias of the named question is a warning. Anything else
    // gives no finding.
    if (target == m_anchorBlock.end() && !m_toContents.contains(link.anchor)) {
        finding.severity = Severity::Error;
        finding.message = "The published page has no anchor " + anchor;
    } else if (target == m_anchorBlock.end()) {
        finding.message = anchor + " leads to the contents: its question was removed";
    } else if (textBlock >= 0 && target->second != std::size_t(textBlock)) {
        finding.message = "The link's text is question " + std::to_string(textBlock + 1) + "'s, whose anchor is #"
            + m_primary[std::size_t(textBlock)] + ", not " + anchor;
    } else if (textBlock >= 0 && link.anchor != m_primary[std::size_t(textBlock)]) {
        finding.message = anchor + " is an old anchor of question " + std::to_string(textBlock + 1) + ", now #"
            + m_primary[std::size_t(textBlock)];
    } else {
        return;
    }
    // When the text names a question, its current anchor is offered as the replacement.
    if (textBlock >= 0)
        finding.suggestions.push_back("#" + m_primary[std::size_t(textBlock)]);
    found.push_back(std::move(finding));
}

void Checker::publish()
{
    std::vector<int> lines;
    for (const FaqOutline::Block &block : m_faq.blocks())
        lines.push_back(int(shownLine(block)));
    // lines holds one entry per block, matching the index of each anchor question.
    std::vector<Finding> changes = publishFindings(m_faq.anchorQuestions(shownQuestion(m_options.markup)), lines, m_options.manifest);
    for (Finding &finding : changes)
        finding.endColumn = width(std::size_t(finding.line));
    found.insert(found.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
}

} // namespace

std::vector<Finding> checkFaq(std::string bytes, const CheckOptions &options)
{
    std::vector<StructureProblem> problems;
    if (options.has(CheckRule::Structure))
        problems = structureProblems(beforeFirstNul(bytes), options.ignored);
    const FaqOutline faq(std::move(bytes));
    Checker checker(faq, options);
    // The comparison of questions costs most on a FAQ whose questions share their words: it
    // runs beside the other rules. Where no thread can be had, it runs when asked for; the
    // questions are not handed over, which a thread refused would leave moved from.
    const bool compare = options.has(CheckRule::Duplicate);
    // The questions are built before the task starts and stay in this const vector. The task reads
    // them by reference, and get is called before the function returns.
    const std::vector<CheckedQuestion> questions =
        compare ? checker.questionsToCompare() : std::vector<CheckedQuestion>();
    std::future<std::vector<Finding>> repeats;
    if (compare)
        repeats = std::async(std::launch::async | std::launch::deferred,
                             [&questions] { return duplicateFindings(questions); });
    checker.structure(problems);
    if (options.has(CheckRule::Empty))
        checker.empty();
    // Recorded after the empty rule, so duplicate findings fall between empty and links findings.
    const std::size_t repeatsAt = checker.found.size();
    if (options.has(CheckRule::Links))
        checker.links();
    // Publish findings need a manifest to compare with; without one, the rule is skipped.
    if (options.has(CheckRule::Publish) && !options.manifest.empty())
        checker.publish();
    if (options.has(CheckRule::Spelling) && options.spelling) {
        std::vector<Finding> misspelt = spellingFindings(faq.lines(), *options.spelling);
        checker.found.insert(checker.found.end(), std::make_move_iterator(misspelt.begin()),
                             std::make_move_iterator(misspelt.end()));
    }
    // The future is valid only when the duplicate rule was turned on.
    if (repeats.valid())
        checker.duplicates(repeats.get(), repeatsAt);
    // The findings are sorted by position. The stable sort keeps rule order among findings at the
    // same line and column.
    std::stable_sort(checker.found.begin(), checker.found.end(), [](const Finding &a, const Finding &b) {
        return std::pair(a.line, a.column) < std::pair(b.line, b.column);
    });
    return std::move(checker.found);
}

std::string_view ruleName(CheckRule rule)
{
    return RuleNames[std::size_t(rule)];
}

std::optional<CheckRule> ruleNamed(std::string_view name)
{
    // The names are matched exactly, case included. An unknown name gives nullopt.
    for (const CheckRule rule : AllCheckRules) {
        if (ruleName(rule) == name)
            return rule;
    }
    return std::nullopt;
}

std::string_view severityName(Severity severity)
{
    // Any severity other than Error is named "warning".
    return severity == Severity::Error ? "error" : "warning";
}
