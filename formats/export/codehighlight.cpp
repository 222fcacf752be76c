// SPDX-License-Identifier: GPL-3.0-or-later
#include "codehighlight.h"

#include "htmltext.h"

#include "document/asciitext.h"

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/formatterparams.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/langmap.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/sourcehighlighter.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace {

// Where the formatters write, and the span written last, which the next piece of the same kind
// joins rather than opening its own.
struct Sink
{
    std::string *out = nullptr;
    std::string_view lastClass;
    std::size_t lastEnd = 0;
};

// Writes each piece of a line as escaped text, in a span when its kind has a class.
class SpanFormatter : public srchilite::Formatter
{
public:
    SpanFormatter(Sink &sink, std::string_view cls) : m_sink(sink), m_class(cls) { }

    void format(const std::string &text, const srchilite::FormatterParams *) override
    {
        constexpr std::string_view Close = "</span>";
        std::string &out = *m_sink.out;
        if (text.empty())
            return;
        if (m_class.empty()) {
            appendHtmlEscaped(out, text);
            return;
        }
        if (m_class == m_sink.lastClass && out.size() == m_sink.lastEnd)
            out.resize(out.size() - Close.size());
        else
            out.append("<span class=\"").append(m_class).append("\">");
        appendHtmlEscaped(out, text);
        out += Close;
        m_sink.lastClass = m_class;
        m_sink.lastEnd = out.size();
    }

private:
    Sink &m_sink;
    std::string_view m_class;
};

// Source-highlight's kinds of words, by the class the page styles them with.
constexpr std::pair<std::string_view, std::string_view> Kinds[] = {
    {"keyword", "hl-k"}, {"preproc", "hl-k"}, {"type", "hl-t"}, {"classname", "hl-t"},
    {"string", "hl-s"}, {"regexp", "hl-s"}, {"specialchar", "hl-s"}, {"comment", "hl-c"},
    {"number", "hl-n"}, {"function", "hl-f"},
};

// Loads each language's rules once: they are regular expressions, slow to build.
class Highlighters
{
public:
    Highlighters() : m_langs(NOBREX_SOURCE_HIGHLIGHT_DATA, "lang.map"), m_formatters(plain())
    {
        for (const auto &[kind, cls] : Kinds)
            m_formatters.addFormatter(std::string(kind), srchilite::FormatterPtr(new SpanFormatter(m_sink, cls)));
    }

    bool append(std::string &out, std::string_view code, const std::string &language)
    {
        const srchilite::HighlightStatePtr state = stateOf(language);
        if (!state)
            return false;
        srchilite::SourceHighlighter highlighter(state);
        highlighter.setFormatterManager(&m_formatters);
        highlighter.setOptimize(true);
        srchilite::FormatterParams params;
        highlighter.setFormatterParams(&params);
        m_sink = Sink{.out = &out, .lastClass = {}, .lastEnd = 0};
        for (std::size_t start = 0; start < code.size();) {
            const std::size_t end = std::min(code.find('\n', start), code.size());
            appendLine(highlighter, language, code.substr(start, end - start));
            if (end < code.size())
                out += '\n';
            start = end + 1;
        }
        m_sink = Sink{};
        return true;
    }

private:
    // Source-highlight tries every rule at every word, a regular expression each: the costly
    // part. A line that starts and ends outside any comment or string is highlighted the same
    // wherever it stands, so such a line seen before is copied instead.
    void appendLine(srchilite::SourceHighlighter &highlighter, const std::string &language, std::string_view line)
    {
        std::string &out = *m_sink.out;
        const bool outside = highlighter.getCurrentState() == highlighter.getMainState()
            && highlighter.getStateStack()->empty();
        std::string key = language;
        key.append(1, '\0').append(line);
        if (outside) {
            if (const auto seen = m_lines.find(key); seen != m_lines.end()) {
                out += seen->second;
                m_sink.lastClass = {};
                return;
            }
        }
        const std::size_t lineStart = out.size();
        highlighter.highlightParagraph(std::string(line));
        if (outside && highlighter.getCurrentState() == highlighter.getMainState()
            && highlighter.getStateStack()->empty() && m_lines.size() < MaxLines)
            m_lines.emplace(std::move(key), out.substr(lineStart));
    }

    srchilite::FormatterPtr plain() { return srchilite::FormatterPtr(new SpanFormatter(m_sink, {})); }

    srchilite::HighlightStatePtr stateOf(const std::string &language)
    {
        if (const auto known = m_states.find(language); known != m_states.end())
            return known->second;
        srchilite::HighlightStatePtr state;
        // A language the map lacks, or rules that fail to load, leave the code plain.
        try {
            if (const std::string file = m_langs.getMappedFileName(language); !file.empty())
                state = m_definitions.getHighlightState(NOBREX_SOURCE_HIGHLIGHT_DATA, file);
        } catch (const std::exception &) {
            state.reset();
        }
        m_states.emplace(language, state);
        return state;
    }

    Sink m_sink;
    srchilite::LangMap m_langs;
    srchilite::RegexRuleFactory m_rules;
    srchilite::LangDefManager m_definitions{&m_rules};
    srchilite::FormatterManager m_formatters;
    std::map<std::string, srchilite::HighlightStatePtr, std::less<>> m_states;
    // Lines highlighted from and back to the main state, by language and text; bounded so that
    // a FAQ of code keeps its memory in proportion.
    static constexpr std::size_t MaxLines = 100000;
    std::unordered_map<std::string, std::string> m_lines;
};

} // namespace

bool appendHighlightedCode(std::string &out, std::string_view code, std::string_view language)
{
    // Names fences often carry that the rules' map lacks.
    constexpr std::pair<std::string_view, std::string_view> Aliases[] = {
        {"c++", "cpp"}, {"console", "sh"}, {"golang", "go"}, {"rust", "rs"},
    };
    std::string name = asciiLowered(language);
    for (const auto &[alias, known] : Aliases) {
        if (name == alias)
            name = known;
    }
    static Highlighters highlighters;
    const std::size_t size = out.size();
    try {
        return highlighters.append(out, code, name);
    } catch (const std::exception &) {
        // Rules that fail on this code: plain, as for an unknown language.
        out.resize(size);
        return false;
    }
}

std::string_view highlightStyle()
{
    // Contrast with the code's background, light #f3f3f3 (white in print) / dark #222:
    // hl-k 6.91 (7.66) / 7.68, hl-t 5.79 (6.43) / 8.93, hl-s 6.62 (7.34) / 7.59,
    // hl-c 5.82 (6.46) / 7.03, hl-n 7.06 (7.84) / 8.63, hl-f 6.97 (7.74) / 9.17: all above
    // WCAG AA's 4.5. Print takes the light ones: paper is white.
    return ".hl-k{color:#8f1d8f}.hl-t{color:#0b6b5b}.hl-s{color:#a12b00}.hl-c{color:#5a5f63}"
           ".hl-n{color:#0b5394}.hl-f{color:#6b4e00}"
           "@media screen and (prefers-color-scheme:dark){.hl-k{color:#e09ee0}.hl-t{color:#7fd1c0}"
           ".hl-s{color:#f0a07a}.hl-c{color:#a8adb2}.hl-n{color:#9cc2f0}.hl-f{color:#e0c26b}}";
}
