#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads each exported Markdown file back with cmark and compares, question by question, the
text a CommonMark reader gets with the FAQ file it came from, read here on its own terms.

    roundtrip.py FAQFILE MARKDOWN [FAQFILE MARKDOWN]...

Every line that is not blank must come back with every character, blanks at either end
included, and wherever blank lines separate two lines the reader must see a break between
them. How many blank lines there are is not text, and a reader may see a break where lines
kept as they are meet a paragraph."""
import html.parser
import subprocess
import sys

SEPARATOR = '-' * 80
RESERVED = {'\u2028', '\u2029', '\ufdd0', '\ufdd1', '\ufffc'}


def read_faq(path):
    data = open(path, 'rb').read()
    data = data.split(b'\0')[0]
    try:
        text = data.decode('utf-8')
        if any(c in RESERVED for c in text):
            raise UnicodeError
    except UnicodeError:
        # Windows-1252, with its five undefined bytes as the C1 controls of the same value.
        text = ''.join(bytes([b]).decode('cp1252', errors='strict') if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)
                       else chr(b) for b in data)
    lines = text.replace('\r\n', '\n').replace('\r', '\n').split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    seps = [i for i, line in enumerate(lines) if line == SEPARATOR]
    blocks = []
    for k, s in enumerate(seps):
        end = seps[k + 1] if k + 1 < len(seps) else len(lines)
        body = lines[s + 1:end]
        d = body.index('---') if '---' in body else len(body)
        question, answer = body[:d], body[d + 1:]
        # A section heading: one line "# Name", empty lines and its "---" aside, read back as
        # its name.
        named = [line for line in body if line != '']
        if named and named[0].startswith('# ') and named[0][2:].strip(' \t') and named[1:] in ([], ['---']):
            question, answer = [named[0][2:].strip(' \t')], []
        blocks.append(('\n'.join(question), answer))
    return blocks


def paragraphs(lines):
    """The lines that are not blank, and the numbers of those that follow a blank line."""
    text = []
    breaks = set()
    for line in lines:
        if line.strip(' \t\f') == '':
            if text:
                breaks.add(len(text))
        else:
            text.append(line)
    return text, {b for b in breaks if b < len(text)}


class Sections(html.parser.HTMLParser):
    """The h2 and h3 sections of cmark's HTML: the heading's text, with <br> as a line break,
    and the text of the blocks that follow it."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.sections = []
        self.in_heading = False
        self.block = None

    def handle_starttag(self, tag, attrs):
        if tag in ('h2', 'h3'):
            self.in_heading = True
            self.sections.append(['', []])
        elif tag == 'br' and self.in_heading:
            self.sections[-1][0] += '\n'
        elif tag in ('p', 'pre') and self.sections and not self.in_heading:
            if self.block is None:
                self.block = ''

    def handle_endtag(self, tag):
        if tag in ('h2', 'h3'):
            self.in_heading = False
        elif tag in ('p', 'pre') and self.block is not None:
            text = self.block[:-1] if tag == 'pre' and self.block.endswith('\n') else self.block
            self.sections[-1][1].extend(text.split('\n') + [''])
            self.block = None

    def handle_data(self, data):
        if self.in_heading:
            self.sections[-1][0] += data
        elif self.block is not None:
            self.block += data


def main(args):
    failures = 0
    for faq, markdown in zip(args[0::2], args[1::2]):
        rendered = subprocess.run(['cmark', '--unsafe', markdown], check=True, capture_output=True).stdout
        parser = Sections()
        parser.feed(rendered.decode('utf-8'))
        expected = read_faq(faq)
        if len(parser.sections) != len(expected):
            print(f'{markdown}: {len(parser.sections)} questions read back, {len(expected)} in {faq}')
            failures += 1
            continue
        for k, ((question, answer), (got_question, got_answer)) in enumerate(zip(expected, parser.sections), 1):
            if got_question != question:
                print(f'{markdown}: question {k}: {got_question!r} read back, {question!r} written')
                failures += 1
            got_text, got_breaks = paragraphs(got_answer)
            text, breaks = paragraphs(answer)
            if got_text != text or not breaks <= got_breaks:
                print(f'{markdown}: answer {k}: {got_answer!r} read back, {answer!r} written')
                failures += 1
    print(f'roundtrip: {len(args) // 2} files, {failures} failures')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
