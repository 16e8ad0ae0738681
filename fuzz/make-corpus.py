#!/usr/bin/env python3
"""Writes the fuzz targets' starting inputs into fuzz/corpus/<target>/.

    fuzz/make-corpus.py BUILD/bin

BUILD/bin holds the ordinary build's programs: `tesk` turns the HTML seeds into our own
dialect and into packages, and `make-legacy-seeds` writes the legacy documents. Every seed is
small and made here, so the corpus can be made again from nothing.
"""
import io
import pathlib
import random
import subprocess
import sys
import tempfile
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"

DOT_PNG = bytes.fromhex(
    "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4"
    "890000000d49444154789c63f8cfc0f01f0005000101ff89993d1d0000000049"
    "454e44ae426082")
DOT_PNG_BASE64 = ("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/"
                  "iZk9HQAAAABJRU5ErkJggg==")

HTML_SEEDS = {
    "headings-lists.html": """<!DOCTYPE html><html><head><meta charset="utf-8"><title>Lists</title></head>
<body><h1>Title</h1><h2>Sub</h2><p>Some <b>bold</b>, <i>italic</i>, <u>under</u> and <s>struck</s> text.</p>
<ul><li>one</li><li>two<ol start="3" type="i"><li>inner</li></ol></li></ul>
<dl><dt>term</dt><dd>definition</dd></dl><pre>  pre  formatted
line</pre><blockquote>quoted<br>line</blockquote><hr></body></html>""",
    "tables.html": """<html><body><table border="1" style="width:12cm">
<tr><th colspan="2">head</th></tr><tr><td rowspan="2" style="width:3cm">a</td><td>b</td></tr>
<tr><td><table><tr><td>nested</td></tr></table></td></tr></table>
<table><caption>c</caption><thead><tr><td>x</td></tr></thead><tbody></tbody></table></body></html>""",
    "styles.html": """<html><head><style>
@page { size: 21cm 29.7cm; margin: 2cm 1.5cm }
body { font-family: serif; font-size: 11pt }
p.note { color: #336699; margin: 1em 0 0.5em 2em; border: 1pt solid red; padding: 3pt }
#key { background-color: yellow } div p { text-indent: -1cm; line-height: 150% }
span.big { font-size: 2em; text-transform: uppercase; letter-spacing: 1pt }
</style></head><body><p class="note">Note <span class="big">big</span></p>
<div><p id="key" style="text-align:justify;direction:rtl">\u05e9\u05dc\u05d5\u05dd key</p></div>
<p style="page-break-before:always;background:url(data:image/png;base64,%s) repeat-x">page two</p>
</body></html>""".replace("%s", DOT_PNG_BASE64),
    "links-pictures.html": """<html><body><p><a href="http://example.com/a?b=c">link</a>
<a href="javascript:alert(1)">script</a> <a name="mark">mark</a>
<img src="data:image/png;base64,%s" width="20" height="10" alt="dot" style="border:1px solid">
<img src="missing.png" alt="gone"><script>var x;</script><unknown>kept</unknown></p></body></html>""".replace("%s", DOT_PNG_BASE64),
    "charset-latin1.html": b"""<html><head><meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">
</head><body><p>caf\xe9 na\xefve \xa9</p></body></html>""",
    "utf16.html": "\ufeff<p>sixteen \u00e9 \U0001F600</p>".encode("utf-16-le"),
    "fragment.html": """<b>bold<i>both</b>italic</i><p>para<td>stray cell""",
    "entities.html": """<p>&amp; &lt; &gt; &quot; &#233; &#x1F600; &nbsp; &unknown; &#0; &#xD800;</p>
<p style="white-space:pre">a    b\ttab</p><p>soft&shy;hyphen</p>""",
}

RTF_SEEDS = {
    "plain.rtf": r"{\rtf1\ansi Hello \b bold\b0  and \i italic\i0  and \ul under\ulnone .\par Second line\line break\tab tab\par}",
    "tables-fonts.rtf": r"{\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}{\f1 Arial;}}{\colortbl;\red255\green0\blue0;}"
                        r"\f1\cf1 red arial\par\trowd\cellx1000\cellx2000 a\cell b\cell\row}",
    "unicode.rtf": r"{\rtf1\ansi\uc1 caf\'e9 \u233? \u-10179?\u-8704? {\*\ignored dest}{\pict\pngblip 89504e47}\par}",
    "nested.rtf": r"{\rtf1{\b{\i{\ul deep}}}\plain plain \b0\i0 end\par}",
}

ATTRIBUTE_SEEDS = {
    "document.txt": 'd title="Attributes"&userUnit="pt"&pageMargin=54&backgroundColor=16776693&headerAndFooterAutoFit=1\n'
                    'd pageWidth="10cm"&pageHeight=400&columnCount=2\n',
    "paragraph.txt": "p0 fontSize=20&fontBold=1&textAlign=2&color=2046559&marginBottom=10&borderStyleBottom=1\n"
                     'p1 marginLeft=36&padding=8&borderStyle=4&borderWidth=3&borderColor=2250154&borderRadius=8\n'
                     'p0 lineHeight="200%"&textIndent=-24&direction=1&fontFamily="DejaVu Sans"\n'
                     "p1 marginLeft\n",
    "tabs-lists.txt": 'p0 tabs=[{"offset":72,"type":0,"leading":""},{"offset":216,"type":2,"leading":"."}]\n'
                      "p1 listStyleType=17&listStartNumber=4\n"
                      'p2 listStyleType=10&listStyleImageURL="diamond.png"&listStyleImageHeight=10\n',
    "range-characters.txt": "r0 fontBold=1&fontItalic=1&color=13369344&fontSize=18\n"
                            'r3 textDecoration="underline"&fontFamily="Arial"&backgroundColor=65280\n'
                            "r40 verticalAlign=4&textTransform=1\n",
    "table-cells.txt": 't0 width="8cm"&borderStyle=1&borderWidth=2&tableAlign=2\n'
                       "w1 height=40&verticalAlign=3\nc0 backgroundColor=15266047&paddingLeft=6&width=100\n",
    "picture-style.txt": 'i0 width="2cm"&height=30&backgroundImageURL="dots.png"&anchorLayout=1\n'
                         "s1 color=255&marginTop=12\ns0 fontSize=14\nk0 fontBold=1\n",
    "formats.txt": 'd dateModified="2020-01-02T03:04:05Z"&unknownName=1\np0 marginLeftOutside="1in"\n',
}


def write(folder, name, content):
    path = CORPUS / folder / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(content if isinstance(content, bytes) else content.encode("utf-8"))


def tesk_convert(tesk, source_text, suffix):
    with tempfile.TemporaryDirectory() as folder:
        source = pathlib.Path(folder) / "in.html"
        source.write_bytes(source_text if isinstance(source_text, bytes) else source_text.encode("utf-8"))
        target = pathlib.Path(folder) / ("out" + suffix)
        subprocess.run([str(tesk), "convert", str(source), str(target)], check=True)
        return target.read_bytes()


def stored_package(html):
    """A package whose entries are stored, not compressed, so that mutations reach the HTML."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        archive.writestr("Doc.html", html)
        archive.writestr("pictures/dot.png", DOT_PNG)
    return buffer.getvalue()


def view_events(seed, count):
    generator = random.Random(seed)
    return bytes(generator.randrange(256) for _ in range(count))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bin_folder = pathlib.Path(sys.argv[1])
    tesk = bin_folder / "tesk"

    for name, text in HTML_SEEDS.items():
        write("html_import_fuzzer", name, text)
    for name in ("styles.html", "tables.html"):
        write("html_import_fuzzer", "dialect-" + name, tesk_convert(tesk, HTML_SEEDS[name], ".html"))

    for name in ("headings-lists.html", "links-pictures.html"):
        write("package_fuzzer", name.replace(".html", ".tesk"), tesk_convert(tesk, HTML_SEEDS[name], ".tesk"))
    dialect = tesk_convert(tesk, HTML_SEEDS["styles.html"], ".html").decode("utf-8")
    write("package_fuzzer", "stored.tesk",
          stored_package(dialect.replace("</body>", '<p><img src="pictures/dot.png" alt="dot"></p></body>')))

    legacy = CORPUS / "legacy_import_fuzzer"
    legacy.mkdir(parents=True, exist_ok=True)
    subprocess.run([str(bin_folder / "make-legacy-seeds"), str(legacy)], check=True)

    for name, text in RTF_SEEDS.items():
        write("rtf_paste_fuzzer", name, text)
    for name, text in ATTRIBUTE_SEEDS.items():
        write("attribute_values_fuzzer", name, text)

    # View events: the first byte of each event picks it (its value modulo the number of kinds,
    # in the fuzzer's order), the bytes after it say how. Typing, keys, clicks and drags, the
    # clipboard, undo and redo, in turn, then at random.
    write("view_events_fuzzer", "typing-undo.bin", bytes([0, 1, 0, 3, 0, 4, 1, 8, 8, 0, 9, 9, 1, 10]))
    write("view_events_fuzzer", "clipboard.bin",
          bytes([11, 5, 6, 15, 2, 7, 0, 7, 1, 8, 8, 9, 12, 3, 40, 60, 120, 200, 0]))
    for seed in range(3):
        write("view_events_fuzzer", "random-%d.bin" % seed, view_events(seed, 600))


if __name__ == "__main__":
    main()
