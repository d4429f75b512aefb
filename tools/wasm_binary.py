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
