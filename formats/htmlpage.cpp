/*
 * Writes an FAQ outline as one standalone HTML page into the Output's buffer. write() lays the
 * page down in order: first the head, with the title, the embedded stylesheet and, when the
 * options ask for it, schema.org FAQPage JSON-LD. Then come an h1 and the introduction, followed
 * either by a contents list and one section per question or, for collapsed answers, by a
 * "Questions" heading, one details element per question and the script that opens them. Anchors
 * are indexed by block number, so primary[k] and aliases[k] belong to blocks()[k]. flushIfFull is
 * called after each piece, question and contents entry, and flush once the page is closed.
 */
#include "pagewriter.h"

#include "htmltext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One stylesheet for every page. Custom properties give a light palette and a dark one, picked by
// the reader's preference, and the body is a narrow centred column. The hidden class keeps text
// for screen readers while drawing nothing. Print rules drop the permalinks and keep sections and
// headings from splitting across pages.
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
    "nav ol{padding-left:1.6rem}nav li{margin:.25rem 0}nav ol.plain{list-style:none;padding-left:0}"
    "section{border-top:1px solid var(--rule);padding-top:1.2rem;margin-top:1.4rem}"
    "pre{overflow-x:auto;padding:.6rem .8rem;background:var(--code);font-size:.9rem;line-height:1.4}"
    ".permalink{margin-left:.4rem;color:var(--muted);font-weight:normal}"
    ".hidden{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);"
    "white-space:nowrap}"
    "summary{cursor:pointer}summary h2{display:inline}"
    "[id]{scroll-margin-top:1rem}"
    "@media print{body{max-width:none;color:#000;background:#fff;font-size:11pt}a{color:#000}"
    ".permalink{display:none}section{break-inside:avoid-page}h2{break-after:avoid}"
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

// Holds only references, so the outline, anchors, options and output must outlive it;
// writeHtmlPage uses it as a temporary for a single write().
class HtmlPage
{
public:
    HtmlPage(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options, Output &out)
        : m_faq(faq), m_lines(faq.lines()), m_anchors(anchors), m_options(options), m_out(out)
    {
    }

    void write();

private:
    void pieces(std::size_t first, std::size_t end);
    void block(std::size_t k);
    void structuredData();
    void removedAnchors();
    void contents();

    const FaqOutline &m_faq;
    const std::vector<std::string_view> &m_lines;
    const Anchors &m_anchors;
    const ExportOptions &m_options;
    Output &m_out;
};

// Writes lines [first, end) as the paragraphs and preformatted blocks that answerPieces finds in
// them; each piece covers its own [first, end) of m_lines.
void HtmlPage::pieces(std::size_t first, std::size_t end)
{
    std::string &out = m_out.buffer();
    for (const AnswerPiece &piece : answerPieces(m_lines, first, end)) {
        const bool pre = piece.kind == AnswerPiece::Kind::Preformatted;
        // A line wider than a phone scrolls; tabindex lets the keyboard scroll it too.
        out += pre ? "<pre tabindex=\"0\">" : "<p>";
        for (std::size_t i = piece.first; i < piece.end; ++i) {
            // Later lines of a piece are joined by a newline, which a browser shows as a space
            // inside a paragraph; a paragraph line that starts a list item (listItemTextColumn
            // nonzero) gets a <br> so the item begins on its own line.
            if (i > piece.first)
                out += !pre && listItemTextColumn(m_lines[i]) != 0 ? "<br>\n" : "\n";
            // Addresses on the lines of a command or a table would be links a finger's width
            // apart, too close to tap the right one.
            appendHtmlText(out, m_lines[i], pre ? Links::Plain : Links::Made);
        }
        out += pre ? "</pre>\n" : "</p>\n";
        m_out.flushIfFull();
    }
}

// Writes question k as a section whose h2 carries the primary anchor; each alias becomes an empty
// span inside the heading, so links made to that id land on the same heading.
void HtmlPage::block(std::size_t k)
{
    const FaqOutline::Block &block = m_faq.blocks()[k];
    const std::string &id = m_anchors.primary[k];
    const bool collapsed = m_options.answers == AnswerDisplay::Collapsed;
    std::string &out = m_out.buffer();
    // When collapsed, the h2 sits inside the summary, so the question stays visible and clickable
    // while its answer folds away.
    out += collapsed ? "<section>\n<details>\n<summary><h2 id=\"" : "<section>\n<h2 id=\"";
    appendHtmlEscaped(out, id);
    out += "\">";
    for (const std::string &alias : m_anchors.aliases[k]) {
        out += "<span id=\"";
        appendHtmlEscaped(out, alias);
        out += "\"></span>";
    }
    // A question whose text shows nothing takes its contents entry's text as its heading, so no
    // heading is left empty; otherwise its lines are joined by <br>.
    if (showsNothing(m_faq.questionText(block))) {
        appendHtmlEscaped(out, contentsText(m_faq, k));
    } else {
        for (std::size_t i = block.questionFirst; i < block.questionEnd; ++i) {
            if (i > block.questionFirst)
                out += "<br>";
            appendHtmlText(out, m_lines[i]);
        }
    }
    // The link text is appended without escaping because both callers pass fixed markup; the
    // target is always this block's primary id.
    const auto permalink = [&](std::string_view text) {
        out += " <a class=\"permalink\" href=\"#";
        appendHtmlEscaped(out, id);
        out += "\">";
        out += text;
        out += "</a>";
    };
    // When collapsed, the permalink follows the answer inside details, with visible text; when
    // open, it sits in the heading as a "#" hidden from screen readers plus a label that only they
    // read.
    if (collapsed) {
        out += "</h2></summary>\n";
        pieces(block.answerFirst, block.answerEnd);
        out += "<p>";
        permalink("Link to this question");
        out += "</p>\n</details>\n</section>\n";
    } else {
        permalink("<span aria-hidden=\"true\">#</span><span class=\"hidden\">Link to this question</span>");
        out += "</h2>\n";
        pieces(block.answerFirst, block.answerEnd);
        out += "</section>\n";
    }
    m_out.flushIfFull();
}

// Emits one Question per block that has a non-blank question and at least one answer piece;
// answerPieces is run again here, separately from pieces().
void HtmlPage::structuredData()
{
    std::string &out = m_out.buffer();
    out += "<script type=\"application/ld+json\">\n{\"@context\":\"https://schema.org\",\"@type\":\"FAQPage\","
           "\"name\":";
    appendJsonString(out, pageTitle(m_faq, m_options));
    out += ",\"mainEntity\":[";
    bool first = true;
    for (const FaqOutline::Block &block : m_faq.blocks()) {
        const std::string question = m_faq.questionText(block);
        const std::vector<AnswerPiece> pieces = answerPieces(m_lines, block.answerFirst, block.answerEnd);
        // A question without its answer is no question and answer.
        if (isBlankLine(question) || pieces.empty())
            continue;
        // Readers of this data take the answer's text as HTML.
        std::string answer;
        // The answer is rebuilt as escaped HTML without links: each piece becomes a <p>, with its
        // lines joined by a newline in paragraphs and by <br> otherwise, so preformatted lines
        // keep their breaks.
        for (const AnswerPiece &piece : pieces) {
            answer += "<p>";
            for (std::size_t i = piece.first; i < piece.end; ++i) {
                if (i > piece.first)
                    answer += piece.kind == AnswerPiece::Kind::Paragraph ? "\n" : "<br>";
                appendHtmlEscaped(answer, m_lines[i]);
            }
            answer += "</p>";
        }
        // first is cleared only when an entry is written, so skipped blocks never leave a leading
        // or doubled comma.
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

// Anchors of questions that are gone lead to the contents.
void HtmlPage::removedAnchors()
{
    std::string &out = m_out.buffer();
    // Each removed id becomes an empty span inside the heading that carries ContentsId; contents()
    // and the collapsed branch of write() both place them there.
    for (const std::string &id : m_anchors.removed) {
        out += "<span id=\"";
        appendHtmlEscaped(out, id);
        out += "\"></span>";
    }
}

// Writes a nav labelled by its own heading, then a list linking each block's primary id with its
// contents text; with no blocks the heading still stands, so removed anchors keep a target.
void HtmlPage::contents()
{
    std::string &out = m_out.buffer();
    out += "<nav aria-labelledby=\"";
    out += ContentsId;
    out += "\">\n<h2 id=\"";
    out += ContentsId;
    out += "\">";
    removedAnchors();
    out += "Contents</h2>\n";
    if (!m_faq.blocks().empty()) {
        // Questions that carry their own numbers would be numbered twice.
        out += questionsCarryNumbers(m_faq) ? "<ol class=\"plain\">\n" : "<ol>\n";
        for (std::size_t k = 0; k < m_faq.blocks().size(); ++k) {
            out += "<li><a href=\"#";
            appendHtmlEscaped(out, m_anchors.primary[k]);
            out += "\">";
            appendHtmlEscaped(out, contentsText(m_faq, k));
            out += "</a></li>\n";
            m_out.flushIfFull();
        }
        out += "</ol>\n";
    }
    out += "</nav>\n";
}

void HtmlPage::write()
{
    // Computed once, for both <title> and <h1>.
    const std::string title = pageTitle(m_faq, m_options);
    std::string &out = m_out.buffer();
    out += "<!DOCTYPE html>\n<html lang=\"";
    appendHtmlEscaped(out, m_options.language);
    out += "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"nobrex-export\">\n<title>";
    appendHtmlEscaped(out, title);
    out += "</title>\n<style>";
    out += Style;
    out += "</style>\n";
    if (m_options.structuredData == StructuredData::FaqPage)
        structuredData();
    out += "</head>\n<body>\n<main>\n<h1>";
    appendHtmlEscaped(out, title);
    out += "</h1>\n";
    pieces(std::min<std::size_t>(1, m_faq.introductionEnd()), m_faq.introductionEnd());
    if (m_options.answers == AnswerDisplay::Collapsed) {
        // The folded questions are the contents: a list of them above would list each twice.
        out += "<h2 id=\"";
        out += ContentsId;
        out += "\">";
        removedAnchors();
        out += "Questions</h2>\n";
        for (std::size_t k = 0; k < m_faq.blocks().size(); ++k)
            block(k);
    } else {
        contents();
        for (std::size_t k = 0; k < m_faq.blocks().size(); ++k)
            block(k);
    }
    out += "</main>\n";
    // The script is only written when answers fold, so that a fragment can open the answer it
    // points into.
    if (m_options.answers == AnswerDisplay::Collapsed) {
        out += "<script>";
        out += CollapsedScript;
        out += "</script>\n";
    }
    out += "</body>\n</html>\n";
    // Writes whatever the earlier flushIfFull calls left in the buffer.
    m_out.flush();
}

} // namespace

// Builds a temporary HtmlPage and writes the whole page in one call.
void writeHtmlPage(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options, Output &out)
{
    HtmlPage(faq, anchors, options, out).write();
}
