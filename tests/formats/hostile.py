#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes FAQ files made to break an exporter: every control character, markup of HTML and
of Markdown at every place in a line, odd structures, both encodings. The same seed always
gives the same files.

    hostile.py FOLDER COUNT"""
import os
import random
import sys

SEPARATOR = '-' * 80
PIECES = [
    '<', '>', '&', '"', "'", '&amp;', '&#0;', '&#x85;', ']]>', '</script>', '<!--', '-->', '<div>', '</p>',
    '*', '**', '_', '__', '`', '```', '~~~', '\\', '\\\\', '[x](y)', '![i](j)', '<http://x.y>', '#', '##',
    '1.', '2)', '-', '+', '>', '=', '===', '---', '|', '    ', '\t', ' ', '  ', '\f', '\v',
    'http://nobrex.net/a?b=1&c=2#d', 'https://nobrex.net/(paren)', 'www.nobrex.net.', 'x@nobrex.net',
    'http://', 'http://-bad-.net', 'https://nobrex.net/%zz#a#b', 'mailto:', '@', 'a@b',
    '\u00e9', '\u00df', '\u20ac', '\u201c', '\u2014', '\u05e9', '\u0645', '\u200f', '\u202e', '\u2066',
    '\u200b', '\u3000', '\u4fdd', '\U0001F600', '\u00a0', '\ufeff', '\ufffe', '\uffff', '\U0010FFFF',
    'word', 'Question', 'Q3:', '12)', '(4)', '1.2', 'FAQ',
] + [chr(c) for c in range(1, 32) if c not in (10, 13)] + ['\x7f'] + [chr(c) for c in range(0x80, 0xa0)]


def line(rng, words=6):
    return ''.join(rng.choice(PIECES) + rng.choice(['', ' ', ' ']) for _ in range(rng.randint(0, words)))


def document(rng):
    lines = [line(rng, 4) if rng.random() < 0.8 else SEPARATOR]
    lines += [line(rng) for _ in range(rng.randint(0, 3))]
    for _ in range(rng.randint(0, 12)):
        lines.append(SEPARATOR)
        shape = rng.random()
        if shape < 0.05:
            continue  # two separators in a row
        if shape < 0.12:
            # A section heading, now and then with an empty answer.
            lines += ['# ' + line(rng, 3)] + rng.choice([[], ['---'], ['---', '']])
            continue
        question = [line(rng, 5) for _ in range(rng.choice([0, 1, 1, 1, 2]))]
        if rng.random() < 0.15 and len(lines) > 3:
            question = ['Duplicate question?']
        lines += question
        if rng.random() < 0.9:
            lines.append('---')
        lines += [rng.choice(['', line(rng, 8), '    ' + line(rng), line(rng, 12)]) for _ in range(rng.randint(0, 8))]
    return lines


def main(folder, count):
    rng = random.Random(19)
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        lines = document(rng)
        if n % 3 == 2:
            # Windows-1252: every character it has, the rest as "?".
            text = '\r\n'.join(lines).replace('\r\n', '\n').replace('\n', '\r\n')
            data = text.encode('cp1252', errors='replace') + b'\r\n\x81\x8d\x8f\x90\x9d'
        else:
            data = '\r\n'.join(lines).encode('utf-8', errors='surrogatepass')
        with open(os.path.join(folder, f'hostile-{n:02}.txt'), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv[1], int(sys.argv[2]))
