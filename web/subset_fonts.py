#!/usr/bin/env python3
"""Cuts the fonts the browser build packs down to the characters the game can draw.

    subset_fonts.py OUTDIR --texts FILE... --fonts FONT...

The characters are every printable ASCII one (numbers, names, anything typed), every character of
every string in the JSON files given (the term tables of every language, the catalogue's world
names), and every non-ASCII character of the source files given, written as it is or as a \\u / \\U escape
(texts the code draws itself). A
language added to assets/i18n is picked up by the next build. Each FONT is written to OUTDIR under
its own file name, without hinting (stb_truetype does not use it); OUTDIR holds nothing else.
"""
import argparse
import json
import os
import re
import sys

from fontTools import subset


ESCAPE = re.compile(r'\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})')  # a C++ universal character name


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_of(v)


def characters(files):
    wanted = {chr(c) for c in range(0x20, 0x7F)}
    for name in files:
        with open(name, encoding='utf-8') as f:
            text = f.read()
        if name.endswith('.json'):
            for s in strings_of(json.loads(text)):
                wanted.update(s)
        else:
            wanted.update(c for c in text if ord(c) > 0x7F)
            # The code writes its own glyphs (arrows, a tick, a star) as universal character names.
            wanted.update(chr(int(m.group(1) or m.group(2), 16)) for m in ESCAPE.finditer(text))
    # Arabic is drawn through its presentation forms (each letter in its joined shape).
    if any(0x0600 <= ord(c) <= 0x06FF for c in wanted):
        wanted.update(chr(c) for c in range(0xFB50, 0xFE00))
        wanted.update(chr(c) for c in range(0xFE70, 0xFF00))
    return {c for c in wanted if c.isprintable() or c == ' '}


def same_bytes(a, b):
    if not os.path.exists(a):
        return False
    with open(a, 'rb') as fa, open(b, 'rb') as fb:
        return fa.read() == fb.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('outdir')
    parser.add_argument('--texts', nargs='+', required=True)
    parser.add_argument('--fonts', nargs='+', required=True)
    args = parser.parse_args()
    wanted = characters(args.texts)
    os.makedirs(args.outdir, exist_ok=True)
    # The folder is packed whole: a font no longer listed must not stay in it.
    kept = {os.path.basename(f) for f in args.fonts}
    for name in os.listdir(args.outdir):
        if name not in kept:
            os.remove(os.path.join(args.outdir, name))
    options = subset.Options()
    options.hinting = False
    options.notdef_outline = True
    options.drop_tables += ['FFTM']  # a font editor's timestamps
    for font_file in args.fonts:
        font = subset.load_font(font_file, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=[ord(c) for c in wanted])
        subsetter.subset(font)
        out = os.path.join(args.outdir, os.path.basename(font_file))
        subset.save_font(font, out + '.part', options)
        # A font that comes out the same is left as it was, so the page is not packed again.
        if same_bytes(out, out + '.part'):
            os.remove(out + '.part')
        else:
            os.replace(out + '.part', out)
        print(f'{os.path.basename(font_file)}: {len(wanted)} characters, '
              f'{os.path.getsize(font_file)} -> {os.path.getsize(out)} bytes')
    return 0


if __name__ == '__main__':
    sys.exit(main())
