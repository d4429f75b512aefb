"""Reading the WebAssembly binary format, shared by the tools that look into the page's program."""


def leb(data, pos):
    """An unsigned LEB128 at pos, and the position after it."""
    result = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return result, pos


def sections(wasm):
    """(id, start, body, end) of each section: where it starts, where its contents start, where
    it ends."""
    pos = 8
    while pos < len(wasm):
        size, body = leb(wasm, pos + 1)
        yield wasm[pos], pos, body, body + size
        pos = body + size
