#!/usr/bin/env python3
# Writes the RTF fixtures of this folder from the tiny image files beside it (see SOURCES.md).
import pathlib

here = pathlib.Path(__file__).parent

def hexof(name):
    data = (here / name).read_bytes()
    return '\n'.join(data[i:i + 32].hex() for i in range(0, len(data), 32))

def document(body):
    return '{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n\\pard\\f0\\fs24 ' + body + '\\par\n}\n'

fixtures = {
    'png.rtf': 'Prima {\\pict\\pngblip\\picw3\\pich2\\picwgoal900\\pichgoal600\n' + hexof('tiny.png') + '} dopo',
    'jpeg.rtf': 'Prima {\\pict\\jpegblip\\picw3\\pich2\\picwgoal450\\pichgoal300\\picscalex200\\picscaley200\n'
                + hexof('tiny.jpg') + '} dopo',
    'dib.rtf': 'Prima {\\pict\\dibitmap0\\picw3\\pich2\\picwgoal900\\pichgoal600\n' + hexof('tiny.dib') + '} dopo',
    'wbitmap.rtf': 'Prima {\\pict\\wbitmap0\\picw3\\pich2\\picwgoal900\\pichgoal600\n' + hexof('tiny.bmp') + '} dopo',
    'wmf.rtf': 'Prima {\\pict\\wmetafile8\\picw1764\\pich882\\picwgoal1000\\pichgoal500\\piccropl100\\piccropr100\n'
               + hexof('tiny.wmf') + '} dopo',
    'emf.rtf': 'Prima {\\pict\\emfblip\\picw2000\\pich1000\\picscalex50\\picscaley50\n' + hexof('tiny.emf') + '} dopo',
    # As Word writes a picture: the EMF for readers that know shapes, a PNG of it for the others.
    'emf-png-pair.rtf': 'Prima {\\*\\shppict{\\pict\\emfblip\\picw2000\\pich1000\\picwgoal1134\\pichgoal567\n'
                        + hexof('tiny.emf') + '}}{\\nonshppict{\\pict\\pngblip\\picw3\\pich2\\picwgoal1134\\pichgoal567\n'
                        + hexof('tiny.png') + '}} dopo',
}

for name, body in fixtures.items():
    (here / name).write_text(document(body), newline='\r\n')

# \bin: the picture's bytes themselves, which may hold braces and backslashes.
png = (here / 'tiny.png').read_bytes()
(here / 'binary.rtf').write_bytes(document('Prima {\\pict\\pngblip\\picw3\\pich2\\bin%d @} dopo' % len(png))
                                  .encode('ascii').replace(b'@', png, 1))
