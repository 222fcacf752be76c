/*
 * Turns the bytes of a FAQ file into an outline of lines and question blocks, and writes that
 * outline as one HTML page or one Markdown document to a sink. FaqOutline's constructor settles
 * the text as UTF-8, splits it into lines at CR LF and finds the blocks by their separator and
 * divider lines; every later step reads lines by index into that outline. exportFaq builds a
 * Writer, which walks the introduction and the blocks in order, appends to Output's buffer and
 * hands it to the sink in pieces of at least 256 KiB, the last one smaller. Text reaches HTML
 * through appendEscaped or appendHtmlText, which also links web and mail addresses, and reaches
 * Markdown through appendMarkdownText.
 */
#include "exporter.h"

#include "document/codepage.h"
#include "storage/faqfile.h"
#include "document/questionindex.h"

#include <algorithm>
#include <array>
#include <cstring>

FaqOutline::FaqOutline(std::string bytes)
{
    // Shortens bytes to the length of what beforeFirstNul returns; everything after that is
    // dropped before any line is found.
    bytes.resize(beforeFirstNul(bytes).size());
    m_wasUtf8 = readsAsUtf8(bytes);
    if (m_wasUtf8) {
        m_text = std::move(bytes);
    } else {
        // Text that readsAsUtf8 rejects goes through windows1252ToUtf8 into a new string; swapping
        // with an empty string then releases the raw copy's memory, which clear() alone need not
        // do.
        m_text = windows1252ToUtf8(bytes);
        std::string().swap(bytes);
    }

    // Hard lines, less the empty one after a final line break: the editor's line count.
    const std::string_view text = m_text;
    // Lines end only at CR LF, and each CR LF holds one "\n", so the count of "\n" plus one bounds
    // the number of lines.
    m_lines.reserve(std::size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    for (std::size_t start = 0; start < text.size();) {
        // Only CR LF ends a line: a lone LF or CR stays inside its line, and HTML output shows a
        // lone LF as its control picture.
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        // Each line is a view into m_text, so m_text must not change after this point.
        m_lines.push_back(text.substr(start, end - start));
        // Steps over both bytes of CR LF. For "a\r\nb\r\n" the lines are "a" and "b" with no empty
        // third one, because start then equals the size; at the end of text start passes the size
        // and the loop stops.
        start = end + 2;
    }

    std::vector<std::size_t> separators;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (isBlockSeparator(m_lines[i]))
            separators.push_back(i);
    }
    // Everything before the first separator, the title line included, is the introduction; with no
    // separator the whole file is.
    m_introductionEnd = separators.empty() ? m_lines.size() : separators.front();
    // Each block runs from the line after its separator up to the next separator, or the file's
    // end for the last one.
    for (std::size_t k = 0; k < separators.size(); ++k) {
        const std::size_t end = k + 1 < separators.size() ? separators[k + 1] : m_lines.size();
        Block block;
        block.questionFirst = separators[k] + 1;
        block.questionEnd = block.questionFirst;
        while (block.questionEnd < end && !isAnswerDivider(m_lines[block.questionEnd]))
            ++block.questionEnd;
        // Without a divider questionEnd reaches end, and min holds answerFirst at end, so the
        // answer is empty instead of starting past the block.
        block.answerFirst = std::min(block.questionEnd + 1, end);
        block.answerEnd = end;
        m_blocks.push_back(block);
    }
}

// The first line is the title unless it is already a separator, in which case the file has no
// introduction; a file without lines has no title either, and the writers then use fallbackTitle.
std::string_view FaqOutline::titleLine() const
{
    if (m_lines.empty() || isBlockSeparator(m_lines.front()))
        return {};
    return m_lines.front();
}

// Joins the question's lines with single blanks, so a question wrapped as "Why" and "not?" reads
// "Why not?"; a block without question lines gives an empty string.
std::string FaqOutline::questionText(const Block &block) const
{
    std::string text;
    for (std::size_t i = block.questionFirst; i < block.questionEnd; ++i) {
        if (i > block.questionFirst)
            text += ' ';
        text += m_lines[i];
    }
    return text;
}

namespace {

bool isBlankLine(std::string_view line)
{
    // An empty line counts as blank too; CR, LF and vertical tab do not.
    return line.find_first_not_of(" \t\f") == std::string_view::npos;
}

// Whether text shows nothing: blanks, controls, and the characters that take no room (format
// characters, variation selectors, fillers).
bool showsNothing(std::string_view text)
{
    // Decodes the text one code point at a time and stops at the first visible one; empty text
    // shows nothing. A question of only a no-break space, or only zero-width characters, thus
    // counts as empty and is named by its number instead.
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = p[i];
        std::size_t length = 1;
        if (c >= 0x80)
            length = std::max<std::size_t>(utf8SequenceAt(p + i, text.size() - i, c), 1);
        i += length;
        const bool invisible = c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x34F
            || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5
            || (c >= 0x180B && c <= 0x180F) || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F)
            || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F)
            || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE0FFF);
        if (!invisible)
            return false;
    }
    return true;
}

// A line that loses its meaning when its blanks are collapsed and it is filled into a
// paragraph: code, a command, a table, a drawing.
bool isPreformatted(std::string_view line)
{
    // Empty lines are never preformatted; answerPieces treats them as blank.
    if (line.empty())
        return false;
    // A leading blank, tab or "|" marks indented code or a table row: "  make install" and "| a |
    // b |" count, while "a | b" does not.
    if (line.front() == ' ' || line.front() == '\t' || line.front() == '|')
        return true;
    // A table border such as "+---+" or "+===+"; a line like "+1" stays text.
    if (line.size() > 1 && line.front() == '+' && (line[1] == '-' || line[1] == '='))
        return true;
    // Aligned columns inside a line: any tab, or three blanks in a row as in "name   value".
    if (line.find('\t') != std::string_view::npos || line.find("   ") != std::string_view::npos)
        return true;
    // Box drawing, U+2500 to U+257F.
    for (std::size_t i = line.find('\xE2'); i != std::string_view::npos && i + 1 < line.size();
         i = line.find('\xE2', i + 1)) {
        // U+2500 to U+257F are E2 94 xx or E2 95 xx in UTF-8, so the byte after E2 decides.
        if (line[i + 1] == '\x94' || line[i + 1] == '\x95')
            return true;
    }
    return false;
}

} // namespace

// One entry per block, in block order: the question's words, a hash chained from EmptyAnswerHash
// over the answer lines, and whether any answer line holds more than blanks. A block with no
// answer lines keeps EmptyAnswerHash.
std::vector<AnchorQuestion> FaqOutline::anchorQuestions() const
{
    std::vector<AnchorQuestion> questions;
    questions.reserve(m_blocks.size());
    for (const Block &block : m_blocks) {
        AnchorQuestion q;
        q.words = questionWords(questionText(block));
        q.answerHash = EmptyAnswerHash;
        for (std::size_t i = block.answerFirst; i < block.answerEnd; ++i)
            q.answerHash = answerHash("\n", answerHash(m_lines[i], q.answerHash));
        q.hasAnswer = std::any_of(m_lines.begin() + std::ptrdiff_t(block.answerFirst),
                                  m_lines.begin() + std::ptrdiff_t(block.answerEnd),
                                  [](std::string_view line) { return !isBlankLine(line); });
        questions.push_back(std::move(q));
    }
    return questions;
}

std::vector<AnswerPiece> answerPieces(const std::vector<std::string_view> &lines, std::size_t first,
                                      std::size_t end)
{
    std::vector<AnswerPiece> pieces;
    std::size_t i = first;
    while (i < end) {
        if (isBlankLine(lines[i])) {
            ++i;
            continue;
        }
        AnswerPiece piece{AnswerPiece::Kind::Paragraph, i, i + 1};
        if (isPreformatted(lines[i])) {
            piece.kind = AnswerPiece::Kind::Preformatted;
            // Blank lines stay inside when another such line follows them.
            for (std::size_t j = i + 1; j < end; ++j) {
                // end moves only on a preformatted line, so blank lines after the last one stay
                // outside the piece and are skipped by the outer loop.
                if (isPreformatted(lines[j]))
                    piece.end = j + 1;
                else if (!isBlankLine(lines[j]))
                    break;
            }
        } else {
            // A paragraph ends at a blank line or at a preformatted one, which then opens its own
            // piece.
            while (piece.end < end && !isBlankLine(lines[piece.end]) && !isPreformatted(lines[piece.end]))
                ++piece.end;
        }
        pieces.push_back(piece);
        // Resumes after the piece; blank lines before the next one are skipped at the top of the
        // loop.
        i = piece.end;
    }
    return pieces;
}

namespace {

// Collects the output and hands it on in pieces of about 256 KiB.
class Output
{
public:
    // A quarter more than Piece leaves room for the append that carries the buffer past Piece
    // before flushIfFull hands it on.
    explicit Output(const TextSink &sink) : m_sink(sink) { m_buffer.reserve(Piece + Piece / 4); }

    // Writers append to this string directly; nothing reaches the sink until flushIfFull or flush
    // is called.
    std::string &buffer() { return m_buffer; }
    Output &operator<<(std::string_view text)
    {
        m_buffer += text;
        return *this;
    }
    // Hands on what was collected once it is large enough; false once the sink stopped.
    bool flushIfFull()
    {
        // Nothing is sent below Piece, so every piece but the last holds at least 256 KiB.
        if (m_buffer.size() >= Piece)
            flush();
        return !m_stopped;
    }
    void flush()
    {
        // Once the sink has returned false it is not called again, yet the buffer is still
        // cleared, so later output is dropped instead of piling up.
        if (!m_stopped && !m_buffer.empty())
            m_stopped = !m_sink(m_buffer);
        m_buffer.clear();
    }

private:
    static constexpr std::size_t Piece = 256 * 1024;
    // Only a reference: the sink must outlive this Output.
    const TextSink &m_sink;
    std::string m_buffer;
    bool m_stopped = false;
};

// What each byte needs in HTML text: 0 nothing, 1 an entity, 2 a closer look (controls, and
// the lead bytes of C1 controls and of noncharacters).
constexpr std::array<unsigned char, 256> HtmlCare = [] {
    std::array<unsigned char, 256> care{};
    for (int c = 0; c < 0x20; ++c)
        care[c] = 2;
    // Tab passes as it is; line feed and form feed stay marked, and appendStandIn turns them into
    // a control picture and a blank.
    care['\t'] = 0;
    care[0x7F] = 2;
    // The single quote needs nothing, since every attribute this file writes is in double quotes.
    care['&'] = care['<'] = care['>'] = care['"'] = 1;
    // C2 leads U+0080 to U+00BF, which holds the C1 controls; EF leads U+F000 to U+FFFF, which
    // holds U+FDD0 to U+FDEF, U+FFFE and U+FFFF; F0 to F4 lead the four-byte sequences, where each
    // plane ends in two noncharacters. Every other lead byte passes untouched.
    care[0xC2] = care[0xEF] = care[0xF0] = care[0xF1] = care[0xF2] = care[0xF3] = care[0xF4] = 2;
    return care;
}();

constexpr char32_t Replacement = 0xFFFD;

// HTML forbids C0 controls other than tab, line feed and form feed, DEL, the C1 controls and
// the noncharacters, raw or as references. They show as their Control Pictures where there is
// one, else as U+FFFD. Returns the bytes used at p.
std::size_t appendStandIn(std::string &out, const unsigned char *p, std::size_t left)
{
    const unsigned char b = p[0];
    if (b == '\f') {
        // Valid HTML, but not XML: the page break of old FAQs is a blank to a browser.
        out += ' ';
        return 1;
    }
    if (b < 0x20) {
        // The pictures sit at U+2400 plus the control's value: byte 0x01 shows as U+2401, a lone
        // line feed as U+240A.
        appendUtf8(out, 0x2400 + b);
        return 1;
    }
    if (b == 0x7F) {
        // DEL's picture is not at U+2400 plus 0x7F, so it is named on its own.
        appendUtf8(out, 0x2421);
        return 1;
    }
    char32_t code = 0;
    const std::size_t length = utf8SequenceAt(p, left, code);
    if (length == 0) {
        // The text is UTF-8 throughout; this is only a guard.
        appendUtf8(out, Replacement);
        return 1;
    }
    // Masking with 0xFFFE catches the last two code points of every plane: U+FFFF and U+1FFFE
    // match, U+FFFD does not.
    const bool forbidden = (code >= 0x80 && code < 0xA0) || (code >= 0xFDD0 && code <= 0xFDEF)
        || (code & 0xFFFE) == 0xFFFE;
    if (forbidden)
        appendUtf8(out, Replacement);
    else
        out.append(reinterpret_cast<const char *>(p), length);
    return length;
}

// Copies each run of bytes that need nothing with one append and writes only the bytes that do
// differently: "a<b" goes out as "a", "&lt;", "b". run marks where the pending run starts.
void appendEscaped(std::string &out, std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t run = 0;
    for (std::size_t i = 0; i < size;) {
        const unsigned char care = HtmlCare[p[i]];
        if (care == 0) {
            ++i;
            continue;
        }
        out.append(text.data() + run, i - run);
        if (care == 1) {
            switch (p[i]) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += "&quot;"; break;
            }
            ++i;
        } else {
            i += appendStandIn(out, p + i, size - i);
        }
        run = i;
    }
    out.append(text.data() + run, size - run);
}

// An address found in a text: its bytes from begin to end, and the href built from them.
struct Link
{
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string href;
};

bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isHostCharacter(char c)
{
    return isAsciiAlnum(c) || c == '-' || c == '.';
}

// A host name of labels of letters, digits and inner hyphens, with a dot in it.
bool isHostName(std::string_view host)
{
    if (host.empty() || host.find('.') == std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        // With no dot left, npos as the length takes the rest of host as the last label.
        const std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // Empty labels fail as well, so "a..b", ".com" and "com." are rejected, as is a host
        // without any dot by the check above.
        if (label.empty() || label.front() == '-' || label.back() == '-')
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

// What a URL may hold as it is; everything else is percent-encoded in the link.
bool isUrlCharacter(char c)
{
    return isAsciiAlnum(c) || std::strchr("-._~:/?#@!$&'()*+,;=%", c) != nullptr;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The prefix, then the address with every byte outside isUrlCharacter percent-encoded in
// upper-case hex: the two UTF-8 bytes of "ä" become "%C3%A4".
std::string hrefOf(std::string_view prefix, std::string_view url)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string href(prefix);
    bool fragment = false;
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        // Only the first '#' opens a fragment; any later one is written %23. A '%' stays only
        // before two hex digits, so "%41" is kept and "50%off" becomes "50%25off".
        const bool plain = isUrlCharacter(c) && !(c == '#' && fragment)
            && !(c == '%' && !(i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2])));
        fragment = fragment || c == '#';
        if (plain) {
            href += c;
        } else {
            const auto b = static_cast<unsigned char>(c);
            href += '%';
            href += Hex[b >> 4];
            href += Hex[b & 0xF];
        }
    }
    return href;
}

// Folds only ASCII capitals in text, so prefix must be lower case; at must not pass text.size(),
// or the subtraction wraps around.
bool startsWithCaseless(std::string_view text, std::size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Where a web address that starts at begin ends: before a blank, a control, a quote or an
// angle bracket, and before the punctuation that ends the sentence around it.
std::size_t urlEnd(std::string_view text, std::size_t begin)
{
    std::size_t end = begin;
    while (end < text.size()) {
        const auto c = static_cast<unsigned char>(text[end]);
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '`')
            break;
        ++end;
    }
    while (end > begin) {
        const char last = text[end - 1];
        // Punctuation at the end belongs to the sentence, not the address, and is dropped one
        // character at a time.
        if (std::strchr(".,;:!?'*_", last) != nullptr) {
            --end;
        } else if (last == ')' || last == ']' || last == '}') {
            const char open = last == ')' ? '(' : last == ']' ? '[' : '{';
            const std::string_view url = text.substr(begin, end - begin);
            // A closer stays while the address holds at least as many of its openers: an address
            // ending "x_(y))." inside parentheses loses the '.', then one ')', and keeps "x_(y)".
            if (std::count(url.begin(), url.end(), open) >= std::count(url.begin(), url.end(), last))
                break;
            --end;
        } else {
            break;
        }
    }
    return end;
}

// A web address at at, as a link; false when there is none.
bool webLinkAt(std::string_view text, std::size_t at, Link &link)
{
    if (at > 0 && (isAsciiAlnum(text[at - 1]) || static_cast<unsigned char>(text[at - 1]) >= 0x80))
        return false;
    std::size_t hostStart = 0;
    std::string_view prefix;
    // Schemes match without regard to case and stay as typed in the href.
    for (const std::string_view scheme : {"http://", "https://", "ftp://"}) {
        if (startsWithCaseless(text, at, scheme))
            hostStart = at + scheme.size();
    }
    if (hostStart == 0) {
        if (!startsWithCaseless(text, at, "www."))
            return false;
        hostStart = at;
        prefix = "http://";
    }
    const std::size_t end = urlEnd(text, at);
    std::size_t hostEnd = hostStart;
    while (hostEnd < end && isHostCharacter(text[hostEnd]))
        ++hostEnd;
    std::size_t portEnd = hostEnd;
    // An optional port: a colon and its digits.
    if (portEnd < end && text[portEnd] == ':') {
        ++portEnd;
        while (portEnd < end && text[portEnd] >= '0' && text[portEnd] <= '9')
            ++portEnd;
    }
    // Host and port must be followed by the address's end or by "/", "?" or "#"; an underscore
    // ends the host early, so "ex_ample" leaves a host "ex" without a dot and no link.
    if (!isHostName(text.substr(hostStart, hostEnd - hostStart))
        || (portEnd < end && std::strchr("/?#", text[portEnd]) == nullptr))
        return false;
    link = {at, end, hrefOf(prefix, text.substr(at, end - at))};
    return true;
}

bool isMailLocalCharacter(char c)
{
    return isAsciiAlnum(c) || std::strchr("._%+-", c) != nullptr;
}

// A mail address around the "@" at at, as a link; false when there is none.
bool mailLinkAt(std::string_view text, std::size_t at, std::size_t notBefore, Link &link)
{
    std::size_t begin = at;
    // Walks back over the local part, but never into the previous link, which ends at notBefore.
    while (begin > notBefore && isMailLocalCharacter(text[begin - 1]))
        --begin;
    // The local part must start with a letter or digit, so one written "._me" links from "me".
    while (begin < at && !isAsciiAlnum(text[begin]))
        ++begin;
    std::size_t end = at + 1;
    while (end < text.size() && isHostCharacter(text[end]))
        ++end;
    // A dot or hyphen at the end belongs to the sentence, as when an address closes it with a '.'.
    while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-'))
        --end;
    const std::string_view host = text.substr(at + 1, end - at - 1);
    const std::size_t dot = host.rfind('.');
    // A local part is needed, and the host's last label must hold two or more ASCII letters: a
    // last label of one letter, or one with a digit, gives no address. A host without a dot fails
    // isHostName before dot is used.
    if (begin == at || !isHostName(host) || host.size() - dot < 3
        || !std::all_of(host.begin() + std::ptrdiff_t(dot) + 1, host.end(),
                        [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
        return false;
    link = {begin, end, hrefOf("mailto:", text.substr(begin, end - begin))};
    return true;
}

std::vector<Link> findLinks(std::string_view text)
{
    std::vector<Link> links;
    // A quick way out for text that holds none of the marks an address needs: "://", "@" or "ww.".
    if (text.find("://") == std::string_view::npos && text.find('@') == std::string_view::npos
        && text.find("ww.") == std::string_view::npos)
        return links;
    std::size_t i = 0;
    while (i < text.size()) {
        Link link;
        const char c = text[i];
        const std::size_t notBefore = links.empty() ? 0 : links.back().end;
        const bool found = ((c == 'h' || c == 'H' || c == 'f' || c == 'F' || c == 'w' || c == 'W')
                            && webLinkAt(text, i, link))
            || (c == '@' && mailLinkAt(text, i, notBefore, link));
        if (found) {
            // Scanning resumes after the link, so links never overlap and stay in order.
            i = link.end;
            links.push_back(std::move(link));
        } else {
            ++i;
        }
    }
    return links;
}

} // namespace

// With Links::Made each address found becomes an <a>, its href escaped like text, so an "&" in a
// query is written "&amp;"; the text between links is escaped as usual. Links::Plain only escapes.
void appendHtmlText(std::string &out, std::string_view text, Links links)
{
    if (links == Links::Plain) {
        appendEscaped(out, text);
        return;
    }
    std::size_t done = 0;
    for (const Link &link : findLinks(text)) {
        appendEscaped(out, text.substr(done, link.begin - done));
        out += "<a href=\"";
        appendEscaped(out, link.href);
        out += "\">";
        appendEscaped(out, text.substr(link.begin, link.end - link.begin));
        out += "</a>";
        done = link.end;
    }
    appendEscaped(out, text.substr(done));
}

namespace {

bool isMarkdownBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

void appendReference(std::string &out, char c)
{
    // A decimal character reference: a tab becomes "&#9;", a blank "&#32;".
    out += "&#";
    out += std::to_string(static_cast<unsigned char>(c));
    out += ';';
}

} // namespace

void appendMarkdownText(std::string &out, std::string_view text, MarkdownPlace place)
{
    // Blanks at either end would be stripped: as character references they stay.
    std::size_t begin = 0;
    while (begin < text.size() && isMarkdownBlank(text[begin]))
        appendReference(out, text[begin++]);
    std::size_t end = text.size();
    // Trailing blanks are only set aside here; they are written as references at the very end.
    while (end > begin && isMarkdownBlank(text[end - 1]))
        --end;

    // What would open a block at the start of a line: a heading, a quote, a list item, a
    // rule, a setext underline, a fence, a table.
    std::size_t i = begin;
    if (i < end && std::strchr("#>-+=~|", text[i]) != nullptr) {
        out += '\\';
        out += text[i++];
    } else {
        // Digits followed by "." or ")" would open an ordered list item, so "1. foo" becomes "1\.
        // foo" and "2) bar" becomes "2\) bar".
        std::size_t digits = i;
        while (digits < end && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        if (digits > i && digits < end && (text[digits] == '.' || text[digits] == ')')) {
            out.append(text.substr(i, digits - i));
            out += '\\';
            out += text[digits];
            i = digits + 1;
        }
    }
    // Emphasis, code, links, images, autolinks, raw HTML, entities, escapes; in a heading
    // also the closing "#" run.
    static constexpr std::array<bool, 256> Special = [] {
        std::array<bool, 256> special{};
        for (const char c : std::string_view("\\`*_[]<>&"))
            special[static_cast<unsigned char>(c)] = true;
        return special;
    }();
    const bool heading = place == MarkdownPlace::Heading;
    std::size_t run = i;
    for (; i < end; ++i) {
        const char c = text[i];
        // Each special character gets a backslash, and the character itself stays at the start of
        // the next run: "a*b" becomes "a\*b", and in a heading "C# and F#" becomes "C\# and F\#".
        if (Special[static_cast<unsigned char>(c)] || (c == '#' && heading)) {
            out.append(text.data() + run, i - run);
            out += '\\';
            run = i;
        }
    }
    out.append(text.data() + run, end - run);
    // end now points at the set-aside trailing blanks, which go out as references.
    for (; end < text.size(); ++end)
        appendReference(out, text[end]);
}

namespace {

// The page's only style sheet, written inline in the head: light and dark colours, a narrow
// centred column, and a print layout that hides the contents and the permalinks.
constexpr std::string_view Style =
    ":root{color-scheme:light dark;--fg:#1b1b1b;--bg:#fff;--muted:#595959;--link:#0b57d0;"
    "--rule:#d0d0d0;--code:#f3f3f3}"
    "@media (prefers-color-scheme:dark){:root{--fg:#e8e8e8;--bg:#141414;--muted:#b0b0b0;"
    "--link:#8ab4f8;--rule:#3a3a3a;--code:#222}}"
    "body{margin:0 auto;max-width:46rem;padding:0 1rem 3rem;color:var(--fg);background:var(--bg);"
    "font:1.0625rem/1.55 system-ui,-apple-system,\"Segoe UI\",Roboto,sans-serif;"
    "overflow-wrap:break-word}"
    "a{color:var(--link)}"
    "h1{font-size:1.9rem;line-height:1.2;margin:1.5rem 0 1rem}"
    "h2{font-size:1.25rem;line-height:1.3;margin:0 0 .6rem}"
    "nav ol{padding-left:1.6rem}nav li{margin:.25rem 0}"
    "section{border-top:1px solid var(--rule);padding-top:1.2rem;margin-top:1.4rem}"
    "pre{overflow-x:auto;padding:.6rem .8rem;background:var(--code);font-size:.9rem;line-height:1.4}"
    ".permalink{margin-left:.4rem;color:var(--muted);font-weight:normal}"
    ".hidden{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);"
    "white-space:nowrap}"
    "summary{cursor:pointer}summary h2{display:inline}"
    "[id]{scroll-margin-top:1rem}"
    "@media print{body{max-width:none;color:#000;background:#fff;font-size:11pt}a{color:#000}"
    "nav,.permalink{display:none}section{break-inside:avoid-page}h2{break-after:avoid}"
    "pre{white-space:pre-wrap;background:none;border:1px solid #aaa}}";

// Opens the answer that holds the target of the address's fragment, whenever the page is
// opened at one or a link leads to one, and every answer before printing.
constexpr std::string_view CollapsedScript =
    "(function(){"
    "function show(){var id=location.hash.slice(1);if(!id)return;"
    "var target=document.getElementById(id);"
    "if(!target){try{target=document.getElementById(decodeURIComponent(id));}catch(e){}}"
    "if(!target)return;var details=target.closest('details');"
    "if(details&&!details.open){details.open=true;}target.scrollIntoView();}"
    "addEventListener('hashchange',show);"
    "document.addEventListener('click',function(e){var a=e.target.closest&&e.target.closest('a[href^=\"#\"]');"
    "if(a&&a.getAttribute('href')===location.hash){setTimeout(show,0);}});"
    "addEventListener('beforeprint',function(){document.querySelectorAll('details').forEach("
    "function(d){d.open=true;});});"
    "show();})();";

void appendJsonString(std::string &out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    const auto unicodeEscape = [&](unsigned code) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += Hex[(code >> shift) & 0xF];
    };
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = p[i];
        if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b == '\n') {
            out += "\\n";
        } else if (b < 0x20 || b == 0x7F || b == '<' || b == '>' || b == '&') {
            // Nothing in a script may close it or open a comment.
            unicodeEscape(b);
        } else if (b >= 0x80) {
            char32_t code = 0;
            const std::size_t length = std::max<std::size_t>(utf8SequenceAt(p + i, text.size() - i, code), 1);
            const bool noncharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
            // Outside ASCII, C1 controls, U+2028 and U+2029, noncharacters, bytes read as no
            // sequence and everything beyond U+FFFF are escaped; the rest is copied as UTF-8.
            if ((code >= 0x80 && code < 0xA0) || code == 0x2028 || code == 0x2029 || code >= 0x10000
                || noncharacter || length == 1) {
                if (code >= 0x10000) {
                    unicodeEscape(0xD800 + ((code - 0x10000) >> 10));
                    unicodeEscape(0xDC00 + ((code - 0x10000) & 0x3FF));
                } else {
                    unicodeEscape(length == 1 ? 0xFFFD : unsigned(code));
                }
            } else {
                out.append(text.substr(i, length));
            }
            i += length;
            continue;
        } else {
            out += char(b);
        }
        ++i;
    }
    out += '"';
}

// Writes one export: the outline, anchors and options it refers to must outlive it, and m_out
// collects the text for the sink. html() and markdown() each write a whole document and flush at
// its end; exportFaq calls exactly one of them.
class Writer
{
public:
    Writer(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options, const TextSink &sink)
        : m_faq(faq), m_lines(faq.lines()), m_anchors(anchors), m_options(options), m_out(sink)
    {
    }

    void html();
    void markdown();

private:
    std::string title() const;
    std::string linkText(std::size_t k) const;

    void htmlPieces(std::size_t first, std::size_t end);
    void htmlBlock(std::size_t k);
    void htmlStructuredData();
    void markdownPieces(std::size_t first, std::size_t end);
    void markdownAnchor(std::string_view id);

    const FaqOutline &m_faq;
    const std::vector<std::string_view> &m_lines;
    const Anchors &m_anchors;
    const ExportOptions &m_options;
    Output m_out;
};

std::string Writer::title() const
{
    const std::string_view line = m_faq.titleLine();
    // A missing title line comes back empty from titleLine and counts as blank.
    return isBlankLine(line) ? m_options.fallbackTitle : std::string(line);
}

// What the contents list shows for block k: its question, or its place when it has none.
std::string Writer::linkText(std::size_t k) const
{
    std::string text = m_faq.questionText(m_faq.blocks()[k]);
    // An empty question is named by its 1-based place: the third block reads "Question 3".
    if (showsNothing(text))
        text = "Question " + std::to_string(k + 1);
    return text;
}

// Lines inside a piece are joined by "\n", which a browser folds into a blank within <p> but keeps
// within <pre>. The buffer may be handed on after every piece.
void Writer::htmlPieces(std::size_t first, std::size_t end)
{
    std::string &out = m_out.buffer();
    for (const AnswerPiece &piece : answerPieces(m_lines, first, end)) {
        const bool pre = piece.kind == AnswerPiece::Kind::Preformatted;
        // A line wider than a phone scrolls; tabindex lets the keyboard scroll it too.
        out += pre ? "<pre tabindex=\"0\">" : "<p>";
        for (std::size_t i = piece.first; i < piece.end; ++i) {
            if (i > piece.first)
                out += '\n';
            appendHtmlText(out, m_lines[i], Links::Made);
        }
        out += pre ? "</pre>\n" : "</p>\n";
        m_out.flushIfFull();
    }
}

void Writer::htmlBlock(std::size_t k)
{
    const FaqOutline::Block &block = m_faq.blocks()[k];
    // Anchors must hold a primary id and an alias list for every block, in block order.
    const std::string &id = m_anchors.primary[k];
    const bool collapsed = m_options.answers == AnswerDisplay::Collapsed;
    std::string &out = m_out.buffer();
    out += collapsed ? "<section>\n<details>\n<summary><h2 id=\"" : "<section>\n<h2 id=\"";
    appendEscaped(out, id);
    out += "\">";
    // Each alias becomes an empty span with its own id inside the heading, so a link to any alias
    // lands on this question too.
    for (const std::string &alias : m_anchors.aliases[k]) {
        out += "<span id=\"";
        appendEscaped(out, alias);
        out += "\"></span>";
    }
    // A question that shows nothing gets its number from linkText, so heading and contents name it
    // alike.
    if (showsNothing(m_faq.questionText(block))) {
        appendEscaped(out, linkText(k));
    } else {
        for (std::size_t i = block.questionFirst; i < block.questionEnd; ++i) {
            if (i > block.questionFirst)
                out += "<br>";
            appendHtmlText(out, m_lines[i]);
        }
    }
    // text is written as it is, so callers pass markup, not plain text.
    const auto permalink = [&](std::string_view text) {
        out += " <a class=\"permalink\" href=\"#";
        appendEscaped(out, id);
        out += "\">";
        out += text;
        out += "</a>";
    };
    if (collapsed) {
        out += "</h2></summary>\n";
        htmlPieces(block.answerFirst, block.answerEnd);
        out += "<p>";
        // Collapsed, the permalink closes the answer inside <details> and shows only while it is
        // open.
        permalink("Link to this question");
        out += "</p>\n</details>\n</section>\n";
    } else {
        // Expanded, the link shows a "#" that screen readers skip, and they read the words that
        // the hidden class keeps off screen instead.
        permalink("<span aria-hidden=\"true\">#</span><span class=\"hidden\">Link to this question</span>");
        out += "</h2>\n";
        htmlPieces(block.answerFirst, block.answerEnd);
        out += "</section>\n";
    }
    m_out.flushIfFull();
}

void Writer::htmlStructuredData()
{
    // One Question per block that has both a question and an answer; the answer is its raw lines,
    // pieces parted by a blank line.
    std::string &out = m_out.buffer();
    out += "<script type=\"application/ld+json\">\n{\"@context\":\"https://schema.org\",\"@type\":\"FAQPage\","
           "\"name\":";
    appendJsonString(out, title());
    out += ",\"mainEntity\":[";
    bool first = true;
    for (const FaqOutline::Block &block : m_faq.blocks()) {
        const std::string question = m_faq.questionText(block);
        const std::vector<AnswerPiece> pieces = answerPieces(m_lines, block.answerFirst, block.answerEnd);
        // Search engines want both halves.
        if (isBlankLine(question) || pieces.empty())
            continue;
        std::string answer;
        for (const AnswerPiece &piece : pieces) {
            if (!answer.empty())
                answer += "\n\n";
            for (std::size_t i = piece.first; i < piece.end; ++i) {
                if (i > piece.first)
                    answer += '\n';
                answer += m_lines[i];
            }
        }
        // A comma goes before every entry but the first, so skipped blocks leave no stray comma.
        out += first ? "\n" : ",\n";
        first = false;
        out += "{\"@type\":\"Question\",\"name\":";
        appendJsonString(out, question);
        out += ",\"acceptedAnswer\":{\"@type\":\"Answer\",\"text\":";
        appendJsonString(out, answer);
        out += "}}";
        m_out.flushIfFull();
    }
    out += "]}\n</script>\n";
}

void Writer::html()
{
    // Writes the page in document order: head with title, style and optional structured data; the
    // title as <h1>; the introduction; the contents; each block; the script when answers are
    // collapsed; then a last flush.
    const std::string pageTitle = title();
    std::string &out = m_out.buffer();
    out += "<!DOCTYPE html>\n<html lang=\"";
    appendEscaped(out, m_options.language);
    out += "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"nobrex-export\">\n<title>";
    appendEscaped(out, pageTitle);
    out += "</title>\n<style>";
    out += Style;
    out += "</style>\n";
    if (m_options.structuredData == StructuredData::FaqPage)
        htmlStructuredData();
    out += "</head>\n<body>\n<main>\n<h1>";
    appendEscaped(out, pageTitle);
    out += "</h1>\n";
    // The introduction starts after the title line. min covers a file whose first line is a
    // separator, or that has no lines: introductionEnd is 0 there, and the range from 0 to 0 is
    // empty.
    htmlPieces(std::min<std::size_t>(1, m_faq.introductionEnd()), m_faq.introductionEnd());

    // Anchors of questions that are gone lead to the contents.
    const auto removedAnchors = [&] {
        for (const std::string &id : m_anchors.removed) {
            out += "<span id=\"";
            appendEscaped(out, id);
            out += "\"></span>";
        }
    };
    out += "<nav aria-labelledby=\"";
    out += ContentsId;
    out += "\">\n<h2 id=\"";
    out += ContentsId;
    out += "\">";
    // The removed ids go inside the contents heading, before its text, as empty spans.
    removedAnchors();
    out += "Contents</h2>\n";
    // With no blocks the heading stands alone, without an empty list.
    if (!m_faq.blocks().empty()) {
        out += "<ol>\n";
        for (std::size_t k = 0; k < m_faq.blocks().size(); ++k) {
            out += "<li><a href=\"#";
            appendEscaped(out, m_anchors.primary[k]);
            out += "\">";
            appendEscaped(out, linkText(k));
            out += "</a></li>\n";
            m_out.flushIfFull();
        }
        out += "</ol>\n";
    }
    out += "</nav>\n";
    for (std::size_t k = 0; k < m_faq.blocks().size(); ++k)
        htmlBlock(k);
    out += "</main>\n";
    // The script follows <main>, so every <details> and every target exists when its first show()
    // runs.
    if (m_options.answers == AnswerDisplay::Collapsed) {
        out += "<script>";
        out += CollapsedScript;
        out += "</script>\n";
    }
    out += "</body>\n</html>\n";
    // Hands on whatever is left, however small.
    m_out.flush();
}

void Writer::markdownAnchor(std::string_view id)
{
    std::string &out = m_out.buffer();
    // An empty anchor written as inline raw HTML, giving the id a target inside the Markdown.
    out += "<a id=\"";
    appendEscaped(out, id);
    out += "\"></a>";
}

void Writer::markdownPieces(std::size_t first, std::size_t end)
{
    std::string &out = m_out.buffer();
    for (const AnswerPiece &piece : answerPieces(m_lines, first, end)) {
        // A paragraph's lines go out one per line; consecutive lines make one Markdown paragraph.
        if (piece.kind == AnswerPiece::Kind::Paragraph) {
            for (std::size_t i = piece.first; i < piece.end; ++i) {
                appendMarkdownText(out, m_lines[i], MarkdownPlace::Paragraph);
                out += '\n';
            }
        } else {
            // A fence longer than any run of backticks inside keeps the lines as they are.
            std::size_t longest = 0;
            for (std::size_t i = piece.first; i < piece.end; ++i) {
                std::size_t run = 0;
                for (const char c : m_lines[i]) {
                    run = c == '`' ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
            // The fence is one backtick longer than the longest run inside, and at least three: a
            // line holding "```" gets a fence of four.
            const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
            out += fence;
            out += '\n';
            for (std::size_t i = piece.first; i < piece.end; ++i) {
                // Code lines go out unescaped, since a fenced block shows its content as written.
                out += m_lines[i];
                out += '\n';
            }
            out += fence;
            out += '\n';
        }
        // A blank line closes every piece, so the next one opens a new block.
        out += '\n';
        m_out.flushIfFull();
    }
}

void Writer::markdown()
{
    std::string &out = m_out.buffer();
    out += "# ";
    // The title as a level-one heading, escaped as a heading so a "#" inside it stays text.
    appendMarkdownText(out, title(), MarkdownPlace::Heading);
    out += "\n\n";
    markdownPieces(std::min<std::size_t>(1, m_faq.introductionEnd()), m_faq.introductionEnd());
    // The contents id and the removed ids are written only when some id was removed, on a line of
    // their own before the list.
    if (!m_anchors.removed.empty()) {
        markdownAnchor(ContentsId);
        for (const std::string &id : m_anchors.removed)
            markdownAnchor(id);
        out += "\n\n";
    }
    for (std::size_t k = 0; k < m_faq.blocks().size(); ++k) {
        // Each contents entry is a numbered Markdown link to the block's primary id, which goes in
        // as it is.
        out += std::to_string(k + 1);
        out += ". [";
        appendMarkdownText(out, linkText(k), MarkdownPlace::Paragraph);
        out += "](#";
        out += m_anchors.primary[k];
        out += ")\n";
        m_out.flushIfFull();
    }
    for (std::size_t k = 0; k < m_faq.blocks().size(); ++k) {
        const FaqOutline::Block &block = m_faq.blocks()[k];
        // The leading "\n" leaves a blank line between the list and the first heading.
        out += "\n## ";
        markdownAnchor(m_anchors.primary[k]);
        for (const std::string &alias : m_anchors.aliases[k])
            markdownAnchor(alias);
        for (std::size_t i = block.questionFirst; i < block.questionEnd; ++i) {
            // The question's lines stay on the heading's one line, parted by an inline <br>, since
            // a Markdown heading cannot span lines.
            if (i > block.questionFirst)
                out += "<br>";
            appendMarkdownText(out, m_lines[i], MarkdownPlace::Heading);
        }
        out += "\n\n";
        markdownPieces(block.answerFirst, block.answerEnd);
        m_out.flushIfFull();
    }
    m_out.flush();
}

} // namespace

void exportFaq(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options,
               const TextSink &sink)
{
    Writer writer(faq, anchors, options, sink);
    // Any format other than Html gets Markdown.
    if (options.format == ExportFormat::Html)
        writer.html();
    else
        writer.markdown();
}
