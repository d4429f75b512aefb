#!/usr/bin/env python3
"""The functions of a linked program that can never be on the stack while it sleeps.

ASYNCIFY instruments every function that may be on the stack when an asynchronous import (a key
read, a sleep, a storage sync) suspends the program. Binaryen treats every indirect call, and every
invoke_* of the exception emulation, as one that may reach such an import, so it instruments nearly
all code. Here an indirect call reaches only the table's functions of its own signature (a wasm
call_indirect traps on any other), which clears the many functions that call only code of other
signatures: string and container code, speech words, odds, digests, drawing.

Reads a build with --profiling-funcs (its .wasm, through wasm-dis, and its .js for the EM_ASYNC_JS
imports) and writes the list for -sASYNCIFY_REMOVE=@FILE, one name a line, in the form emcc reads:
' ' as '.', '&' as '#', ',' as '?'. A name emcc could not read back (it holds one of those
characters) is left out, so that function stays instrumented: leaving a function out is always
safe, listing one wrongly is not.
Usage: asyncify_leaves.py PROGRAM.wasm PROGRAM.js OUT.txt [FUNCTION...]
With FUNCTION names (the start of a name is enough), also prints how each of them can reach a
sleep, or that it cannot.
"""
import re
import subprocess
import sys

from wasm_binary import leb, sections

# The asynchronous imports emscripten itself declares (emcc.py DEFAULT_ASYNCIFY_IMPORTS).
DEFAULT_ASYNC_IMPORTS = {
    'emscripten_sleep', 'emscripten_wget', 'emscripten_wget_data', 'emscripten_idb_load',
    'emscripten_idb_store', 'emscripten_idb_delete', 'emscripten_idb_exists',
    'emscripten_idb_load_blob', 'emscripten_idb_store_blob', 'SDL_Delay',
    'emscripten_scan_registers', 'emscripten_lazy_load_code', 'emscripten_fiber_swap',
    'fd_sync', '__wasi_fd_sync', '_emval_await', '_dlopen_js',
}
WASM_TYPES = {'i': 'i32', 'j': 'i64', 'f': 'f32', 'd': 'f64'}
# Library code: the C and C++ runtimes (C names, std::, the C++ ABI, operator new and delete).
# Its indirect calls (destructors of containers, std::function, comparators, the new-handler,
# stdio's write hook) reach only code of this program that never sleeps: no destructor, callback
# or comparator the program hands the library waits for the page. So only the direct calls of
# library code are followed (fsync still reaches the storage sync).
LIBRARY = re.compile(r'^(?:(?:void|bool|int|unsigned long|long|char) )?'
                     r'(?:std::|__cxxabiv1::|operator new\(|operator delete\()'
                     r'|^(?!main$|kestora_|dynCall_)[A-Za-z_][A-Za-z_0-9]*$')

MERGED = 'byn$mgfn-shared$'
# Never listed: asyncify's own functions, and the dynCall_* the invoke_* of JavaScript call the
# table through (they are on the stack below every invoke_*).
TRAMPOLINE = re.compile(r'^(?:asyncify_|dynCall_|legalstub\$dynCall_)')
FUNC = re.compile(r'^ \(func \$(\S+)(.*)$')
IMPORT = re.compile(r'^ \(import "[^"]*" "[^"]*" \(func \$(\S+)(.*)\)\)$')
PARAM = re.compile(r'\(param (?:\$\S+ )?([^)]*)\)')
RESULT = re.compile(r'\(result ([^)]*)\)')
CALL = re.compile(r'\(call \$([^\s)]+)')
CALL_INDIRECT = re.compile(r'\(call_indirect (?:\$\S+ )?\(type \$(\S+)\)')
TYPE = re.compile(r'^ \(type \$(\S+) \(func(.*)\)\)$')
ELEM = re.compile(r'^ \(elem \(i32\.const (\d+)\) (\$.*)\)$')
MERGED_CALL = re.compile(r'\(call \$byn\$mgfn-shared\$')
CONSTANT = re.compile(r'\(i32\.const (-?\d+)\)')
INVOKE = re.compile(r'^(?:legalimport\$|legalfunc\$)?invoke_([vijfd])([ijfd]*)$')


def signature(text):
    params = ' '.join(PARAM.findall(text)).split()
    results = ' '.join(RESULT.findall(text)).split()
    return (tuple(params), tuple(results))


def unescape(name):
    """wasm-dis writes a name's special characters as \\hh."""
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)


def invoke_target(name):
    """The signature of what invoke_<sig> calls: its letters less the table index."""
    match = INVOKE.match(name)
    if not match:
        return None
    result, params = match.groups()
    return (tuple(WASM_TYPES[p] for p in params), () if result == 'v' else (WASM_TYPES[result],))


class Function:
    """What one function calls: by name, through the table by signature, by a table slot given
    as a constant, and what it passes to functions binaryen merged."""

    def __init__(self, signature):
        self.signature = signature
        self.calls = set()
        self.indirect = set()     # signatures
        self.slots = []           # table slots invoked by a constant index
        self.merged_calls = []    # (merged function, its operands as wasm-dis prints them)
        self.index_params = set() # a merged function's params that hold the slots it calls
        self.unresolved = False   # a merged function's indirect call of an index not a param


def read_program(wat_lines):
    """The program's functions, imports and table as wasm-dis prints them. wasm-dis puts each
    operand of a call on a line of its own, one space deeper than the call, and the call's
    closing parenthesis alone at the call's own depth."""
    types = {}
    functions = {}
    imports = {}      # name -> signature
    table = {}        # slot -> function
    constants = {}    # i32 constant -> how many times the code holds it
    current = None
    open_calls = []   # [indent, callee (None for call_indirect), operand lines]
    for line in wat_lines:
        if m := TYPE.match(line):
            types[m.group(1)] = signature(m.group(2))
        elif m := IMPORT.match(line):
            imports[m.group(1)] = signature(m.group(2))
        elif m := FUNC.match(line):
            current = functions[m.group(1)] = Function(signature(m.group(2)))
            name = m.group(1)
            open_calls = []
        elif m := ELEM.match(line):
            names = m.group(2).split()
            table.update((int(m.group(1)) + i, n[1:]) for i, n in enumerate(names))
            current = None
        elif current is not None:
            text = line.strip()
            indent = len(line) - len(text)
            for constant in CONSTANT.findall(text):
                constants[int(constant)] = constants.get(int(constant), 0) + 1
            if open_calls and indent == open_calls[-1][0] and text == ')':
                close_call(current, name, *open_calls.pop(), types)
                continue
            if open_calls and indent == open_calls[-1][0] + 1:
                open_calls[-1][2].append(text)
            if m := CALL.search(text):
                current.calls.add(m.group(1))
            if m := CALL_INDIRECT.search(text):
                current.indirect.add(types[m.group(1)])
            if (m := CALL.match(text) or CALL_INDIRECT.match(text)) and text.count('(') > text.count(')'):
                open_calls.append([indent, m.group(1) if text.startswith('(call $') else None, []])
    return functions, imports, table, constants


def close_call(function, name, indent, callee, operands, types):
    del indent, types
    if callee is None:
        if name.startswith(MERGED):
            param = re.fullmatch(r'\(local\.get \$(\d+)\)', operands[-1]) if operands else None
            if param:
                function.index_params.add(int(param.group(1)))
            else:
                function.unresolved = True
    elif callee.startswith(MERGED):
        function.merged_calls.append((callee, operands))
    elif (sig := invoke_target(callee)) is not None:
        # The index an invoke_* calls is its first operand.
        if operands and (slot := re.fullmatch(r'\(i32\.const (\d+)\)', operands[0])):
            function.slots.append(int(slot.group(1)))
        else:
            function.indirect.add(sig)


def sleeping_functions(program, async_imports):
    """Every function that can be on the stack while an asynchronous import suspends, with the
    function it calls on the way there (None for the imports themselves)."""
    functions, imports, table, constants, stored = program
    # Slots named as the constant index of an invoke_* (the exception emulation's call inside a
    # try) or of a merged function (binaryen passes what differed between the functions it
    # merged as a slot the merged one calls through the table).
    for f in functions.values():
        f.named_slots = list(f.slots)
        for merged, operands in f.merged_calls:
            for param in functions[merged].index_params:
                slot = CONSTANT.fullmatch(operands[param]) if param < len(operands) else None
                if slot is None:
                    functions[merged].unresolved = True
                else:
                    f.named_slots.append(int(slot.group(1)))
    named = {}
    for f in functions.values():
        for slot in f.named_slots:
            named[slot] = named.get(slot, 0) + 1
    # A slot that no data holds (no vtable or function pointer there) and that the code names only
    # as such an index is reached by those calls alone. Every other function in the table may be
    # reached by an indirect call of its signature. The program never takes an import's address:
    # an import is in the table only for the exception emulation's invoke_*.
    by_signature = {}
    for slot, name in table.items():
        if name in functions and (slot in stored or constants.get(slot, 0) != named.get(slot, 0)):
            by_signature.setdefault(functions[name].signature, set()).add(name)
    callers = {}
    for caller, f in functions.items():
        targets = f.calls | {table[slot] for slot in f.named_slots if slot in table}
        resolved = caller.startswith(MERGED) and not f.unresolved
        if not resolved and not LIBRARY.match(unescape(caller)):
            for sig in f.indirect:
                targets |= by_signature.get(sig, set())
        for callee in targets:
            callers.setdefault(callee, set()).add(caller)
    # Walk back from the asynchronous imports, keeping for each function the callee it sleeps in.
    sleeping = {name: None for name in imports if name in async_imports}
    work = list(sleeping)
    while work:
        callee = work.pop(0)
        for caller in sorted(callers.get(callee, ())):
            if caller not in sleeping:
                sleeping[caller] = callee
                work.append(caller)
    return sleeping


def stored_words(wasm):
    """Every aligned 32-bit word of the data segments, where vtables and other function pointers
    keep their table slots."""
    words = set()
    for address, data in data_segments(wasm):
        words.update(int.from_bytes(data[i:i + 4], 'little')
                     for i in range((-address) % 4, len(data) - 3, 4))
    return words


def data_segments(wasm):
    """(address, bytes) of each data segment: an active one placed by an i32.const."""
    for kind, _, body, _ in sections(wasm):
        if kind != 11:
            continue
        count, p = leb(wasm, body)
        for _ in range(count):
            flags, p = leb(wasm, p)
            if flags == 2:
                _, p = leb(wasm, p)  # memory index
            if flags not in (0, 2) or wasm[p] != 0x41:
                sys.exit('asyncify_leaves: a data segment not placed by an i32.const')
            address, p = leb(wasm, p + 1)  # signed, but addresses stay below 2**31
            p += 1  # end of the offset expression
            length, p = leb(wasm, p)
            yield address, wasm[p:p + length]
            p += length


def balanced(name):
    """Whether binaryen can split its list at this name's end: it takes a ',' inside brackets
    as part of the name, so an operator< or operator() leaves the brackets unmatched."""
    return all(name.count(opening) == name.count(closing) for opening, closing in ('()', '<>', '[]', '{}'))


def wildcard_hits(name, names):
    """Whether `name`, read as a pattern (binaryen takes each '*' for any text), matches one of
    `names`: a pointer type's '*' could then stand for another overload's parameters."""
    if '*' not in name:
        return False
    pattern = re.compile('.*'.join(re.escape(part) for part in name.split('*')) + r'\Z')
    return any(pattern.match(other) for other in names)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    wasm, js, out = sys.argv[1:4]
    wat = subprocess.run(['wasm-dis', wasm], check=True, capture_output=True, text=True).stdout
    with open(wasm, 'rb') as f:
        program = (*read_program(wat.splitlines()), stored_words(f.read()))
    calls, imports = program[0], program[1]
    with open(js, encoding='utf-8') as f:
        async_imports = DEFAULT_ASYNC_IMPORTS | set(re.findall(r'__asyncjs__(\w+)', f.read()))
    if not async_imports & set(imports):
        sys.exit(f'asyncify_leaves: {wasm} imports nothing asynchronous; is {js} its program?')
    sleeping = sleeping_functions(program, async_imports)
    sleeping_names = [unescape(name) for name in sleeping]
    leaves = []
    for name in sorted(calls):
        readable = unescape(name)
        if (name in sleeping or TRAMPOLINE.match(name) or re.search(r'[.#?]', readable)
                or not balanced(readable)
                or wildcard_hits(readable, sleeping_names)):
            continue
        leaves.append(readable.replace(' ', '.').replace('&', '#').replace(',', '?'))
    with open(out, 'w', encoding='utf-8') as f:
        f.write(''.join(f'{name}\n' for name in leaves))
    print(f'asyncify_leaves: {len(leaves)} of {len(calls)} functions are never on the stack at a '
          f'sleep; {len([name for name in sleeping if name in calls])} may be')
    for asked in sys.argv[4:]:
        for name in sorted(n for n in calls if unescape(n).startswith(asked)):
            print(unescape(name))
            while (name := sleeping.get(name, '')) is not None:
                print(f'  calls {unescape(name)}' if name else '  never sleeps')
                if not name:
                    break


if __name__ == '__main__':
    main()
