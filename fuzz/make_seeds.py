#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora: small valid inputs of every kind each
reader is given. Run from anywhere; the files land in fuzz/corpus/<fuzzer>/.

bitmap_file:      bitmaps of 1, 4, 8, 16 (5-5-5 and 5-6-5), 24 and 32 bits,
                  bottom-up and top-down, with the OS/2 core header and the
                  larger info headers
wave:             PCM of 8, 16 and 32 bits, float, A-law, mu-law, IMA and
                  Microsoft ADPCM, mono and stereo
dialog_template,
menu_template:    the program's own templates, out of its compiled resources
                  (fuzz/corpus/resources/quorbel.res), and a few more
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(fuzzer, name, data):
    folder = os.path.join(CORPUS, fuzzer)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Bitmaps ---------------------------------------------------------------------

def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def pixel_rows(width, height, bits, colors=None):
    """Rows of a small pattern, each padded to a multiple of four bytes; the
    indices of indexed formats stay within the colour table."""
    rows = b""
    for y in range(height):
        row = bytearray()
        if bits < 8:
            per_byte = 8 // bits
            for x0 in range(0, width, per_byte):
                byte = 0
                for i in range(per_byte):
                    x = x0 + i
                    value = (x + y) % (1 << bits) if x < width else 0
                    byte |= value << (8 - bits * (i + 1))
                row.append(byte)
        else:
            for x in range(width):
                value = (x * 37 + y * 91) & ((1 << bits) - 1)
                if bits == 8 and colors:
                    value %= colors
                row += value.to_bytes(bits // 8, "little")
        row += b"\0" * (stride(width, bits) - len(row))
        rows += bytes(row)
    return rows


def palette(count, entry=4):
    out = b""
    for i in range(count):
        level = i * 255 // max(count - 1, 1)
        out += bytes([level, 255 - level, (level * 3) & 255]) + (b"\0" if entry == 4 else b"")
    return out


def bmp(width, height, bits, header=40, masks=None, colors=None, top_down=False):
    table = b""
    if bits <= 8:
        table = palette(colors or (1 << bits), 3 if header == 12 else 4)
    compression = 3 if masks else 0
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, -height if top_down else height, 1,
                           bits, compression, stride(width, bits) * height, 2835, 2835,
                           colors or 0, 0)
        if header >= 52:
            info += struct.pack("<III", *masks) if masks else b"\0" * 12
        if header >= 56:
            info += b"\0" * 4
        info += b"\0" * (header - len(info))
    extra = struct.pack("<III", *masks) if masks and header == 40 else b""
    offset = 14 + len(info) + len(extra) + len(table)
    pixels = pixel_rows(width, height, bits, colors)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + extra + table + pixels


def bitmaps():
    write("bitmap_file", "bits1.bmp", bmp(13, 3, 1))
    write("bitmap_file", "bits4.bmp", bmp(7, 3, 4))
    write("bitmap_file", "bits8.bmp", bmp(5, 4, 8, colors=16))
    write("bitmap_file", "bits16_555.bmp", bmp(5, 3, 16))
    write("bitmap_file", "bits16_565.bmp", bmp(5, 3, 16, masks=(0xF800, 0x07E0, 0x001F)))
    write("bitmap_file", "bits24.bmp", bmp(5, 3, 24))
    write("bitmap_file", "bits24_top_down.bmp", bmp(3, 5, 24, top_down=True))
    write("bitmap_file", "bits32.bmp", bmp(4, 3, 32))
    write("bitmap_file", "bits32_v5_masks.bmp",
          bmp(3, 2, 32, header=124, masks=(0xFF0000, 0x00FF00, 0x0000FF)))
    write("bitmap_file", "core_bits8.bmp", bmp(4, 2, 8, header=12))


# Waves -----------------------------------------------------------------------

def riff(fmt, data, fact=None):
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt
    if fact is not None:
        chunks += b"fact" + struct.pack("<II", 4, fact)
    chunks += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


def pcm_fmt(tag, channels, rate, bits, extra=None):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    return fmt + (struct.pack("<H", len(extra)) + extra if extra is not None else b"")


def ramp(frames, channels, bits):
    out = b""
    for i in range(frames * channels):
        if bits == 8:
            out += bytes([(i * 7) & 255])
        else:
            value = ((i * 2654435761) >> 7) & ((1 << bits) - 1)
            out += value.to_bytes(bits // 8, "little")
    return out


def waves():
    write("wave", "pcm8_mono_11025.wav", riff(pcm_fmt(1, 1, 11025, 8), ramp(40, 1, 8)))
    write("wave", "pcm16_mono_44100.wav", riff(pcm_fmt(1, 1, 44100, 16), ramp(40, 1, 16)))
    write("wave", "pcm16_stereo_22050.wav", riff(pcm_fmt(1, 2, 22050, 16), ramp(30, 2, 16)))
    write("wave", "pcm32_mono_8000.wav", riff(pcm_fmt(1, 1, 8000, 32), ramp(20, 1, 32)))
    floats = b"".join(struct.pack("<f", (i % 9 - 4) / 4.0) for i in range(24))
    write("wave", "float32_stereo_48000.wav", riff(pcm_fmt(3, 2, 48000, 32, b""), floats, 12))
    write("wave", "alaw_mono_8000.wav", riff(pcm_fmt(6, 1, 8000, 8, b""), ramp(32, 1, 8), 32))
    write("wave", "mulaw_mono_8000.wav", riff(pcm_fmt(7, 1, 8000, 8, b""), ramp(32, 1, 8), 32))

    # IMA ADPCM, one channel, blocks of 36 bytes: a 4-byte header (first
    # sample, step index) and 32 bytes of 4-bit codes, 65 samples a block.
    align, per_block = 36, 65
    fmt = struct.pack("<HHIIHH", 0x11, 1, 8000, 8000 * align // per_block, align, 4)
    fmt += struct.pack("<HH", 2, per_block)
    blocks = b""
    for b in range(2):
        blocks += struct.pack("<hBB", 100 * b, 10 + b, 0) + bytes((i * 29 + b) & 255 for i in range(32))
    write("wave", "ima_adpcm_mono_8000.wav", riff(fmt, blocks, 2 * per_block))

    # Microsoft ADPCM, two channels, blocks of 46 bytes: a 14-byte header
    # (predictor, delta, two samples for each channel) and 32 bytes of codes,
    # 34 samples a block. The seven standard coefficient pairs follow.
    align, per_block = 46, 34
    coefs = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
    extra = struct.pack("<HH", per_block, len(coefs)) + b"".join(struct.pack("<hh", *c) for c in coefs)
    fmt = struct.pack("<HHIIHH", 2, 2, 22050, 22050 * align // per_block, align, 4)
    fmt += struct.pack("<H", len(extra)) + extra
    block = struct.pack("<BBhhhhhh", 0, 3, 16, 24, 5, -5, 7, -7) + bytes((i * 53) & 255 for i in range(32))
    write("wave", "ms_adpcm_stereo_22050.wav", riff(fmt, block, per_block))

    # Inputs that once cost far more memory than their size. The fuzzer takes
    # the output format from the length: these sizes pick 48 kHz float stereo.
    tone = bytearray(riff(pcm_fmt(1, 1, 8000, 8), ramp(801, 1, 8)))
    tone[40:44] = struct.pack("<I", 0x7FFFFFF0)  # the data chunk claims 2 GiB
    write("wave", "regression_data_claims_2gib.wav", bytes(tone))
    # The same without its RIFF header, which SDL2 reads all the same.
    write("wave", "regression_bare_wave_claims_2gib.wav", bytes(tone[8:]) + b"\0")
    write("wave", "regression_1hz.wav", riff(pcm_fmt(1, 1, 1, 16), b"\0" * 4002))
    write("wave", "regression_5mhz.wav", riff(pcm_fmt(1, 1, 5000000, 16), b"\0" * 4002))


# Templates ---------------------------------------------------------------------

def resources(path):
    """The entries of a compiled resource file: (type, name, data)."""
    data = open(path, "rb").read()
    pos, out = 0, []

    def name_or_number(p):
        if data[p:p + 2] == b"\xff\xff":
            return struct.unpack_from("<H", data, p + 2)[0], p + 4
        end = p
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[p:end].decode("utf-16-le"), end + 2

    while pos + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, pos)
        kind, p = name_or_number(pos + 8)
        name, p = name_or_number(p)
        out.append((kind, name, data[pos + header:pos + header + size]))
        pos = (pos + header + size + 3) & ~3
    return out


def utf16(text):
    return text.encode("utf-16-le") + b"\0\0"


def dialog(style, items, caption="Probe", font=None):
    out = struct.pack("<IIHhhhh", style, 0, len(items), 10, 10, 120, 60)
    out += b"\0\0" + b"\0\0" + utf16(caption)  # no menu, the dialog class
    if font:
        out += struct.pack("<H", font[0]) + utf16(font[1])
    for item_style, cls, text, creation in items:
        out += b"\0" * (-len(out) % 4)
        out += struct.pack("<IIhhhhH", item_style, 0, 4, 4, 50, 12, 100 + len(out) % 7)
        out += struct.pack("<HH", 0xFFFF, cls) if isinstance(cls, int) else utf16(cls)
        out += struct.pack("<HH", 0xFFFF, text) if isinstance(text, int) else utf16(text)
        out += struct.pack("<H", len(creation) + 2 if creation else 0) + creation
    return out


def menu(items):
    def level(entries):
        out = b""
        for i, (text, sub) in enumerate(entries):
            flags = (0x80 if i == len(entries) - 1 else 0) | (0x10 if sub is not None else 0)
            out += struct.pack("<H", flags)
            if sub is None:
                out += struct.pack("<H", 200 + i)
            out += utf16(text)
            if sub is not None:
                out += level(sub)
        return out

    return struct.pack("<HH", 0, 0) + level(items)


def templates():
    dialogs = menus = 0
    for kind, name, data in resources(os.path.join(CORPUS, "resources", "quorbel.res")):
        if kind == 5:
            write("dialog_template", "quorbel_dialog_%s.bin" % name, data)
            dialogs += 1
        elif kind == 4:
            write("menu_template", "quorbel_menu_%s.bin" % name, data)
            menus += 1
    assert dialogs and menus, "the compiled resources hold no dialog or menu"
    ws_child, ws_visible, ds_setfont = 0x40000000, 0x10000000, 0x40
    write("dialog_template", "two_items_no_font.bin",
          dialog(0x80C80000, [(ws_child | ws_visible, 0x80, "OK", b""),
                              (ws_child | ws_visible, "Edit", "", b"\x01\x02")]))
    write("dialog_template", "icon_item_with_font.bin",
          dialog(0x80C80000 | ds_setfont, [(ws_child | ws_visible | 3, 0x82, 101, b"")],
                 font=(8, "MS Sans Serif")))
    # Once allocated room for all 65535 items it claims before reading one.
    write("dialog_template", "regression_count_beyond_items.bin",
          struct.pack("<IIHhhhh", 0x80C80000, 0, 0xFFFF, 0, 0, 10, 10) + b"\0\0" * 3)
    write("menu_template", "nested_popups.bin",
          menu([("&File", [("&Open", None), ("More", [("Deep", None)])]), ("&Help", None)]))


if __name__ == "__main__":
    bitmaps()
    waves()
    templates()
