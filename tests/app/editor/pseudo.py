#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes a pseudo-translation of a .ts file: every text accented, about 40 % longer and
bracketed in ⟦ ⟧, with its accelerator, placeholders (%1, %n, %L1) and line breaks kept."""
import re
import sys
import xml.etree.ElementTree as ET

ACCENTS = str.maketrans('aceinouyACEINOUY', 'áçéîñöüýÅÇÉÎÑÖÜÝ')
KEPT = re.compile(r'(&&|&.|%L?\d|%n|\n)')


def pseudo(text):
    pieces = KEPT.split(text)
    out = ''.join(p if KEPT.fullmatch(p) else p.translate(ACCENTS) for p in pieces)
    return '⟦' + out + '·' * max(1, round(len(text) * 0.4)) + '⟧'


def main(source, target):
    tree = ET.parse(source)
    tree.getroot().set('language', 'en')
    for message in tree.getroot().iter('message'):
        text = message.find('source').text or ''
        translation = message.find('translation')
        for child in list(translation):
            translation.remove(child)
        translation.attrib.pop('type', None)
        if message.get('numerus') == 'yes':
            translation.text = None
            for _ in range(2):
                ET.SubElement(translation, 'numerusform').text = pseudo(text)
        else:
            translation.text = pseudo(text)
    tree.write(target, encoding='utf-8', xml_declaration=True)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
