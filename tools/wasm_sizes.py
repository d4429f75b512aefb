#!/usr/bin/env python3
"""Where the bytes of a .wasm built with --profiling-funcs go.

Prints the size of each section, then the functions ranked by code size, then the same bytes
summed into groups (a group is the first pattern of GROUPS a function's name matches). Each group
also shows its gzipped size: its function bodies gzipped together, which is close to what the group
adds to the download.
Usage: wasm_sizes.py FILE.wasm [FUNCTIONS_TO_LIST]
"""
import gzip
import re
import sys

from wasm_binary import leb, sections

SECTION_NAMES = {0: 'custom', 1: 'type', 2: 'import', 3: 'function', 4: 'table', 5: 'memory',
                 6: 'global', 7: 'export', 8: 'start', 9: 'element', 10: 'code', 11: 'data',
                 12: 'data count', 13: 'tag'}

# (group, pattern) in order, matched against a function's qualified name without its return type,
# template arguments and parameters (see head()); the first match wins. The game's own functions
# are grouped by their class, or as free functions.
GROUPS = [
    ('asyncify runtime', r'^asyncify_'),
    ('JS call glue (dynCall_, legalized i64)', r'^(dynCall_|legalstub\$|legalfunc\$)'),
    ('merged by binaryen', r'^byn\$'),
    ('C++ exceptions, RTTI (libc++abi)', r'^(__cxa|__cxxabiv1|__dynamic_cast|__gxx|_Unwind|'
     r'std::(terminate|exception|bad_|logic_error|runtime_error|length_error|out_of_range|'
     r'invalid_argument|system_error|__2::__throw_|__2::system_error|__2::error_category|'
     r'__2::__generic_error|__2::__system_error|__2::__do_message))'),
    ('printf (libc)', r'^(printf_core|fmt_fp|fmt_[a-z]|pop_arg|v?sn?printf|v?fprintf|sn_write|out|pad|'
     r'getint|frexp|__fwritex|fwrite|w[c]r?tomb|__towrite)$'),
    ('malloc, new, delete', r'^(malloc|free|realloc|calloc|emmalloc_.*|claim_more_memory|'
     r'attempt_allocate|compute_free_size.*|sbrk|memalign|aligned_alloc|operator new|'
     r'operator delete|create_memory_region|link_to_free_list|unlink_from_free_list|'
     r'create_used_region|prepend_to_free_list.*|extend_used_region|validate_.*)$'),
    ('std::string', r'^std::__2::(basic_string|char_traits|to_string|operator\+)'),
    ('std containers', r'^std::__2::(vector|__vector_base|__split_buffer|allocator|__tree|map|'
     r'optional|array|unique_ptr|shared_ptr|__shared|pair|bitset|__bitset|__compressed_pair|'
     r'__allocation_guard|__construct|allocator_traits|__wrap_iter|__uninitialized)'),
    ('std algorithms', r'^std::__2::(__sort|sort|__insertion_sort|__stable_sort|stable_sort|'
     r'__inplace_merge|__buffered_inplace_merge|__merge|__half_inplace|rotate|__rotate|'
     r'__move|__copy|find|__find|equal|lower_bound|upper_bound|min|max|__floyd|__sift|'
     r'get_temporary_buffer|__insertion|__selection)'),
    ('std::function', r'^std::__2::(function|__function)'),
    ('other std::', r'^std::'),
    ('other libc', r'^[A-Za-z_][A-Za-z_0-9]*$'),
]


def head(name):
    """A function's qualified name without its return type, template arguments and parameters:
    "void std::__2::sort<int*>(int*, int*)" -> "std::__2::sort"."""
    text = name.replace('(anonymous namespace)', '{anon}')
    for opening, closing in ('<>', '()'):
        out, depth = [], 0
        for c in text:
            depth += (c == opening) - (c == closing and depth > 0)
            if depth == 0 and c != closing:
                out.append(c)
        text = ''.join(out)
    text = re.sub(r' (const|volatile|&&|&)\b', '', text)
    return text if text.startswith('operator ') else text.split(' ')[-1]


def group_of(name):
    qualified = head(name)
    for group, pattern in GROUPS:
        if re.search(pattern, qualified):
            return group
    parts = qualified.split('::')
    if parts[0] != 'kestora':
        return 'other'
    if len(parts) > 2 and parts[1] != '{anon}':
        return f'kestora::{parts[1]}'
    return 'kestora free functions' if parts[1] != '{anon}' else 'kestora file-local functions'


def read_name(data, pos):
    length, pos = leb(data, pos)
    return data[pos:pos + length].decode('utf-8', 'replace'), pos + length


def count_imported_functions(data, pos, end):
    count, pos = leb(data, pos)
    functions = 0
    for _ in range(count):
        _, pos = read_name(data, pos)
        _, pos = read_name(data, pos)
        kind = data[pos]
        pos += 1
        if kind == 0:  # function: type index
            _, pos = leb(data, pos)
            functions += 1
        elif kind == 1:  # table: element type, limits
            pos += 1
            flags, pos = leb(data, pos)
            _, pos = leb(data, pos)
            if flags & 1:
                _, pos = leb(data, pos)
        elif kind == 2:  # memory: limits
            flags, pos = leb(data, pos)
            _, pos = leb(data, pos)
            if flags & 1:
                _, pos = leb(data, pos)
        elif kind == 3:  # global: value type, mutability
            pos += 2
        elif kind == 4:  # tag: attribute, type index
            pos += 1
            _, pos = leb(data, pos)
    return functions


def function_names(data, pos, end):
    """The function-name subsection of a "name" section: {index: name}."""
    names = {}
    while pos < end:
        kind = data[pos]
        size, pos = leb(data, pos + 1)
        if kind == 1:
            count, p = leb(data, pos)
            for _ in range(count):
                index, p = leb(data, p)
                names[index], p = read_name(data, p)
        pos += size
    return names


def parse(data):
    if data[:4] != b'\0asm':
        sys.exit('not a wasm file')
    parts = []
    imported = 0
    bodies = []
    names = {}
    for kind, pos, body, end in sections(data):
        label = SECTION_NAMES.get(kind, str(kind))
        if kind == 0:
            custom, _ = read_name(data, body)
            label = f'custom "{custom}"'
            if custom == 'name':
                _, p = read_name(data, body)
                names = function_names(data, p, end)
        elif kind == 2:
            imported = count_imported_functions(data, body, end)
        elif kind == 10:
            count, p = leb(data, body)
            for _ in range(count):
                length, start = leb(data, p)
                bodies.append(data[start:start + length])
                p = start + length
        parts.append((label, end - pos, data[pos:end]))
    functions = [(names.get(imported + i, f'function {imported + i}'), body)
                 for i, body in enumerate(bodies)]
    return parts, functions


def gz(blob):
    return len(gzip.compress(blob, 9))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    listed = int(sys.argv[2]) if len(sys.argv) == 3 else 40
    data = open(sys.argv[1], 'rb').read()
    parts, functions = parse(data)
    print(f'{"section":<34}{"bytes":>9}{"gzipped":>9}')
    for label, size, blob in parts:
        print(f'{label:<34}{size:>9}{gz(blob):>9}')
    print(f'{"whole file":<34}{len(data):>9}{gz(data):>9}')

    print(f'\n{len(functions)} functions, largest first')
    for name, body in sorted(functions, key=lambda f: -len(f[1]))[:listed]:
        print(f'{len(body):>7}  {name[:150]}')

    groups = {}
    for name, body in functions:
        groups.setdefault(group_of(name), []).append(body)
    print(f'\n{"group":<40}{"functions":>10}{"bytes":>9}{"gzipped":>9}')
    for group, bodies in sorted(groups.items(), key=lambda g: -sum(map(len, g[1]))):
        print(f'{group:<40}{len(bodies):>10}{sum(map(len, bodies)):>9}{gz(b"".join(bodies)):>9}')


if __name__ == '__main__':
    main()
