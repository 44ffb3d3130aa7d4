#!/usr/bin/env python3
"""What LibreOffice read of a document besides its text, from its flat ODF (.fodt) export, one fact a line:
the page of the first master page (size, margins, orientation), its headers and footers with their text, faces
and colours, each footnote and endnote (its mark and the text before it, its text) and the document's
information. Used by scripts/interop-document.sh and handy by hand:  document-summary.py FILE.fodt"""
import sys
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "dc": "http://purl.org/dc/elements/1.1/",
    "meta": "urn:oasis:names:tc:opendocument:xmlns:meta:1.0",
}


def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)


def text_of(element):
    """The element's text with its notes left out, spaces collapsed."""
    parts = []

    def walk(node):
        if node.tag == q("text:note"):
            return
        if node.tag == q("text:s"):
            parts.append(" ")
        elif node.tag in (q("text:tab"),):
            parts.append("\t")
        if node.text:
            parts.append(node.text)
        for child in node:
            walk(child)
            if child.tail:
                parts.append(child.tail)

    walk(element)
    return " ".join("".join(parts).split())


def centimetres(value):
    for unit, factor in (("cm", 1.0), ("mm", 0.1), ("in", 2.54), ("pt", 2.54 / 72)):
        if value.endswith(unit):
            return "%.2fcm" % (float(value[: -len(unit)]) * factor)
    return value


def main(path):
    root = ET.parse(path).getroot()
    facts = []
    styles = {}
    for style in root.iter(q("style:style")):
        styles[style.get(q("style:name"))] = style
    layouts = {layout.get(q("style:name")): layout for layout in root.iter(q("style:page-layout"))}
    masters = list(root.iter(q("style:master-page")))
    # The master page of the first paragraph, else the standard one.
    used = None
    body = root.find(q("office:body"))
    for paragraph in body.iter():
        name = styles.get(paragraph.get(q("text:style-name")))
        if name is not None and name.get(q("style:master-page-name")):
            used = name.get(q("style:master-page-name"))
            break
    master = next((m for m in masters if m.get(q("style:name")) == used), None) or (masters[0] if masters else None)
    if master is not None:
        layout = layouts.get(master.get(q("style:page-layout-name")))
        properties = layout.find(q("style:page-layout-properties")) if layout is not None else None
        if properties is not None:
            for attribute in ("fo:page-width", "fo:page-height", "fo:margin-left", "fo:margin-right",
                              "fo:margin-top", "fo:margin-bottom"):
                value = properties.get(q(attribute))
                if value:
                    facts.append("page %s %s" % (attribute.split(":")[1], centimetres(value)))
            facts.append("page orientation %s" % properties.get(q("style:print-orientation"), "portrait"))
        for kind in ("header", "header-first", "header-left", "footer", "footer-first", "footer-left"):
            element = master.find(q("style:" + kind))
            if element is None:
                continue
            facts.append("%s: %s" % (kind, text_of(element)))
            looks = []
            for span in element.iter(q("text:span")):
                style = styles.get(span.get(q("text:style-name")))
                properties = style.find(q("style:text-properties")) if style is not None else None
                if properties is None:
                    continue
                look = "%s %s" % (properties.get(q("style:font-name"), "-"), properties.get(q("fo:color"), "-"))
                if look not in looks:
                    looks.append(look)
            if looks:
                facts.append("%s looks: %s" % (kind, ", ".join(looks)))
            if any(True for _ in element.iter(q("text:page-number"))):
                facts.append("%s has a page number field" % kind)
    for note in body.iter(q("text:note")):
        citation = note.find(q("text:note-citation"))
        body_element = note.find(q("text:note-body"))
        facts.append("%s [%s]: %s" % (note.get(q("text:note-class")), citation.text if citation is not None else "",
                                      text_of(body_element) if body_element is not None else ""))
    meta = root.find(q("office:meta"))
    if meta is not None:
        for name in ("dc:title", "dc:subject", "meta:initial-creator", "meta:keyword", "dc:creator"):
            for element in meta.iter(q(name)):
                facts.append("%s: %s" % (name, element.text or ""))
    print("\n".join(facts))


if __name__ == "__main__":
    main(sys.argv[1])
