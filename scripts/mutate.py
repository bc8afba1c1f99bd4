#!/usr/bin/env python3
"""Mutation runner: makes one small change at a time to the C/C++ sources and checks that a test notices.

Each change (a mutant) is made in a scratch copy of the tree under build/mutation/, never in the working
tree; the scratch copy has its own build directory, configured once from the native preset. Results are
appended to a JSON Lines file, so an interrupted run continues where it stopped. Tests chosen through CTest
(-L, -R) run by the commands CTest holds for them, after building what those commands run or are handed.

    scripts/mutate.py warloom/core/helpers.cpp --test-binary warloom_helpers_test --test-binary warloom_plugin_test
    scripts/mutate.py warloom/commands --label integration --limit 60
    scripts/mutate.py warloom/behaviours -B warloom_plugin_test --sample 40   # drawn at random; prints its seed
    scripts/mutate.py warloom/behaviours -B warloom_plugin_test --sample 40 --seed 81234 --report
    scripts/mutate.py ostrel -B ostrel_unit_test -B ostrel_exports_test --since main
    scripts/mutate.py warloom/behaviours -B warloom_plugin_test --report   # the figures from the results alone
"""

import argparse
import bisect
import hashlib
import json
import math
import os
import queue
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx"}
DETECTED = ("killed", "timeout")

# ---------------------------------------------------------------------------------------------------------
# Lexing: enough of C++ to find operators, literals and statements outside comments, strings and directives.

PUNCTUATORS = sorted(
    """>>= <<= <=> ->* ... :: -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= .*
       { } [ ] ( ) ; : , . ? ~ ! + - * / % ^ & | = < > #""".split(),
    key=len, reverse=True)
INTEGER = re.compile(r"(0[xX][0-9a-fA-F']+|0[bB][01']+|[0-9][0-9']*)([uU]?[lL]{0,2}|[lL]{1,2}[uU])$")
IDENT = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")
STRING_PREFIX = re.compile(r'(u8|u|U|L)?R?"')
NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|[0-9A-Za-z_.']|)*")
KEYWORDS = set("""alignas alignof asm auto bool break case catch char const consteval constexpr constinit
    const_cast continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
    explicit export extern false float for friend goto if inline int long mutable namespace new noexcept
    nullptr operator private protected public register reinterpret_cast requires return short signed sizeof
    static static_assert static_cast struct switch template this thread_local throw true try typedef typeid
    typename union unsigned using virtual void volatile wchar_t while""".split())


@dataclass
class Token:
    kind: str   # "id", "num", "str", "punct"
    text: str
    start: int
    end: int


def tokenize(text):
    tokens, i, n = [], 0, len(text)
    line_start = True  # only whitespace since the last newline: a '#' here opens a directive
    while i < n:
        c = text[i]
        if c == "\n":
            line_start, i = True, i + 1
        elif c.isspace():
            i += 1
        elif text.startswith("//", i):
            i = _line_end(text, i)
        elif text.startswith("/*", i):
            close = text.find("*/", i + 2)
            i = n if close < 0 else close + 2
        elif c == "#" and line_start:
            i = _directive_end(text, i)
        else:
            line_start = False
            i = _token(text, i, tokens)
    return tokens


def _line_end(text, i):
    end = text.find("\n", i)
    return len(text) if end < 0 else end


def _directive_end(text, i):
    while True:
        end = _line_end(text, i)
        if end >= len(text) or not text[:end].rstrip(" \t\r").endswith("\\"):
            return end
        i = end + 1


def _token(text, i, tokens):
    string = STRING_PREFIX.match(text, i)
    if string:
        end = _string_end(text, i, string.group(0))
        tokens.append(Token("str", text[i:end], i, end))
        return end
    if text[i] == "'":
        end = _quoted_end(text, i + 1, "'")
        tokens.append(Token("str", text[i:end], i, end))
        return end
    number = NUMBER.match(text, i)
    if number:
        tokens.append(Token("num", number.group(0), i, number.end()))
        return number.end()
    ident = IDENT.match(text, i)
    if ident:
        tokens.append(Token("id", ident.group(0), i, ident.end()))
        return ident.end()
    for punct in PUNCTUATORS:
        if text.startswith(punct, i):
            tokens.append(Token("punct", punct, i, i + len(punct)))
            return i + len(punct)
    return i + 1  # a stray character ('@', '$', '\\'): nothing to mutate


def _string_end(text, i, opening):
    if opening.endswith('R"'):
        open_paren = text.find("(", i + len(opening))
        delimiter = ")" + text[i + len(opening):open_paren] + '"'
        close = text.find(delimiter, open_paren)
        return len(text) if close < 0 else close + len(delimiter)
    return _quoted_end(text, i + len(opening), '"')


def _quoted_end(text, i, quote):
    while i < len(text) and text[i] != quote and text[i] != "\n":
        i += 2 if text[i] == "\\" else 1
    return min(i + 1, len(text))


# ---------------------------------------------------------------------------------------------------------
# Finding mutants.

@dataclass
class Mutant:
    file: str      # relative to the repository root
    line: int
    col: int
    op: str
    start: int     # offsets of the replaced text in the file
    end: int
    replacement: str
    before: str = ""
    after: str = ""

    @property
    def key(self):
        return f"{self.file}:{self.line}:{self.col}:{self.op}"

    @property
    def display(self):
        return f"{self.file}:{self.line}: {self.before} -> {self.after}"


RELATIONAL = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
LOGICAL = {"&&": "||", "||": "&&"}
ARITHMETIC = {"+": "-", "-": "+", "+=": "-=", "-=": "+="}
CONDITION_KEYWORDS = {"if", "while", "for", "switch"}
OPERAND_END = {")", "]"}


class Source:
    """One file's tokens with the bracket structure the operators need."""

    def __init__(self, rel, text):
        self.rel, self.text = rel, text
        self.tokens = tokenize(text)
        self.match = self._match_brackets()
        self.template = self._template_brackets()
        self.block_of = self._enclosing_blocks()
        self.skip = self._compile_time_tokens()
        self.line_starts = [0] + [m.end() for m in re.finditer("\n", text)]

    def _match_brackets(self):
        match, stack = {}, []
        pairs = {")": "(", "]": "[", "}": "{"}
        for index, token in enumerate(self.tokens):
            if token.kind != "punct":
                continue
            if token.text in "([{":
                stack.append(index)
            elif token.text in pairs:
                while stack and self.tokens[stack[-1]].text != pairs[token.text]:
                    stack.pop()
                if stack:
                    opening = stack.pop()
                    match[opening], match[index] = index, opening
        return match

    def _template_brackets(self):
        """Indices of '<' and '>' that bracket template arguments rather than compare."""
        marked = set()
        for index, token in enumerate(self.tokens):
            if token.text == "<" and index and self.tokens[index - 1].kind == "id" and index not in marked:
                marked |= self._template_close(index)
        return marked

    def _template_close(self, opening):
        depth, paren, inside = 1, 0, [opening]
        allowed = {"::", ",", "*", "&", "[", "]", "...", "<", ">", ">>", "(", ")"}
        for index in range(opening + 1, len(self.tokens)):
            token = self.tokens[index]
            if token.kind == "punct" and token.text not in allowed:
                return set()
            if token.text == "(":
                paren += 1
            elif token.text == ")":
                paren -= 1
                if paren < 0:
                    return set()
            elif token.text in ("<", ">", ">>"):
                depth += {"<": 1, ">": -1, ">>": -2}[token.text]
                inside.append(index)
                if depth <= 0:
                    return set(inside)
        return set()

    def _enclosing_blocks(self):
        """For each token, the index of the innermost '{' around it (-1 at file level)."""
        blocks, stack = [], []
        for index, token in enumerate(self.tokens):
            if token.text == "}" and stack:
                stack.pop()
            blocks.append(stack[-1] if stack else -1)
            if token.text == "{":
                stack.append(index)
        return blocks

    def _compile_time_tokens(self):
        """static_assert arguments: a change there fails the build or changes nothing."""
        skip = set()
        for index, token in enumerate(self.tokens):
            if token.text == "static_assert" and self._text(index + 1) == "(" and index + 1 in self.match:
                skip.update(range(index, self.match[index + 1] + 1))
        return skip

    def _text(self, index):
        return self.tokens[index].text if 0 <= index < len(self.tokens) else ""

    def line_col(self, offset):
        line = bisect.bisect_right(self.line_starts, offset)
        return line, offset - self.line_starts[line - 1] + 1

    # -- the operators -----------------------------------------------------------------------------------

    def mutants(self):
        found = []
        for index, token in enumerate(self.tokens):
            if index in self.skip or self._text(index - 1) == "operator":
                continue
            for op, start, end, replacement in self._at(index, token):
                found.append(self._mutant(op, start, end, replacement))
        return found

    def _at(self, index, token):
        text = token.text
        if token.kind == "punct":
            if text in RELATIONAL and index not in self.template:
                yield "relational", token.start, token.end, RELATIONAL[text]
            elif text in LOGICAL:
                yield "logical", token.start, token.end, LOGICAL[text]
            elif text in ARITHMETIC and self._binary(index):
                yield "arithmetic", token.start, token.end, ARITHMETIC[text]
        elif token.kind == "id":
            if text in ("true", "false"):
                yield "boolean", token.start, token.end, "false" if text == "true" else "true"
            elif text in ("if", "while"):
                yield from self._negated_condition(index)
            elif text == "return":
                yield from self._flipped_return(index)
            yield from self._removed_call(index)
        elif token.kind == "num":
            yield from self._constant(index, token)

    def _binary(self, index):
        previous = self.tokens[index - 1] if index else None
        if previous is None:
            return False
        if previous.kind in ("num", "str"):
            return True
        if previous.kind == "id":
            return previous.text not in KEYWORDS or previous.text in ("this", "true", "false")
        return previous.text in OPERAND_END

    def _constant(self, index, token):
        literal = INTEGER.match(token.text)
        if not literal or self._array_extent(index):
            return
        digits, suffix = literal.group(1).replace("'", ""), literal.group(2)
        value = int(digits, 0) if not re.match(r"0[0-7]+$", digits) else int(digits, 8)
        render = (lambda v: hex(v) + suffix) if digits[:2] in ("0x", "0X") else (lambda v: str(v) + suffix)
        yield "constant+1", token.start, token.end, render(value + 1)
        if value > 0:
            yield "constant-1", token.start, token.end, render(value - 1)

    def _array_extent(self, index):
        """'T name[N]': the size of a declared array, whose change only shows as a memory error."""
        return (self._text(index - 1) == "[" and self._text(index + 1) == "]" and index >= 3
                and self.tokens[index - 2].kind == "id"
                and (self.tokens[index - 3].kind == "id" or self._text(index - 3) in ("*", "&")))

    def _negated_condition(self, index):
        opening = index + 1
        if self._text(opening) != "(" or opening not in self.match:
            return
        closing = self.match[opening]
        inner = range(opening + 1, closing)
        if not inner or any(self._text(i) in (";", "=") and self._depth_zero(opening, i) for i in inner):
            return  # an init-statement or a declaration, not a plain condition
        start, end = self.tokens[opening + 1].start, self.tokens[closing - 1].end
        yield "negate", start, end, "!(" + self.text[start:end] + ")"

    def _depth_zero(self, opening, index):
        return not any(o < index < self.match[o] for o in range(opening + 1, index)
                       if self._text(o) in "([{" and o in self.match)

    def _flipped_return(self, index):
        end = index + 1
        while end < len(self.tokens) and self._text(end) != ";":
            end = self.match.get(end, end) + 1 if self._text(end) in "([{" else end + 1
        value = self.tokens[index + 1:end]
        if not value or not self._early(index) or self._literal(value):
            return
        start, stop = value[0].start, value[-1].end
        yield "return", start, stop, "!(" + self.text[start:stop] + ")"

    def _literal(self, value):
        texts = [t.text for t in value]
        if texts[0] in ("{", "new"):
            return True
        return len(value) <= 2 and (value[-1].kind in ("num", "str") or texts[-1] in ("true", "false", "nullptr"))

    def _early(self, index):
        """A return inside a branch, a loop or a switch, as opposed to the one that ends a function."""
        if self._branch_head(index - 1):
            return True
        block = self.block_of[index]
        return block > 0 and self._branch_head(block - 1)

    def _branch_head(self, index):
        text = self._text(index)
        if text in ("else", "do"):
            return True
        if text == ")" and index in self.match:
            return self._text(self.match[index] - 1) in CONDITION_KEYWORDS
        return False

    def _removed_call(self, index):
        """A statement that is only a call, 'a.b(x);' or 'f(x).g();', removed."""
        if not self._statement_start(index):
            return
        position = index
        while True:
            if self.tokens[position].kind != "id" or self._text(position) in KEYWORDS:
                return
            following = self._text(position + 1)
            if following in ("::", ".", "->"):
                position += 2
                continue
            if following != "(" or position + 1 not in self.match:
                return
            closing = self.match[position + 1]
            after_call = self._text(closing + 1)
            if after_call == ";":
                yield "call", self.tokens[index].start, self.tokens[closing].end, ""
                return
            if after_call not in (".", "->"):
                return
            position = closing + 2
            if position >= len(self.tokens):
                return

    def _statement_start(self, index):
        previous = self._text(index - 1)
        if previous in (";", "{", "}", "else"):
            return True
        if previous == ")":
            return self._branch_head(index - 1)
        if previous == ":":
            label = index - 2
            while label >= 0 and self._text(label) not in (";", "{", "}", ":"):
                label -= 1
            return self._text(label + 1) in ("case", "default")
        return False

    def _mutant(self, op, start, end, replacement):
        line, col = self.line_col(start)
        first, last = self._line_span(start, end)
        before = self.text[first:last]
        after = self.text[first:start] + replacement + self.text[end:last]
        return Mutant(self.rel, line, col, op, start, end, replacement, _collapse(before), _collapse(after))

    def _line_span(self, start, end):
        """From the first token on the line where the change starts to the last on the line where it ends."""
        line_first = self.line_starts[self.line_col(start)[0] - 1]
        line_last = self.text.find("\n", end)
        line_last = len(self.text) if line_last < 0 else line_last
        inside = [t for t in self.tokens if t.start >= line_first and t.end <= line_last]
        return (inside[0].start, inside[-1].end) if inside else (start, end)


def _collapse(text):
    return " ".join(text.split())


# ---------------------------------------------------------------------------------------------------------
# Choosing the mutants of a run.

def git(*args, cwd=ROOT):
    return subprocess.run(["git", *args], cwd=cwd, check=True, capture_output=True, text=True).stdout


def source_files(paths):
    """The C/C++ files git knows (tracked, or new and not ignored) under the paths given."""
    known = set(git("ls-files", "-z", "--cached", "--others", "--exclude-standard").split("\0"))
    files = set()
    for path in paths:
        absolute = (Path.cwd() / path).resolve()
        if not absolute.exists():
            sys.exit(f"mutate: {path}: no such file or folder")
        candidates = [absolute] if absolute.is_file() else absolute.rglob("*")
        for candidate in candidates:
            rel = candidate.relative_to(ROOT).as_posix() if candidate.is_relative_to(ROOT) else None
            if rel in known and candidate.suffix in SOURCE_SUFFIXES:
                files.add(rel)
    return sorted(files)


def changed_lines(revision, files):
    """Lines of the working tree changed since a revision, per file; untracked files count whole."""
    changed = {}
    diff = git("diff", "-U0", "--no-color", revision, "--", *files)
    current = None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            current = line[6:] if line.startswith("+++ b/") else None
        elif line.startswith("@@") and current:
            hunk = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
            first, count = int(hunk.group(1)), int(hunk.group(2) or 1)
            changed.setdefault(current, set()).update(range(first, first + count))
    for untracked in git("ls-files", "--others", "--exclude-standard", "--", *files).split():
        changed[untracked] = None
    return changed


def collect(args):
    """Every mutant of the files named, those chosen for this run, and how many they were chosen from."""
    everything = []
    for rel in source_files(args.paths):
        everything += Source(rel, (ROOT / rel).read_text()).mutants()
    mutants = everything
    if args.since:
        changed = changed_lines(args.since, sorted({m.file for m in mutants}))
        mutants = [m for m in mutants if m.file in changed and (changed[m.file] is None or m.line in changed[m.file])]
    if args.grep:
        mutants = [m for m in mutants if re.search(args.grep, m.key + "  " + m.display)]
    if args.limit is not None:
        # A spread-out sample that stays the same from run to run and as mutants come and go elsewhere.
        mutants = sorted(mutants, key=lambda m: hashlib.sha1(m.key.encode()).hexdigest())[:args.limit]
    pool = len(mutants)
    if args.sample is not None:
        mutants = draw_sample(mutants, args.sample, args.seed)
    return everything, sorted(mutants, key=lambda m: (m.file, m.start, m.op)), pool


def draw_sample(mutants, size, seed):
    """size mutants drawn uniformly at random: the same ones for the same seed and the same mutants, in
    whatever order they were found."""
    population = sorted(mutants, key=lambda m: m.key)
    return random.Random(seed).sample(population, min(size, len(population)))


def load_equivalents(path):
    """'file:line: before -> after — reason' lines, with an optional list bullet and backticks."""
    listed = {}
    if not path.exists():
        return listed
    for raw in path.read_text().splitlines():
        if raw[:1].isspace():
            continue  # an indented example
        line = re.sub(r"^[-*]\s+", "", raw)
        parts = re.split(r"\s+(?:—|--)\s+", line, maxsplit=1)
        mutant = parts[0].strip().strip("`")
        if re.match(r"\S+:\d+: .+ -> .+", mutant):
            listed[_collapse(mutant)] = parts[1].strip() if len(parts) > 1 else ""
    return listed


def load_results(path, mutants):
    """The results that still hold: same key and the same text before and after the change."""
    by_key = {m.key: m for m in mutants}
    results = {}
    if path.exists():
        for line in path.read_text().splitlines():
            try:
                record = json.loads(line)
            except json.JSONDecodeError:
                continue  # a line cut short by an interrupt
            mutant = by_key.get(record.get("key"))
            if mutant and record.get("before") == mutant.before and record.get("after") == mutant.after:
                results[mutant.key] = record
    return results


# ---------------------------------------------------------------------------------------------------------
# CTest's tests: what they need built and how each one runs.

NOT_BUILT = "_NOT_BUILT"   # GoogleTest discovery's placeholder for a test program not built yet
GTEST_FILTER = "--gtest_filter="


def artifact_targets(build):
    """Each file the build makes (absolute path) -> the target that makes it, from CMake's code model."""
    reply = build / ".cmake" / "api" / "v1" / "reply"
    indexes = sorted(reply.glob("index-*.json"))
    if not indexes:
        return {}
    index = json.loads(indexes[-1].read_text())
    model = json.loads((reply / index["reply"]["codemodel-v2"]["jsonFile"]).read_text())
    outputs = {}
    for entry in model["configurations"][0]["targets"]:
        target = json.loads((reply / entry["jsonFile"]).read_text())
        for artifact in target.get("artifacts", []):
            outputs[os.path.realpath(build / artifact["path"])] = target["name"]
    return outputs


def needed_targets(tests, outputs):
    """The targets to build for these tests: those that make a file the command runs or is handed (the
    program, or what an interpreter is given). A command naming no build output may still use one, so it
    needs the whole default build."""
    targets = set()
    for test in tests:
        if test["name"].endswith(NOT_BUILT):
            targets.add(test["name"][:-len(NOT_BUILT)])
        elif test.get("command"):
            named = {outputs[path] for path in _paths(test["command"]) if path in outputs}
            targets |= named or {"all"}
    return ["all"] if "all" in targets else sorted(targets)


def _paths(command):
    """The absolute paths in a command's words, alone or after an option's '='."""
    words = [part for word in command for part in {word, word.split("=", 1)[-1]}]
    return {os.path.realpath(word) for word in words if os.path.isabs(word)}


def plan_tests(tests, build):
    """(command, working directory, environment, test name) to run: the GoogleTest cases of one program
    together in one run under one filter, any other test by its own command as CTest would run it."""
    programs, others = {}, []
    for test in tests:
        command = test.get("command") or []
        if not command or test["name"].endswith(NOT_BUILT):
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        cwd = properties.get("WORKING_DIRECTORY") or build
        env = dict(os.environ, **dict(e.split("=", 1) for e in properties.get("ENVIRONMENT", [])))
        cases = [word[len(GTEST_FILTER):] for word in command[1:] if word.startswith(GTEST_FILTER)]
        if cases:
            programs.setdefault(command[0], (cwd, env, []))[2].extend(cases)
        else:
            others.append((command, cwd, env, test["name"]))
    # The programs first: they stop at their first failure, so a killed mutant costs least there.
    return [([program, *gtest_arguments(cases)], cwd, env, None)
            for program, (cwd, env, cases) in programs.items()] + others


def quickest_first(plan, seconds):
    """The plan's order for mutants: the GoogleTest programs where they are (they stop at their first failure),
    then the other commands from the quickest to the slowest as the unchanged tree ran them, so that a
    killed mutant costs the fewest seconds: a suite's short checks of its scenarios often catch what its
    long ones would."""
    def place(i):
        program = plan[i][3] is None  # a GoogleTest program's run has no single test's name
        return (not program, 0.0 if program else seconds[i])
    return [plan[i] for i in sorted(range(len(plan)), key=place)]


def gtest_arguments(patterns):
    return ["--gtest_brief=1", "--gtest_fail_fast"] + ([GTEST_FILTER + ":".join(patterns)] if patterns else [])


def failed_by(command, name, code, output):
    """What a failed run is known by: its test and first failing case, or its program and exit status."""
    named = " ".join(part for part in (name, first_failure(output)) if part)
    return named or f"{Path(command[0]).name} exit {code}"


def first_failure(output):
    """The first failing case a GoogleTest program or a Python unittest names."""
    failed = re.search(r"^(?:\[  FAILED  \]|FAIL:|ERROR:) (\S+)", output, re.M)
    return failed.group(1) if failed else None


# ---------------------------------------------------------------------------------------------------------
# Scratch trees: a copy of the working tree and a build directory each.

def compiled_lines(output):
    """The build's lines that name an object it compiled."""
    return [line for line in output.splitlines() if "Building C" in line and " object " in line]


def digest(path):
    return hashlib.sha1(path.read_bytes()).hexdigest()


class Stopped(Exception):
    pass


class Scratch:
    def __init__(self, index, args, stop):
        self.index, self.args, self.stop = index, args, stop
        self.dir = args.scratch / f"worker{index}"
        self.src, self.build = self.dir / "src", self.dir / "build"
        self.plan = []          # (command, working directory, environment, test name or None) of each run
        self.targets = []
        self.originals = {}     # file -> text, of the files changed here
        self.pristine = {}      # object file -> digest, as the unchanged tree builds it

    def log(self, message):
        print(f"mutate[{self.index}]: {message}", flush=True)

    def sync(self):
        """Bring the copy level with the working tree, writing only files whose content differs."""
        listed = git("ls-files", "-z", "--cached", "--others", "--exclude-standard").split("\0")
        wanted = {name for name in listed if name and (ROOT / name).is_file()}
        for name in wanted:
            source, copy = ROOT / name, self.src / name
            data = source.read_bytes()
            if not copy.is_file() or copy.read_bytes() != data:
                copy.parent.mkdir(parents=True, exist_ok=True)
                copy.write_bytes(data)
                shutil.copymode(source, copy)
        for copy in [p for p in self.src.rglob("*") if p.is_file()]:
            if copy.relative_to(self.src).as_posix() not in wanted:
                copy.unlink()

    def prepare(self):
        self.sync()
        self.configure()
        if self.args.test_binary:
            self.targets = self.args.test_binary
        else:
            # The test programs not built yet are named only by a placeholder, without labels: build them all
            # once so that their tests are known and can be selected.
            placeholders = [t for t in self.ctest_tests([]) if t["name"].endswith(NOT_BUILT)]
            self.targets = needed_targets(self.ctest_tests(self.selection()) + placeholders,
                                          artifact_targets(self.build))
        if not self.targets:
            raise SystemExit("mutate: no test selected")
        self.log("building " + " ".join(self.targets))
        if self.compile()[0] != 0:
            raise SystemExit(f"mutate: the unchanged tree does not build in {self.build}")
        self.pristine = {path: digest(path) for path in self.build.rglob("*.o")}
        self.plan = self.test_plan()
        if not self.plan:
            raise SystemExit("mutate: no test selected")

    def configure(self):
        """Once, asking CMake for its code model too: which target makes which file; later runs configure
        again, since the tree's CMake files may have changed what the tests are and the targets they need."""
        query = self.build / ".cmake" / "api" / "v1" / "query" / "codemodel-v2"
        if (self.build / "CMakeCache.txt").exists() and query.exists():
            self.run(["cmake", str(self.build)], cwd=self.build, check=True)
            return
        query.parent.mkdir(parents=True, exist_ok=True)
        query.touch()
        self.log("configuring the scratch build (once)")
        flavour = [f"-DCMAKE_BUILD_TYPE={self.args.build_type}"] if self.args.build_type else []
        self.run(["cmake", "--preset", "native", "-S", str(self.src), "-B", str(self.build),
                  "-DWARLOOM_WERROR=OFF", *flavour], cwd=self.src, check=True)

    def selection(self):
        return (["-L", self.args.label] if self.args.label else []) + \
               (["-R", self.args.test_regex] if self.args.test_regex else [])

    def ctest_tests(self, selection):
        output = self.run(["ctest", "--show-only=json-v1", *selection], cwd=self.build, check=True)[1]
        return json.loads(output).get("tests", [])

    def test_plan(self):
        if self.args.test_binary:
            programs = {str(self.find_program(name)): [] for name in self.args.test_binary}
            patterns = [self.args.gtest_filter] if self.args.gtest_filter else []
            return [([program, *gtest_arguments(patterns)], self.build, None, None) for program in programs]
        tests = self.ctest_tests(self.selection())
        self.targets = needed_targets(tests, artifact_targets(self.build))  # read again: the build may reconfigure
        return plan_tests(tests, self.build)

    def find_program(self, name):
        found = [p for p in self.build.rglob(Path(name).name) if p.is_file() and os.access(p, os.X_OK)]
        if not found:
            raise SystemExit(f"mutate: no test program {name} in {self.build}")
        return found[0]

    # -- running things ----------------------------------------------------------------------------------

    def run(self, command, cwd, check=False, timeout=None, env=None):
        """Runs in its own process group, so that an interrupt or a time-out stops the whole of it."""
        with tempfile.TemporaryFile(mode="w+", errors="replace") as output:
            process = subprocess.Popen(command, cwd=cwd, env=env, stdout=output, stderr=subprocess.STDOUT,
                                       stdin=subprocess.DEVNULL, start_new_session=True)
            deadline = None if timeout is None else time.monotonic() + timeout
            while process.poll() is None:
                if self.stop.is_set() or (deadline and time.monotonic() > deadline):
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
                    if self.stop.is_set():
                        raise Stopped()
                    return None, ""
                time.sleep(0.05)
            output.seek(0)
            text = output.read()
        if check and process.returncode != 0:
            raise SystemExit(f"mutate: {' '.join(command)} failed:\n{text[-4000:]}")
        return process.returncode, text

    def compile(self):
        return self.run(["cmake", "--build", str(self.build), "--target", *self.targets, "--", "-j1"],
                        cwd=self.build, timeout=self.args.build_timeout)

    def test(self, timeout):
        """'killed' (with the first failing test), 'timeout' or 'survived'."""
        deadline = time.monotonic() + timeout
        for command, cwd, env, name in self.plan:
            code, output = self.run(command, cwd=cwd, env=env, timeout=max(0.1, deadline - time.monotonic()))
            if code is None:
                return "timeout", None
            if code != 0:
                return "killed", failed_by(command, name, code, output)
        return "survived", None

    def baseline(self):
        """The seconds each run of the plan takes on the unchanged tree, which must pass."""
        seconds = []
        for command, cwd, env, name in self.plan:
            started = time.monotonic()
            code, output = self.run(command, cwd=cwd, env=env, timeout=self.args.build_timeout)
            if code != 0:
                by = "timeout" if code is None else failed_by(command, name, code, output)
                raise SystemExit(f"mutate: the tests fail on the unchanged tree ({by})")
            seconds.append(time.monotonic() - started)
        return seconds

    # -- one mutant --------------------------------------------------------------------------------------

    def write(self, rel, text):
        path = self.src / rel
        path.write_text(text)
        now = time.time()
        os.utime(path, (now, now))  # newer than any object built from it, so make rebuilds it

    def restore(self, keep=None):
        for rel in [r for r in self.originals if r != keep]:
            self.write(rel, self.originals.pop(rel))

    def try_mutant(self, mutant, timeout):
        self.restore(keep=mutant.file)
        original = self.originals.setdefault(mutant.file, (self.src / mutant.file).read_text())
        self.write(mutant.file, original[:mutant.start] + mutant.replacement + original[mutant.end:])
        started = time.monotonic()
        code, output = self.compile()
        if code != 0:
            return {"status": "not compiled"}, time.monotonic() - started
        if not self.rebuilt(mutant.file, output):
            return {"status": "not built"}, time.monotonic() - started
        if self.same_code(output):
            return {"status": "same code"}, time.monotonic() - started
        status, by = self.test(timeout)
        return ({"status": status, "by": by} if by else {"status": status}), time.monotonic() - started

    def same_code(self, output):
        """Whether every object the build compiled is byte for byte the unchanged tree's (a line this
        build leaves out, such as another platform's): then no test can tell the mutant."""
        objects = [self.build / line.rsplit(" object ", 1)[1].strip() for line in compiled_lines(output)]
        return bool(objects) and all(path in self.pristine and path.is_file() and digest(path) == self.pristine[path]
                                     for path in objects)

    @staticmethod
    def rebuilt(rel, output):
        """Whether the build compiled the changed file (a header: anything) into the tested programs."""
        compiled = compiled_lines(output)
        if Path(rel).suffix in (".h", ".hh", ".hpp", ".hxx"):
            return bool(compiled)
        return any(line.endswith("/" + Path(rel).name + ".o") for line in compiled)


# ---------------------------------------------------------------------------------------------------------
# The run: workers taking chunks of one file's mutants, so that a file is restored once per chunk.

class Run:
    def __init__(self, args, todo, results_path):
        self.args, self.todo, self.results_path = args, todo, results_path
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.done = 0
        self.chunks = queue.Queue()
        size = max(1, min(8, math.ceil(len(todo) / (4 * args.jobs))))
        by_file = {}
        for mutant in todo:
            by_file.setdefault(mutant.file, []).append(mutant)
        for mutants in by_file.values():
            for first in range(0, len(mutants), size):
                self.chunks.put(mutants[first:first + size])
        self.timeout = args.timeout
        self.ready = threading.Event()
        self.seconds = []       # each run of the plan, on the unchanged tree
        self.failure = None

    def execute(self):
        workers = min(self.args.jobs, max(1, self.chunks.qsize()))
        threads = [threading.Thread(target=self.worker, args=(i,), daemon=True) for i in range(workers)]
        for thread in threads:
            thread.start()
        try:
            while any(t.is_alive() for t in threads):
                for thread in threads:
                    thread.join(0.2)
        except KeyboardInterrupt:
            print("mutate: interrupted; the results so far are kept, run again to continue", flush=True)
            self.stop.set()
            for thread in threads:
                thread.join()
        if self.failure:
            sys.exit(str(self.failure))
        return not self.stop.is_set()

    def worker(self, index):
        scratch = Scratch(index, self.args, self.stop)
        try:
            scratch.prepare()
            if index == 0:
                self.seconds = scratch.baseline()
                measured = sum(self.seconds)
                if self.timeout is None:
                    self.timeout = max(20.0, 10.0 + 5 * measured)
                scratch.log(f"tests pass unchanged in {measured:.1f} s; {self.timeout:g} s allowed per mutant")
                self.ready.set()
            while not self.ready.wait(0.2):
                if self.stop.is_set():
                    return
            scratch.plan = quickest_first(scratch.plan, self.seconds)
            while not self.stop.is_set():
                try:
                    chunk = self.chunks.get_nowait()
                except queue.Empty:
                    break
                for mutant in chunk:
                    self.one(scratch, mutant)
        except Stopped:
            pass
        except (SystemExit, Exception) as error:  # noqa: BLE001 - reported once, stops the others
            self.failure = self.failure or error
            self.stop.set()
        finally:
            scratch.restore()

    def one(self, scratch, mutant):
        outcome, seconds = scratch.try_mutant(mutant, self.timeout)
        record = {"key": mutant.key, "file": mutant.file, "line": mutant.line, "col": mutant.col,
                  "op": mutant.op, "before": mutant.before, "after": mutant.after, **outcome,
                  "seconds": round(seconds, 1)}
        with self.lock:
            with self.results_path.open("a") as results:
                results.write(json.dumps(record) + "\n")
            self.done += 1
            print(f"[{self.done}/{len(self.todo)}] {outcome['status']:<12} {mutant.display}", flush=True)


# ---------------------------------------------------------------------------------------------------------
# The report.

def report(mutants, results, equivalents, everything, drawn="", verbose_survivors=True):
    folders = {}
    survivors, contradicted = [], []
    for mutant in mutants:
        record = results.get(mutant.key)
        status = record["status"] if record else "not run"
        if mutant.display in equivalents:
            if status in DETECTED:
                contradicted.append(mutant.display)
            status = "equivalent" if status != "not run" else status
        counts = folders.setdefault(str(Path(mutant.file).parent), {})
        counts[status] = counts.get(status, 0) + 1
        if status == "survived":
            survivors.append(mutant.display)
    columns = ["killed", "timeout", "survived", "equivalent", "not compiled", "not built", "same code", "not run"]
    print("\n{:<24}{:>8}{:>8}{:>9}{:>9}{:>11}{:>14}{:>11}{:>11}{:>10}{:>8}".format(
        "folder", "mutants", "killed", "timeout", "survived", "equivalent", "not compiled", "not built",
        "same code", "not run", "score"))
    totals = {}
    for folder in sorted(folders) + ["total"]:
        counts = totals if folder == "total" else folders[folder]
        if folder != "total":
            for name, value in counts.items():
                totals[name] = totals.get(name, 0) + value
        tested = sum(counts.get(name, 0) for name in ("killed", "timeout", "survived"))
        detected = counts.get("killed", 0) + counts.get("timeout", 0)
        score = f"{100 * detected / tested:.1f}%" if tested else "-"
        print("{:<24}{:>8}".format(folder, sum(counts.values())) +
              "".join("{:>{}}".format(counts.get(name, 0), width)
                      for name, width in zip(columns, (8, 9, 9, 11, 14, 11, 11, 10))) + f"{score:>8}")
    print("\nscore = (killed + timed out) / (mutants that built and ran - listed equivalents)")
    if drawn:
        print(f"figures for {drawn}")
    if verbose_survivors and survivors:
        print(f"\nsurvivors ({len(survivors)}):")
        for line in survivors:
            print("  " + line)
    for line in contradicted:
        print(f"warning: listed as equivalent but killed: {line}")
    current = {m.display for m in everything}
    in_scope = {m.file for m in everything}
    for line in equivalents:
        if line.split(":", 1)[0] in in_scope and line not in current:
            print(f"warning: equivalent entry matches no mutant (code moved?): {line}")
    return totals.get("survived", 0)


# ---------------------------------------------------------------------------------------------------------

def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("paths", nargs="+", help="source files or folders to mutate")
    tests = parser.add_argument_group("the tests that should notice (one of these)")
    tests.add_argument("-L", "--label", help="CTest label regex, as ctest -L")
    tests.add_argument("-R", "--test-regex", help="CTest test-name regex, as ctest -R")
    tests.add_argument("-B", "--test-binary", action="append",
                       help="test program target (repeatable), run whole or with --gtest-filter")
    tests.add_argument("--gtest-filter", help="with --test-binary: a GoogleTest filter")
    parser.add_argument("--since", metavar="REV", help="only lines changed since this git revision")
    parser.add_argument("--grep", metavar="REGEX", help="only mutants whose key or line matches")
    picks = parser.add_mutually_exclusive_group()
    picks.add_argument("--limit", type=int, metavar="N", help="a fixed sample of N mutants")
    picks.add_argument("--sample", type=int, metavar="N", help="N mutants drawn at random (see --seed)")
    parser.add_argument("--seed", type=int, metavar="S", help="with --sample: the seed of the draw "
                        "(default: taken from the clock and printed)")
    parser.add_argument("-j", "--jobs", type=int, default=min(2, os.cpu_count() or 1),
                        help="scratch copies working at once (default: 2)")
    parser.add_argument("--timeout", type=float, help="seconds for the tests of one mutant "
                        "(default: 10 + 5 x the unchanged run, at least 20)")
    parser.add_argument("--build-timeout", type=float, default=900, help="seconds for one build (default 900)")
    parser.add_argument("--build-type", metavar="TYPE",
                        help="CMake build type of a new scratch build (default: the native preset's); "
                             "Debug compiles a mutant about twice as fast and runs its tests a little slower")
    parser.add_argument("--results", type=Path,
                        help="JSON Lines results file (default: one per choice of tests, in SCRATCH)")
    parser.add_argument("--scratch", type=Path, default=ROOT / "build" / "mutation",
                        help="where the scratch copies live (default: build/mutation)")
    parser.add_argument("--equivalents", type=Path, default=ROOT / "tests" / "EQUIVALENT_MUTANTS.md")
    parser.add_argument("--retry", action="append", default=[], metavar="STATUS",
                        help="run again the mutants with this status (e.g. survived after adding tests)")
    parser.add_argument("--list", action="store_true", help="list the mutants and stop")
    parser.add_argument("--report", action="store_true", help="report from the results file and stop")
    args = parser.parse_args(argv)
    if not args.list and not (args.label or args.test_regex or args.test_binary):
        parser.error("name the tests: --label, --test-regex or --test-binary")
    if args.sample is not None and args.sample < 1:
        parser.error("--sample needs at least 1")
    if args.seed is not None and args.sample is None:
        parser.error("--seed goes with --sample")
    if args.sample is not None and args.seed is None:
        if args.report:
            parser.error("--report --sample needs the --seed of the sampled run")
        args.seed = time.time_ns() % 1_000_000  # short enough to quote with the figures
    args.scratch = args.scratch.resolve()
    args.results = (args.results or args.scratch / results_name(args)).resolve()
    return args


def results_name(args):
    """A results file per choice of tests: a result holds only for the tests that produced it."""
    chosen = [("label", args.label), ("regex", args.test_regex), ("filter", args.gtest_filter)]
    chosen += [("binary", name) for name in sorted(args.test_binary or [])]
    slug = "_".join(f"{kind}-{value}" for kind, value in chosen if value)
    slug = re.sub(r"[^A-Za-z0-9_.-]+", "+", slug)
    if len(slug) > 80:
        slug = slug[:60] + "-" + hashlib.sha1(slug.encode()).hexdigest()[:12]
    # A sample keeps its own results, so that its figures are those measured in it and no other run's.
    drawn = f"_sample{args.sample}-seed{args.seed}" if args.sample is not None else ""
    return f"results_{slug}{drawn}.jsonl"


def sample_line(args, mutants, pool):
    """How a sample was drawn, to quote with its figures."""
    if args.sample is None:
        return ""
    return f"a sample of {len(mutants)} drawn from {pool} mutants with --seed {args.seed}"


def interrupt(*_):
    raise KeyboardInterrupt()


def main(argv):
    args = parse_args(argv)
    everything, mutants, pool = collect(args)
    drawn = sample_line(args, mutants, pool)
    if args.list:
        for mutant in mutants:
            print(f"{mutant.key}  {mutant.display}")
        print(f"{len(mutants)} mutants" + (f"; {drawn}" if drawn else ""))
        return 0
    results = load_results(args.results, mutants)
    if not args.report:
        todo = [m for m in mutants if m.key not in results or results[m.key]["status"] in args.retry]
        if drawn:
            print(f"mutate: {drawn}; results in {args.results.name}")
        print(f"mutate: {len(mutants)} mutants, {len(mutants) - len(todo)} already done, {len(todo)} to run")
        if todo:
            args.scratch.mkdir(parents=True, exist_ok=True)
            signal.signal(signal.SIGTERM, interrupt)
            finished = Run(args, todo, args.results).execute()
            results = load_results(args.results, mutants)
            if not finished:
                report(mutants, results, load_equivalents(args.equivalents), everything, drawn, verbose_survivors=False)
                return 130
    return 1 if report(mutants, results, load_equivalents(args.equivalents), everything, drawn) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
