// SPDX-License-Identifier: GPL-3.0-or-later
#include "pageassets.h"

#include "commonmark.h"
#include "htmltext.h"

#include <algorithm>

namespace {

constexpr std::string_view Style =
    ":root{color-scheme:light dark;--fg:#1b1b1b;--bg:#fff;--muted:#595959;--link:#0b57d0;"
    "--rule:#d0d0d0;--code:#f3f3f3}"
    "@media (prefers-color-scheme:dark){:root{--fg:#e8e8e8;--bg:#141414;--muted:#b0b0b0;"
    "--link:#8ab4f8;--rule:#3a3a3a;--code:#222}}"
    "body{margin:0 auto;max-width:46rem;padding:0 1rem 3rem;color:var(--fg);background:var(--bg);"
    "font:1.0625rem/1.55 system-ui,-apple-system,\"Segoe UI\",Roboto,sans-serif;"
    "overflow-wrap:break-word}"
    // Nothing moves as a long page arrives: the title's margin stays inside <main> (through
    // <body>, a page painted before its title would move down when it came), and a scrollbar
    // that appears takes no width from the text.
    "html{scrollbar-gutter:stable}main{display:flow-root}a{color:var(--link)}"
    "h1{font-size:1.9rem;line-height:1.2;margin:1.5rem 0 1rem}"
    "h2{font-size:1.25rem;line-height:1.3;margin:0 0 .6rem}h3{font-size:1.125rem;margin:0 0 .6rem}"
    ".part>h2{font-size:1.5rem}.part{border-top:2px solid var(--rule)}"
    "nav ol{padding-left:1.6rem}nav li{margin:.25rem 0}nav ol.plain{list-style:none;padding-left:0}"
    "nav ol ol.plain{padding-left:1.25rem}nav .group{position:relative;margin-top:.6rem;padding-right:1.75rem}"
    "nav .group>a{font-weight:600}nav summary{list-style:none}nav summary::-webkit-details-marker{display:none}"
    ".group>details>summary{position:absolute;top:0;right:0;width:1.5rem;height:1.5rem;text-align:center;"
    "color:var(--muted)}"
    ".group>details>summary::before{content:\"\\25B8\"/\"\"}.group>details[open]>summary::before{content:\"\\25BE\"/\"\"}"
    ".toc>summary::after{content:\" \\25B8\"/\"\";color:var(--muted)}.toc[open]>summary::after{content:\" \\25BE\"/\"\"}"
    // A browser that cannot show the folded contents keeps them folded, under a heading that
    // still unfolds them.
    "@supports selector(::details-content){@media (min-width:40rem){.toc>summary{pointer-events:none}"
    ".toc>summary::after{content:none}.toc::details-content{content-visibility:visible}}}"
    "section{border-top:1px solid var(--rule);padding-top:1.2rem;margin-top:1.4rem}"
    "pre{overflow-x:auto;padding:.6rem .8rem;background:var(--code);font-size:.9rem;line-height:1.4}"
    ".permalink{margin-left:.4rem;color:var(--muted);font-weight:normal}"
    ".hidden{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);"
    "white-space:nowrap}"
    "summary{cursor:pointer}summary h2,summary h3{display:inline}"
    "[id]{scroll-margin-top:1rem}"
    ".filter{margin:1rem 0}.filter input{font:inherit;padding:.3rem .4rem;margin-left:.5rem;max-width:100%}"
    // The count's line is kept from the start, so that the page does not move when it fills.
    ".filter p{margin:.3rem 0;min-height:1.55em;color:var(--muted)}.back{font-size:.95rem}"
    ".changed{margin:.2rem 0 .6rem;color:var(--muted);font-size:.95rem}"
    // Wide screens keep the contents beside the questions, in reach while one reads.
    "@media screen and (min-width:72rem){body{max-width:68rem}main{max-width:44rem;margin:0 auto}"
    "main.beside{max-width:none}.beside>:not(.faq){margin-left:20rem}"
    ".faq{display:grid;grid-template-columns:17rem minmax(0,1fr);column-gap:3rem;align-items:start}"
    ".faq>nav{position:sticky;top:0;max-height:100vh;overflow-y:auto;box-sizing:border-box;"
    "padding:1.4rem .25rem 1rem 0;font-size:.95rem}}"
    "@media print{body{max-width:none;color:#000;background:#fff;font-size:11pt}a{color:#000}"
    ".permalink,.filter,.back,.toc>summary::after,.group>details>summary{display:none}"
    ".toc::details-content,.group>details::details-content{content-visibility:visible}"
    "section:not(.part){break-inside:avoid-page}h2,h3{break-after:avoid}"
    "pre{white-space:pre-wrap;background:none;border:1px solid #aaa}}";

constexpr std::string_view Favicon =
#include "favicon.inc"
    ;

// Opens the answer that holds the target of the address's fragment, whenever the page is
// opened at one or a link leads to one, and every answer before printing.
const std::string_view CollapsedScriptText =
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

// Folds text for a match that ignores case and accents; the box hides every question, and
// every section, whose text lacks what was typed, unfolds in the contents the sections that
// keep some, and says how many questions are left: "What's new" is none.
constexpr std::string_view FilterScriptStart =
    "(function(){"
    "var input=document.getElementById('filter_input'),"
    "count=document.getElementById('filter_count');"
    "function fold(t){return t.normalize('NFD').replace(/[\\u0300-\\u036f]/g,'').toLowerCase();}"
    "var items={};document.querySelectorAll('nav li>a').forEach(function(a){"
    "items[a.getAttribute('href').slice(1)]=a.parentNode;});"
    "function entry(s){var h=s.querySelector('h2[id],h3[id]');return{s:s,li:h&&items[h.id],t:fold(s.textContent)};}"
    "var questions=[].map.call(document.querySelectorAll('.questions>section:not(.part),.part>section'),entry);"
    "var parts=[].map.call(document.querySelectorAll('section.part'),entry);"
    "function show(x,on){x.s.hidden=!on;if(x.li)x.li.hidden=!on;}"
    "function update(){var q=fold(input.value.trim()),shown=0;"
    "questions.forEach(function(x){var on=!q||x.t.indexOf(q)>=0;show(x,on);if(on)shown++;});"
    "parts.forEach(function(x){var on=!q||x.s.querySelector('section:not([hidden])')!==null;show(x,on);"
    "var d=x.li&&x.li.querySelector('details');if(q&&on&&d)d.open=true;});"
    "count.textContent=q?";
constexpr std::string_view FilterScriptEnd =
    ":'';}"
    "input.addEventListener('input',update);"
    "input.addEventListener('keydown',function(e){if(e.key==='Escape'){input.value='';update();}});"
    "})();";

void appendMeta(std::string &out, std::string_view attribute, std::string_view name, std::string_view content)
{
    out += "<meta ";
    out += attribute;
    out += "=\"";
    out += name;
    out += "\" content=\"";
    appendHtmlEscaped(out, content);
    out += "\">\n";
}

// The text of a style sheet inside <style>, which nothing in it may close.
void appendStyleText(std::string &out, std::string_view css)
{
    for (std::size_t at = css.find("</"); at != std::string_view::npos; at = css.find("</")) {
        appendHtmlStandIns(out, css.substr(0, at));
        out += "<\\/";
        css.remove_prefix(at + 2);
    }
    appendHtmlStandIns(out, css);
}

// A text as a script's string in quotes; nothing in it may close the <script> around it.
void appendScriptString(std::string &out, std::string_view text)
{
    out += '\'';
    for (const char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        if (c == '<')
            out += "\\x3c";
        else
            out += c;
    }
    out += '\'';
}

// A sentence's end: its mark, then a blank or the end of the text.
std::size_t firstSentenceEnd(std::string_view text)
{
    for (std::size_t at = text.find_first_of(".?!"); at != std::string_view::npos;
         at = text.find_first_of(".?!", at + 1)) {
        if (at + 1 == text.size() || text[at + 1] == ' ')
            return at + 1;
    }
    return text.size();
}

} // namespace

const std::string_view CollapsedScript = CollapsedScriptText;

std::string pageDescription(const FaqOutline &faq, const ExportOptions &options)
{
    if (!options.description.empty())
        return options.description;
    for (const FaqOutline::Block &block : faq.blocks()) {
        const std::vector<AnswerPiece> pieces = answerPieces(faq.lines(), block.answerFirst, block.answerEnd);
        if (block.section || pieces.empty())
            continue;
        std::string text = faq.linesText(pieces.front().first, pieces.front().end);
        if (options.markup == Markup::Markdown)
            text = commonMarkPlainText(text);
        // Blanks and line breaks as single blanks.
        std::string sentence;
        for (const char c : text) {
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\f';
            if (!blank || (!sentence.empty() && sentence.back() != ' '))
                sentence += blank ? ' ' : c;
        }
        sentence.resize(firstSentenceEnd(sentence));
        constexpr std::size_t Longest = 300;
        if (sentence.size() > Longest)
            sentence = sentence.substr(0, sentence.rfind(' ', Longest)) + "\u2026";
        while (!sentence.empty() && sentence.back() == ' ')
            sentence.pop_back();
        return sentence;
    }
    return {};
}

void appendPageHead(std::string &out, const FaqOutline &faq, const ExportOptions &options, std::string_view title)
{
    const std::string description = pageDescription(faq, options);
    if (!description.empty())
        appendMeta(out, "name", "description", description);
    if (!options.baseUrl.empty()) {
        out += "<link rel=\"canonical\" href=\"";
        appendHtmlEscaped(out, options.baseUrl);
        out += "\">\n";
        appendMeta(out, "property", "og:type", "website");
        appendMeta(out, "property", "og:title", title);
        if (!description.empty())
            appendMeta(out, "property", "og:description", description);
        appendMeta(out, "property", "og:url", options.baseUrl);
    }
    out += "<link rel=\"icon\" href=\"";
    out += Favicon;
    out += "\">\n";
    // Without script the filter box could not filter: it takes no room. With script it is there
    // from the first paint, so that nothing below it moves.
    if (options.filter == FilterBox::Shown) {
        out += "<noscript><style>#";
        out += FilterBoxId;
        out += "{display:none}</style></noscript>\n";
    }
    out += "<style>";
    out += Style;
    if (options.markup == Markup::Markdown && options.highlight == CodeHighlight::On)
        out += highlightStyle();
    out += "</style>\n";
    // The publisher's style after the built-in one, so that its rules win.
    if (!options.stylesheetText.empty()) {
        out += "<style>";
        appendStyleText(out, options.stylesheetText);
        out += "</style>\n";
    } else if (!options.stylesheet.empty()) {
        out += "<link rel=\"stylesheet\" href=\"";
        appendHtmlEscaped(out, encodedUrl(options.stylesheet));
        out += "\">\n";
    }
}

void appendFilterBox(std::string &out, const PageWords &words)
{
    out += "<div id=\"";
    out += FilterBoxId;
    out += "\" class=\"filter\" role=\"search\">\n<label for=\"filter_input\">";
    out += words.filterLabel;
    out += "</label>"
           "<input id=\"filter_input\" type=\"search\" autocomplete=\"off\">\n"
           "<p id=\"filter_count\" aria-live=\"polite\"></p>\n</div>\n";
}

std::string filterScript(const PageWords &words)
{
    std::string script(FilterScriptStart);
    if (!words.countBefore.empty()) {
        appendScriptString(script, words.countBefore);
        script += '+';
    }
    script += "shown+";
    appendScriptString(script, words.countOf);
    script += "+questions.length+(questions.length===1?";
    appendScriptString(script, words.countOne);
    script += ':';
    appendScriptString(script, words.countMany);
    script += ')';
    if (!words.countAfter.empty()) {
        script += '+';
        appendScriptString(script, words.countAfter);
    }
    script += FilterScriptEnd;
    return script;
}
