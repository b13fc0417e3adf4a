#!/usr/bin/env python3
"""Measures which one-line faults the tests catch.

Applies faults of the kinds real bugs have to the C++ files of each folder
given, one fault at a time: a flipped comparison, a boundary moved by one,
a dropped statement, a dropped condition. After each one it rebuilds
(incrementally, in a build folder of its own), runs the tests, and puts the
file back. It prints, per folder, the faults tried and the faults caught,
and every fault that no test caught.

    scripts/mutate.py src/json --program data_tests --program tessel_cli_tests
    scripts/mutate.py src/data tools/tessel            # the whole suite, through ctest

A fault that does not compile is not counted. A test run that fails or
outlasts --timeout catches the fault. The choice of faults is fixed by
--seed and --max-per-file, so two runs on the same tree try the same ones.

A tool run by hand, not by CI. The file under mutation is copied to
FILE.mutate-orig first and put back in a finally block (and on SIGINT or
SIGTERM); a copy left behind by a killed run is put back at the next start.
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import time
import zlib
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BACKUP_SUFFIX = ".mutate-orig"
SOURCE_SUFFIXES = (".cpp", ".h")


@dataclass(frozen=True)
class Fault:
    path: Path
    line: int  # 0-based
    kind: str
    before: str
    after: str

    def describe(self) -> str:
        where = f"{self.path.relative_to(ROOT)}:{self.line + 1}"
        return f"{where} [{self.kind}] {self.before.strip()}  =>  {self.after.strip()}"


# --- Finding faults -------------------------------------------------------

def code_mask(line: str) -> str:
    """The line with string and character literals and a trailing // comment
    blanked out, so that faults are only ever made in code."""
    out = []
    i = 0
    quote = None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\" and i + 1 < len(line):
                out.append("  ")
                i += 2
                continue
            out.append(c if c == quote else " ")
            if c == quote:
                quote = None
            i += 1
            continue
        if c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            out.append(" " * (len(line) - i))
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


# Binary comparisons as clang-format writes them, with a space either side
# (which keeps templates, shifts, streams and "->" out).
FLIPPED = {" == ": " != ", " != ": " == ", " < ": " >= ", " >= ": " < ", " > ": " <= ",
           " <= ": " > "}
MOVED_BY_ONE = {" < ": " <= ", " <= ": " < ", " > ": " >= ", " >= ": " > "}
COMPARISON = re.compile(r" (==|!=|<=|>=|<|>) ")
INTEGER = re.compile(r"(?<![\w.])(0[xX][0-9A-Fa-f]+|\d+)(?![\w.'])")
CONDITION_START = re.compile(r"\b(if|while)\s*\(")


def matching_paren(text: str, open_at: int) -> int:
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def split_top_level(text: str, begin: int, end: int):
    """Operands of the top-level && and || in text[begin:end], as spans."""
    spans = []
    depth = 0
    start = begin
    i = begin
    while i < end:
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and text.startswith((" && ", " || "), i):
            spans.append((start, i))
            start = i + 4
            i += 4
            continue
        i += 1
    spans.append((start, end))
    return spans


def is_statement(code: str) -> bool:
    """A whole statement on its own line that can be dropped: it ends with
    ';', its brackets balance, and it declares nothing (a declaration dropped
    does not compile, or leaves a variable unset rather than a step out)."""
    s = code.strip()
    if not s.endswith(";") or s.startswith(("}", "#", "using ", "namespace ", "case ", "default")):
        return False
    if s.count("(") != s.count(")") or s.count("{") != s.count("}"):
        return False
    # A return dropped does not compile or runs off the end of the function.
    if re.match(r"(throw|continue|break)\b", s) or s.startswith(("++", "--")):
        return True
    # An expression statement: a call, an assignment, an increment.
    if re.match(r"^[\w.\->\[\]()*]+(\s*(\+=|-=|\|=|&=|=|\+\+|--)|\s*\()", s):
        first = s.split()[0]
        return not re.match(r"^(const|constexpr|static|auto|unsigned|int|bool|char|double|"
                            r"std::|uint\d+_t|int\d+_t|size_t)", first)
    return False


def faults_of_line(path: Path, number: int, line: str):
    code = code_mask(line)
    stripped = code.strip()
    if not stripped or stripped.startswith(("#", "*", "/*")):
        return
    for m in COMPARISON.finditer(code):
        op = m.group(0)
        yield Fault(path, number, "flipped comparison", line,
                    line[:m.start()] + FLIPPED[op] + line[m.end():])
        if op in MOVED_BY_ONE:
            yield Fault(path, number, "boundary moved by one", line,
                        line[:m.start()] + MOVED_BY_ONE[op] + line[m.end():])
    if COMPARISON.search(code) or re.search(r"[-+] \d", code) or "substr" in code:
        for m in INTEGER.finditer(code):
            text = m.group(1)
            value = int(text, 0)
            for moved in ((value + 1,) if value == 0 else (value + 1, value - 1)):
                written = f"0x{moved:0{len(text) - 2}X}" if text[:2] in ("0x", "0X") else str(moved)
                yield Fault(path, number, "boundary moved by one", line,
                            line[:m.start()] + written + line[m.end():])
    for m in CONDITION_START.finditer(code):
        open_at = code.index("(", m.start())
        close_at = matching_paren(code, open_at)
        if close_at < 0:
            continue
        operands = split_top_level(code, open_at + 1, close_at)
        if len(operands) > 1:
            for begin, end in operands:
                rest = [line[b:e] for b, e in operands if (b, e) != (begin, end)]
                joiner = " && " if " && " in code[open_at:close_at] else " || "
                yield Fault(path, number, "dropped condition", line,
                            line[:open_at + 1] + joiner.join(rest) + line[close_at:])
        elif m.group(1) == "if":
            yield Fault(path, number, "dropped condition", line,
                        line[:open_at + 1] + "true" + line[close_at:])
    if is_statement(code):
        indent = line[:len(line) - len(line.lstrip())]
        yield Fault(path, number, "dropped statement", line, indent + ";\n")


def faults_of_file(path: Path, seed: int, cap: int):
    lines = path.read_text(encoding="utf-8").splitlines(keepends=True)
    in_block_comment = False
    found = []
    for number, line in enumerate(lines):
        if in_block_comment:
            in_block_comment = "*/" not in line
            continue
        if line.lstrip().startswith("/*"):
            in_block_comment = "*/" not in line
            continue
        found.extend(faults_of_line(path, number, line))
    # Each fault draws its rank from the seed, the file and the text of the
    # fault alone, so that an edit elsewhere in the file leaves the choice of
    # the others as it was.
    name = str(path.relative_to(ROOT))

    def rank(fault):
        key = f"{seed}\0{name}\0{fault.kind}\0{fault.before.strip()}\0{fault.after.strip()}"
        return zlib.crc32(key.encode()), fault.line

    return sorted(sorted(found, key=rank)[:cap], key=lambda f: f.line)


# --- Running --------------------------------------------------------------

class Interrupted(Exception):
    pass


def on_signal(signum, _frame):
    raise Interrupted(f"signal {signum}")


def restore_leftovers(folders):
    for folder in folders:
        for backup in sorted(folder.rglob("*" + BACKUP_SUFFIX)):
            original = backup.with_name(backup.name[: -len(BACKUP_SUFFIX)])
            print(f"mutate: putting back {original.relative_to(ROOT)} from a run that was killed")
            os.replace(backup, original)


def run(command, timeout, quiet=True):
    """The command's exit code; None when it outlasted `timeout` seconds. The
    command runs in a process group of its own, which is ended whole when it
    takes too long or the run is stopped."""
    sink = subprocess.DEVNULL if quiet else None
    process = subprocess.Popen(command, cwd=ROOT, stdout=sink, stderr=sink,
                               start_new_session=True)
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    finally:
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


class Runner:
    def __init__(self, args):
        self.args = args
        self.build_dir = ROOT / args.build_dir

    def configure(self):
        if (self.build_dir / "build.ninja").exists():
            return
        code = run(["cmake", "-S", ".", "-B", str(self.build_dir), "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DTESSEL_BUILD_BENCH=OFF"],
                   timeout=600, quiet=False)
        if code != 0:
            sys.exit("mutate: cannot configure " + str(self.build_dir))

    def build(self, timeout):
        targets = []
        for program in self.args.program:
            targets += ["--target", program]
        return run(["cmake", "--build", str(self.build_dir), "-j", str(self.args.jobs)] + targets,
                   timeout=timeout) == 0

    def tests_pass(self):
        """True when every test passed within the time allowed (a run that
        hangs, as a fault may make one, catches the fault)."""
        deadline = time.monotonic() + self.args.timeout
        if not self.args.program:
            return run(["ctest", "--test-dir", str(self.build_dir), "-j", str(self.args.jobs),
                        "--timeout", str(self.args.timeout), "--stop-on-failure"],
                       timeout=self.args.timeout) == 0
        for program in self.args.program:
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            binary = self.build_dir / "bin" / program
            if run([str(binary), "--gtest_brief=1"], timeout=left) != 0:
                return False
        return True


def mutate_folder(runner, folder, args):
    files = sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())
    tried = caught = not_built = 0
    survivors = []
    for path in files:
        original = path.read_bytes()
        faults = faults_of_file(path, args.seed, args.max_per_file)
        if faults:
            print(f"  {path.relative_to(ROOT)}: {len(faults)} faults", flush=True)
        for fault in faults:
            lines = original.decode("utf-8").splitlines(keepends=True)
            assert lines[fault.line] == fault.before
            lines[fault.line] = fault.after
            backup = path.with_name(path.name + BACKUP_SUFFIX)
            backup.write_bytes(original)
            try:
                path.write_text("".join(lines), encoding="utf-8")
                if not runner.build(timeout=args.build_timeout):
                    not_built += 1
                    continue
                tried += 1
                if runner.tests_pass():
                    survivors.append(fault)
                    print("  survived: " + fault.describe(), flush=True)
                else:
                    caught += 1
            finally:
                path.write_bytes(original)
                backup.unlink()
    return tried, caught, not_built, survivors


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folders", nargs="+", help="folders whose .cpp and .h files to mutate")
    parser.add_argument("--seed", type=int, default=25)
    parser.add_argument("--max-per-file", type=int, default=16)
    parser.add_argument("--build-dir", default="build-mutate")
    parser.add_argument("--program", action="append", default=[],
                        help="a test program to build and run (build-dir/bin/NAME); "
                             "without one, everything is built and ctest runs the suite")
    parser.add_argument("--timeout", type=int, default=120,
                        help="seconds for one run of the tests; longer catches the fault")
    parser.add_argument("--build-timeout", type=int, default=600)
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", "6")))
    parser.add_argument("--list", action="store_true", help="only print the faults chosen")
    args = parser.parse_args()

    folders = [(ROOT / f).resolve() for f in args.folders]
    for folder in folders:
        if not folder.is_dir() or ROOT not in folder.parents:
            sys.exit(f"mutate: {folder} is no folder of the tree")
    restore_leftovers(folders)
    if args.list:
        for folder in folders:
            for path in sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES):
                for fault in faults_of_file(path, args.seed, args.max_per_file):
                    print(fault.describe())
        return

    signal.signal(signal.SIGINT, on_signal)
    signal.signal(signal.SIGTERM, on_signal)
    runner = Runner(args)
    runner.configure()
    if not runner.build(timeout=3600) or not runner.tests_pass():
        sys.exit("mutate: the unchanged tree does not build or its tests fail")

    results = []
    try:
        for folder in folders:
            print(f"{folder.relative_to(ROOT)}:", flush=True)
            results.append((folder, mutate_folder(runner, folder, args)))
    except Interrupted as e:
        print(f"mutate: stopped by {e}; every file is back as it was", file=sys.stderr)
    finally:
        runner.build(timeout=3600)  # the build folder matches the tree again

    print()
    for folder, (tried, caught, not_built, _) in results:
        share = f"{100 * caught // tried}%" if tried else "-"
        print(f"{folder.relative_to(ROOT)}: {tried} faults tried, {caught} caught ({share}); "
              f"{not_built} did not compile")


if __name__ == "__main__":
    main()
