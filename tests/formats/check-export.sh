#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what nobrex-export publishes with the tools that readers' software would use, on the
# FAQ files in fixtures/ and on generated hostile ones:
#   - every page passes the Nu HTML checker with no error and no warning;
#   - in headless Chromium, axe-core finds no WCAG 2.2 A or AA violation, and every contents
#     link, alias and removed anchor leads to what it should (web/check-pages.mjs);
#   - cmark reads every Markdown file back to the text of each question and answer;
#   - through rewording, renumbering, reordering, removing and adding questions with
#     --anchors, every anchor of an earlier page is still an id of the later ones;
#   - the same input gives the same bytes;
#   - pages with --changes and --dates pass the same checks, cmark reads their Markdown, and
#     --changes-only prints the list and leaves the anchors file alone;
#   - pages with every option (folded answers, FAQPage data, a filter box, an address, a
#     style sheet, a description, answers in CommonMark) pass the same checks, and typing
#     into the filter box leaves the questions that hold what was typed;
#   - pages in German, French and Spanish pass the same checks, their filter box counting in
#     their language;
#   - the Atom feed is well-formed and the same every run, and the sitemap passes
#     sitemaps.org's schema;
#   - a page of 2,000 questions in 40 sections with a filter box does not move while it loads.
#   check-export.sh EXPORTER WORK_FOLDER
set -euo pipefail

exporter=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)

# The npm tools, from the committed lock file, installed again only when it changes.
web=$work/web
if ! cmp -s "$here/web/package-lock.json" "$web/package-lock.json" || [ ! -d "$web/node_modules" ]; then
    rm -rf "$web"
    mkdir -p "$web"
    cp "$here/web/package.json" "$here/web/package-lock.json" "$web/"
    (cd "$web" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
cp "$here/web/check-pages.mjs" "$web/"

pages=$work/pages
rm -rf "$pages"
mkdir -p "$pages"
python3 "$here/hostile.py" "$pages" 12
cp "$here"/fixtures/*.txt "$pages/"
# The manual is a FAQ document of its own.
cp "$here/../../resources/Manual.txt" "$pages/manual.txt"
# Every one of GitHub's extensions, footnotes numbered alike in two answers, and code in
# languages the highlighter knows and one it does not.
python3 - "$pages" <<'EOF'
import sys
S = '-' * 80
blocks = [('Which tools does it need?',
           '| Tool | Version | Needed |\n|:-----|--------:|:------:|\n| Qt | 6.4 | yes |\n| cmark-gfm | 0.29 | ~~no~~ yes |\n\n'
           '- [x] install it\n- [ ] read www.nobrex.net and https://nobrex.net/faq, or write to help@nobrex.net\n\n'
           'See the notes[^1].\n\n[^1]: They are short.'),
          ('How does the code look?',
           '```cpp\n#include <string>\n// a comment\nint main() { return std::string("x").size() > 0 ? 1 : 0; }\n```\n\n'
           '```python\ndef f(n):\n    """Doc."""\n    return n * 2  # twice\n```\n\n```nosuchlanguage\na < b\n```\n\n'
           'Also a note[^1].\n\n[^1]: The same number, another answer.')]
lines = ['Answers in GitHub-flavoured Markdown']
for q, a in blocks:
    lines += [S, q, '---'] + a.split('\n')
open(f'{sys.argv[1]}/gfm-faq.txt', 'w', newline='').write('\r\n'.join(lines) + '\r\n')
EOF

failures=0
fail() {
    echo "check-export: $*" >&2
    failures=$((failures + 1))
}

html=()
markdown=()
# Raw HTML kept only where its author wrote valid HTML.
"$exporter" --markup markdown --allow-html --collapsed "$here/fixtures/commonmark-faq.txt" -o "$pages/commonmark-allowed.html"
html+=("$pages/commonmark-allowed.html")
for faq in "$pages"/*.txt; do
    name=${faq%.txt}
    "$exporter" "$faq" -o "$name.html"
    "$exporter" --collapsed --schema --lang de-CH --filter --base-url "https://nobrex.net/faq/$(basename "$name").html" \
        --css style.css --description 'A <FAQ> & "more"' "$faq" -o "$name-collapsed.html"
    "$exporter" "$faq" -o "$name.md"
    html+=("$name.html" "$name-collapsed.html")
    markdown+=("$faq" "$name.md")
    # Questions and answers read as CommonMark, with and without their raw HTML.
    "$exporter" --markup markdown --schema --filter --css "$here/web/publisher.css" --inline-css "$faq" \
        -o "$name-commonmark.html"
    html+=("$name-commonmark.html")
    "$exporter" -f markdown "$faq" | cmp -s - "$name.md" || fail "$faq: two exports differ"
    "$exporter" --markup markdown --schema --filter --css "$here/web/publisher.css" --inline-css "$faq" |
        cmp -s - "$name-commonmark.html" || fail "$faq: two CommonMark exports differ"
done

# The page's own words in French and Spanish, the filter box's count among them.
"$exporter" --lang fr --filter "$pages/sections-faq.txt" -o "$pages/sections-faq-fr.html"
"$exporter" --lang es-MX --filter --collapsed --schema "$pages/cafe-faq-cp1252.txt" -o "$pages/cafe-faq-cp1252-es.html"
html+=("$pages/sections-faq-fr.html" "$pages/cafe-faq-cp1252-es.html")

# One FAQ edited version after version, published each time with its manifest.
python3 - "$pages" <<'EOF'
import sys
S = '-' * 80
folder = sys.argv[1]
def faq(blocks):
    lines = ['Anchors through the versions']
    for q, a in blocks:
        lines += [S, q, '---', a]
    return '\r\n'.join(lines) + '\r\n'
v1 = [('1. How do I install it?', 'With apt.'),
      ('2. How do I remove it?', 'With apt too.'),
      ('3. Where are the settings kept?', 'Nowhere: there are none.'),
      ('4. Who wrote it?', 'Its developers.'),
      ('5. Is it free?', 'Yes.')]
# Reworded (same answer), renumbered, moved, one answer changed, one removed, one added.
v2 = [('1. Who wrote this program?', 'Its developers.'),
      ('2. How can I install it?', 'With apt.'),
      ('3. Where are the settings kept?', 'There are no settings.'),
      ('4. Is it free?', 'Yes, and open.'),
      ('5. Does it run on phones?', 'No.')]
# The removed question is back, and a new question takes the words of an old one.
v3 = v2 + [('6. How do I remove it?', 'With apt too.'), ('7. Is it free of charge?', 'It costs nothing.')]
for n, blocks in enumerate([v1, v2, v3], 1):
    open(f'{folder}/versions-{n}.faq', 'w', newline='').write(faq(blocks))
EOF
ids() {
    grep -o ' id="[^"]*"' "$1" | sed 's/ id="\(.*\)"/\1/' | sort -u
}
manifest=$pages/anchors.txt
for n in 1 2 3; do
    "$exporter" --anchors "$manifest" "$pages/versions-$n.faq" -o "$pages/versions-$n.html"
    "$exporter" --collapsed --anchors "$manifest" "$pages/versions-$n.faq" -o "$pages/versions-$n-collapsed.html"
    html+=("$pages/versions-$n.html" "$pages/versions-$n-collapsed.html")
done
for n in 2 3; do
    lost=$(comm -23 <(ids "$pages/versions-1.html") <(ids "$pages/versions-$n.html"))
    [ -z "$lost" ] || fail "version $n lost anchors of version 1: $lost"
done
lost=$(comm -23 <(ids "$pages/versions-2.html") <(ids "$pages/versions-3.html"))
[ -z "$lost" ] || fail "version 3 lost anchors of version 2: $lost"
grep -q 'id="how-do-i-remove-it"' <(sed -n '/<section>/,$p' "$pages/versions-3.html") ||
    fail "the question removed and added again did not get its anchor back"

# What changed, on fixed days: the page with "What's new" and each question's last change,
# its Markdown read by cmark, and the list for release notes, which writes nothing else.
changes=$pages/changes.txt
for n in 1 2 3; do
    for format in html md; do
        SOURCE_DATE_EPOCH=$((1767225600 + n * 86400)) "$exporter" --changes --dates --anchors "$changes.$format" \
            "$pages/versions-$n.faq" -o "$pages/changes-$n.$format"
    done
    SOURCE_DATE_EPOCH=$((1767225600 + n * 86400)) "$exporter" --changes --dates --collapsed --schema \
        --anchors "$changes" "$pages/versions-$n.faq" -o "$pages/changes-$n-collapsed.html"
    html+=("$pages/changes-$n.html" "$pages/changes-$n-collapsed.html")
    cmark "$pages/changes-$n.md" | grep -q "<h2>What's new</h2>" || fail "changes-$n.md: cmark reads no What's new heading"
done
grep -q "Added: <a href=\"#does-it-run-on-phones\">" "$pages/changes-2.html" ||
    fail "changes-2.html does not list the question added"
# Publishing again on the same day keeps the list: here in French.
cp "$changes" "$changes.fr"
SOURCE_DATE_EPOCH=$((1767225600 + 3 * 86400)) "$exporter" --lang fr --changes --dates --anchors "$changes.fr" \
    "$pages/versions-3.faq" -o "$pages/changes-3-fr.html"
html+=("$pages/changes-3-fr.html")
# The filter box beside "What's new", which holds no question.
SOURCE_DATE_EPOCH=$((1767225600 + 3 * 86400)) "$exporter" --changes --filter --anchors "$changes.fr" \
    "$pages/versions-3.faq" -o "$pages/changes-3-filter.html"
html+=("$pages/changes-3-filter.html")
grep -q $'Ajout\xc3\xa9e\xc2\xa0: <a href="#how-do-i-remove-it">' "$pages/changes-3-fr.html" ||
    fail "changes-3-fr.html does not list the question added in French"
before=$(sha256sum "$changes")
notes=$(SOURCE_DATE_EPOCH=1767571200 "$exporter" --changes-only --anchors "$changes" "$pages/versions-3.faq")
[ "$(sha256sum "$changes")" = "$before" ] || fail "--changes-only changed the anchors file"
grep -q "^  Added: How do I remove it?" <<<"$notes" || fail "--changes-only does not list the question added: $notes"

# The feed and the sitemap of the last version: the feed well-formed XML that lists each day
# with links to the page, the sitemap valid against sitemaps.org's schema (from the npm
# package sitemap); both the same bytes run after run.
for run in 1 2; do
    cp "$changes" "$changes.feed"
    SOURCE_DATE_EPOCH=1767571200 "$exporter" --anchors "$changes.feed" --base-url "https://nobrex.net/faq.html?from=feed" \
        --feed "$pages/news-$run.atom" --sitemap "$pages/sitemap-$run.xml" "$pages/versions-3.faq" -o /dev/null
done
cmp -s "$pages/news-1.atom" "$pages/news-2.atom" || fail "two feeds differ"
cmp -s "$pages/sitemap-1.xml" "$pages/sitemap-2.xml" || fail "two sitemaps differ"
xmllint --noout "$pages/news-1.atom" || fail "news-1.atom is not well-formed XML"
[ "$(grep -c '<entry>' "$pages/news-1.atom")" -eq 2 ] || fail "news-1.atom does not hold an entry for each day of changes"
grep -q '<li>Added: <a href="https://nobrex.net/faq.html#' "$pages/news-1.atom" ||
    fail "news-1.atom does not link the question added"
xmllint --noout --schema "$web/node_modules/sitemap/schema/sitemap.xsd" "$pages/sitemap-1.xml" ||
    fail "sitemap-1.xml is not a valid sitemap"

# The Nu checker, once for every page; any line it prints is an error or a warning.
vnu_output=$(java -jar "$web/node_modules/vnu-jar/build/dist/vnu.jar" --format gnu "${html[@]}" 2>&1) || true
if [ -n "$vnu_output" ]; then
    echo "$vnu_output" >&2
    fail "the Nu HTML checker reports $(wc -l <<<"$vnu_output") errors or warnings"
fi

# A large FAQ, where a browser paints the page before it reaches the end.
python3 - "$pages/large.txt" <<'EOF'
import sys
S = '-' * 80
lines = ['A large FAQ']
for section in range(1, 41):
    lines += [S, f'# Section {section}']
    for n in range(1, 51):
        lines += [S, f'Question {n} of section {section}?', '---', 'Words of its answer. ' * 20]
open(sys.argv[1], 'w', newline='').write('\r\n'.join(lines) + '\r\n')
EOF
"$exporter" --filter "$pages/large.txt" -o "$pages/large.html"

node "$web/check-pages.mjs" "${html[@]}" --load-only "$pages/large.html" || fail "pages fail in the browser"
python3 "$here/roundtrip.py" "${markdown[@]}" || fail "Markdown does not read back as the FAQ's text"

echo "check-export: ${#html[@]} pages, $((${#markdown[@]} / 2)) Markdown files, $failures failures"
[ "$failures" -eq 0 ]
