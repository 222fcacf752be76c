// SPDX-License-Identifier: GPL-3.0-or-later
#include "htmlprepare.h"

#include "document/asciitext.h"
#include "document/codepage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Tries each start position from `from` while the needle still fits before `end` (clamped to the
// text's size), comparing with startsWithCaseless; returns npos when nothing matches, including
// when `from` is already past `end`.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from, std::size_t end)
{
    end = std::min(end, text.size());
    for (std::size_t i = from; i + needle.size() <= end; ++i) {
        if (startsWithCaseless(text.substr(i), needle))
            return i;
    }
    return std::string_view::npos;
}

bool isValidUtf8(std::string_view text)
{
    return firstNonUtf8(text) == std::string_view::npos;
}

// Reads the bytes two at a time, so an odd trailing byte is dropped. A high surrogate followed by
// a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return char32_t(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // The check on i + 3 makes sure both bytes of the following unit exist before it is read.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                // Steps past the low unit; the loop's own step then moves past the pair.
                i += 2;
            }
        }
        // Any surrogate that reaches this point is unpaired and is written as U+FFFD.
        appendUtf8(out, c >= 0xD800 && c < 0xE000 ? char32_t(0xFFFD) : c);
    }
    return out;
}

// Windows1252 covers every Latin or ASCII name that charsetNamed lists, ISO-8859-1 included.
enum class Declared { None, Utf8, Windows1252 };

// Lowercases at most the first 32 characters, then needs an exact match. A name such as
// "shift_jis" gives None, which leaves the choice to the UTF-8 validity test.
Declared charsetNamed(std::string_view name)
{
    std::string n;
    for (const char c : name.substr(0, 32))
        n += asciiLower(c);
    if (n == "utf-8" || n == "utf8")
        return Declared::Utf8;
    static constexpr std::array<std::string_view, 9> Latin = {
        "windows-1252", "cp1252", "iso-8859-1", "iso8859-1", "latin1",
        "iso-8859-15", "latin-1", "us-ascii", "ascii"};
    return std::find(Latin.begin(), Latin.end(), n) != Latin.end() ? Declared::Windows1252 : Declared::None;
}

// The charset a <meta> tag or an XML declaration names in the first bytes of the page.
Declared declaredCharset(std::string_view bytes)
{
    // Only the first 4096 bytes are searched. Each round takes the next <meta, and on the first
    // round also an <?xml declaration; whichever comes first is examined.
    const std::size_t end = std::min<std::size_t>(bytes.size(), 4096);
    for (std::size_t at = 0; at < end;) {
        std::size_t tag = findNoCase(bytes, "<meta", at, end);
        // The XML declaration is sought only on the first round. On later rounds xml is npos, so a
        // tag found then always uses "charset".
        const std::size_t xml = at == 0 ? findNoCase(bytes, "<?xml", 0, end) : std::string_view::npos;
        tag = std::min(tag, xml);
        if (tag == std::string_view::npos)
            return Declared::None;
        // A tag with no '>' is bounded by the searched window, so the key and value are looked for
        // only inside the tag.
        const std::size_t close = std::min(bytes.find('>', tag), end);
        const std::string_view key = tag == xml ? "encoding" : "charset";
        // For <meta charset="UTF-8"> the scan skips `="` and stops at the closing quote, giving
        // "UTF-8". For content="text/html; charset=iso-8859-1" it stops at the quote after the
        // name.
        const std::size_t name = findNoCase(bytes, key, tag, close);
        if (name != std::string_view::npos) {
            std::size_t i = name + key.size();
            while (i < close && (bytes[i] == ' ' || bytes[i] == '=' || bytes[i] == '"' || bytes[i] == '\''))
                ++i;
            std::size_t j = i;
            while (j < close && bytes[j] != '"' && bytes[j] != '\'' && bytes[j] != ';' && bytes[j] != ' '
                   && bytes[j] != '/' && bytes[j] != '?')
                ++j;
            const Declared declared = charsetNamed(bytes.substr(i, j - i));
            // An unknown name does not end the search; a later tag may still name a known charset.
            if (declared != Declared::None)
                return declared;
        }
        at = close == std::string_view::npos ? end : close + 1;
    }
    return Declared::None;
}

} // namespace

// Must agree with decodeHtmlBytes. Any byte order mark means that function strips or converts, and
// a declared Latin charset means it converts, so each of these gives false.
bool isUtf8AsIs(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return false;
    const Declared declared = declaredCharset(bytes);
    return declared == Declared::Utf8 || (declared == Declared::None && isValidUtf8(bytes));
}

// The order of precedence is byte order mark, then declared charset, then a validity test. Bytes
// declared as UTF-8 are returned without being checked.
std::string decodeHtmlBytes(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return utf16ToUtf8(bytes.substr(2), true);
    switch (declaredCharset(bytes)) {
    case Declared::Utf8:
        return std::string(bytes);
    case Declared::Windows1252:
        return windows1252ToUtf8(bytes);
    case Declared::None:
        break;
    }
    return isValidUtf8(bytes) ? std::string(bytes) : windows1252ToUtf8(bytes);
}

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Void elements have no end tag, so they are never pushed on the nesting stack.
bool isVoidElement(std::string_view name)
{
    return isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                          "param", "source", "track", "wbr", "keygen", "basefont", "bgsound", "frame"});
}

// The content of these elements is not markup. afterMarkup jumps to their end tag, and they never
// count toward depth.
bool isRawText(std::string_view name)
{
    return isOneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"});
}

// The stack of open elements as the tags alone suggest it, never deeper than its limit.
class NestingCount
{
public:
    explicit NestingCount(std::size_t limit) : m_limit(limit) {}

    // Whether the start tag fits; it is then open.
    bool open(const std::string &name)
    {
        // Implied closes come before the limit check. A new <li> that replaces the open one
        // therefore does not count as deeper.
        closeImplied(name);
        // At the limit the tag is refused and not pushed.
        if (m_open.size() >= m_limit)
            return false;
        m_open.push_back(name);
        return true;
    }

    void close(const std::string &name)
    {
        // Pops the nearest open element of that name and everything above it. An end tag with no
        // open match changes nothing.
        const auto it = std::find(m_open.rbegin(), m_open.rend(), name);
        if (it != m_open.rend())
            m_open.erase(std::next(it).base(), m_open.end());
    }

private:
    // Pops to the nearest open element of one of the names, unless a boundary comes first;
    // only a few levels down, so that each tag costs a bounded time.
    void popTo(std::initializer_list<std::string_view> names, std::initializer_list<std::string_view> boundaries)
    {
        // Only the top 8 levels are searched. With 20 open, indices 19 down to 12 are checked.
        const std::size_t lowest = m_open.size() > 8 ? m_open.size() - 8 : 0;
        for (std::size_t i = m_open.size(); i > lowest; --i) {
            if (isOneOf(m_open[i - 1], names)) {
                m_open.resize(i - 1);
                return;
            }
            if (isOneOf(m_open[i - 1], boundaries))
                return;
        }
    }

    void closeImplied(std::string_view name)
    {
        if (name == "li")
            popTo({"li"}, {"ul", "ol", "menu"});
        else if (name == "dt" || name == "dd")
            popTo({"dt", "dd"}, {"dl"});
        else if (name == "tr")
            popTo({"tr"}, {"table", "tbody", "thead", "tfoot"});
        else if (name == "td" || name == "th")
            popTo({"td", "th"}, {"tr", "table"});
        else if (name == "option")
            popTo({"option"}, {"select"});
        // An open <p> on top of the stack is closed by any start tag except the inline ones
        // listed.
        if (!m_open.empty() && m_open.back() == "p" && !isOneOf(name, {"a", "b", "i", "em", "strong", "code",
                "span", "tt", "kbd", "var", "samp", "small", "big", "u", "s", "sub", "sup", "font", "abbr"}))
            m_open.pop_back();
    }

    std::size_t m_limit;
    std::vector<std::string> m_open;
};

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':';
}

// The end of the tag opened at html[at] (one past its '>'), quoted attribute values skipped.
std::size_t tagEnd(std::string_view html, std::size_t at)
{
    // A quote opens a value only right after '=', with blanks between allowed. A '>' inside quotes
    // is skipped. A tag that never ends runs to the end of the page.
    char quote = 0;
    bool afterEquals = false;
    for (std::size_t i = at + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '>') {
            return i + 1;
        } else if ((c == '"' || c == '\'') && afterEquals) {
            quote = c;
        }
        // Updated on every non-blank character, quoted ones included; the closing quote resets it.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            afterEquals = c == '=';
    }
    return html.size();
}

bool isTagBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

struct Attributes
{
    std::size_t count = 0;
    std::size_t pastLimit = std::string_view::npos; // where the first attribute over the limit starts
};

// The attributes of a tag from `from` (after its name) on, as the parser's tokenizer splits them.
Attributes attributesOf(std::string_view tag, std::size_t from, std::size_t limit)
{
    // Each round of the loop reads one attribute: its name, then an optional '=' and value.
    Attributes found;
    std::size_t i = from;
    const auto skip = [&](auto &&isSkipped) {
        while (i < tag.size() && isSkipped(tag[i]))
            ++i;
    };
    const auto inName = [](char c) { return !isTagBlank(c) && c != '/' && c != '>' && c != '='; };
    while (true) {
        skip([](char c) { return isTagBlank(c) || c == '/'; });
        if (i >= tag.size() || tag[i] == '>')
            return found;
        // With limit 2, the tag <a x y z> records the position of z, the third attribute.
        if (++found.count == limit + 1)
            found.pastLimit = i;
        ++i; // a name may start with '='
        skip(inName);
        skip(isTagBlank);
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        skip(isTagBlank);
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
            // An unterminated quoted value runs to the end of the tag.
            const std::size_t close = tag.find(tag[i], i + 1);
            i = close == std::string_view::npos ? tag.size() : close + 1;
        } else {
            skip([](char c) { return !isTagBlank(c) && c != '>'; });
        }
    }
}

// One pass over the page's tags, copying the page without what goes past the limits.
class Limiter
{
public:
    Limiter(std::string_view html, HtmlLimits limits) : m_html(html), m_limits(limits), m_nesting(limits.depth) {}

    LimitedHtml run()
    {
        // Positions reached here are each '<' outside comments and raw text. find returns npos
        // when none is left, and npos ends the loop.
        std::size_t i = m_html.find('<');
        while (i < m_html.size())
            i = m_html.find('<', afterMarkup(i));
        // Nothing left out: the caller parses the page it has, with no copy of it.
        if (m_copied == 0)
            m_out.unchanged = true;
        else
            m_out.html.append(m_html.substr(m_copied));
        return std::move(m_out);
    }

private:
    // Where the text after the markup opened by the '<' at html[i] starts.
    std::size_t afterMarkup(std::size_t i)
    {
        // A comment ends at "-->"; an unterminated one swallows the rest of the page.
        if (m_html.substr(i, 4) == "<!--") {
            const std::size_t close = m_html.find("-->", i + 4);
            return close == std::string_view::npos ? m_html.size() : close + 3;
        }
        // Doctypes, CDATA sections and processing instructions are skipped to their '>' and are
        // not counted.
        if (i + 1 < m_html.size() && (m_html[i + 1] == '!' || m_html[i + 1] == '?'))
            return tagEnd(m_html, i);
        const bool endTag = i + 1 < m_html.size() && m_html[i + 1] == '/';
        std::size_t j = i + (endTag ? 2 : 1);
        std::string name;
        // Names are cut at 32 characters, so longer names are matched only by their first 32.
        while (j < m_html.size() && isNameCharacter(m_html[j]) && name.size() < 32)
            name += asciiLower(m_html[j++]);
        // A '<' not followed by a name character is plain text, so the scan resumes right after
        // it.
        if (name.empty())
            return i + 1;
        const std::size_t next = tagEnd(m_html, i);
        if (endTag) {
            m_nesting.close(name);
        } else if (!isVoidElement(name) && !isRawText(name) && m_html[next - 2] != '/' && !m_nesting.open(name)) {
            leaveOut(i, next);
            return next;
        }
        // End tags also pass through, since they can carry attributes too.
        limitAttributes(i, j, next, name);
        if (endTag || !isRawText(name))
            return next;
        // A raw text element with no end tag takes the rest of the page as its text.
        const std::size_t close = findNoCase(m_html, "</" + name, next, m_html.size());
        return close == std::string_view::npos ? m_html.size() : close;
    }

    // The parser's tokenizer compares each attribute with all before it, so a tag's time grows
    // with the square of its attributes; past the limit they are left out, and named.
    void limitAttributes(std::size_t at, std::size_t nameEnd, std::size_t end, const std::string &name)
    {
        // Each attribute takes a blank or a slash and a character at least.
        if (end - nameEnd <= 2 * m_limits.attributes)
            return;
        // Each attribute needs at least two characters, a separator and one more. With a limit of
        // 3, six characters after the name cannot hold a fourth.
        const std::string_view tag = m_html.substr(at, end - at);
        const Attributes attributes = attributesOf(tag, nameEnd - at, m_limits.attributes);
        if (attributes.pastLimit == std::string_view::npos)
            return;
        // Cuts from the first extra attribute to the end of the tag, then writes back the tag's
        // closer.
        leaveOut(at + attributes.pastLimit, end);
        m_out.html += tag.ends_with("/>") ? "/>" : tag.ends_with(">") ? ">" : "";
        m_out.leftOut.push_back({lineAt(at), leftOutText(attributes.count - m_limits.attributes, name)});
    }

    std::string leftOutText(std::size_t count, const std::string &name) const
    {
        // A count of 5 on div with a limit of 100 gives "5 attributes of <div> past the first
        // 100".
        return std::to_string(count) + (count == 1 ? " attribute of <" : " attributes of <") + name + "> past the first "
            + std::to_string(m_limits.attributes);
    }

    // Copies the kept stretch since the last cut, then skips [from, to). Calls must come in page
    // order with from at or after m_copied.
    void leaveOut(std::size_t from, std::size_t to)
    {
        m_out.html.append(m_html.substr(m_copied, from - m_copied));
        m_copied = to;
    }

    // Counts newlines only since the last position asked about, which keeps the whole pass linear;
    // at must never decrease between calls.
    std::size_t lineAt(std::size_t at)
    {
        m_line += std::size_t(std::count(m_html.begin() + std::ptrdiff_t(m_counted), m_html.begin() + std::ptrdiff_t(at), '\n'));
        m_counted = at;
        return m_line;
    }

    std::string_view m_html;
    HtmlLimits m_limits;
    NestingCount m_nesting;
    LimitedHtml m_out;
    std::size_t m_copied = 0;
    std::size_t m_line = 1;
    // Where the newline count of m_line was taken up to.
    std::size_t m_counted = 0;
};

} // namespace

LimitedHtml limitHtml(std::string_view html, HtmlLimits limits)
{
    return Limiter(html, limits).run();
}
