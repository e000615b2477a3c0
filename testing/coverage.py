"""The tests' coverage of the programs' own code, read from gcov's counts
of a build compiled with gcc's --coverage (the coverage preset), after
every other test of that build has run.

It prints a table of each program source's lines and branches, then every
line of code that no test ran, and every line let off by a marker with the
marker's reason; and writes the same to BUILD_DIR/coverage.txt, for CI to
show when the test passes and ctest does not. The programs' sources are
those under sign_counter/ and calendar/ except the tests, the fuzz
targets, the test models and the test helper programs. A line counts the
runs of every copy of its code (see read_counts), and its branches are
those of the copies that ran it, without the edges that only an exception
takes and those on lines that hold only braces, which the compiler makes
for the ends of scopes.

A line that no test can run may be let off with the marker GCOVR_EXCL_LINE
in a comment on it, or a block of lines with GCOVR_EXCL_START and
GCOVR_EXCL_STOP (the block is from the START line up to the line before
STOP, as gcovr, which knows the same markers, takes it). Beside the LINE
or START marker, in the same comment or in a comment on the line above,
stands the reason.

It fails when a line of code runs in no test and carries no marker, when
a marker has no reason or no partner, when markers let off more than
MARKED_LIMIT lines of code in all, and when fewer than BRANCH_FLOOR % of
the branches are taken.

Usage: python3 coverage.py GCOV SOURCE_DIR BUILD_DIR
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import textwrap

MARKED_LIMIT = 20
BRANCH_FLOOR = 95.0

GCOV, SOURCE_DIR, BUILD_DIR = sys.argv[1:4]

# The programs' sources, as paths from the top of the source tree.
PROGRAM_FOLDERS = ("sign_counter", "calendar")
NOT_PROGRAM = re.compile(
    r"_test\.cpp$"  # tests
    r"|/fuzz/"  # fuzz targets
    r"|^sign_counter/test_models/"  # models the tests compare with
    r"|^sign_counter/io/code_page_watch\.cpp$"  # a program that tests use
)


def is_program_source(path):
    return (
        path.split("/")[0] in PROGRAM_FOLDERS
        and path.endswith((".cpp", ".h"))
        and not NOT_PROGRAM.search(path)
    )


def program_sources():
    found = []
    for folder in PROGRAM_FOLDERS:
        for top, _, files in os.walk(os.path.join(SOURCE_DIR, folder)):
            for name in files:
                path = os.path.relpath(os.path.join(top, name), SOURCE_DIR)
                if is_program_source(path.replace(os.sep, "/")):
                    found.append(path.replace(os.sep, "/"))
    return sorted(found)


def is_brace_only(text):
    """Whether a line of C++ holds nothing but braces, else and comments: a
    line whose branches the compiler makes for the end of a scope."""
    code = re.sub(r"//.*$|/\*.*?(\*/|$)", "", text).strip().replace(" ", "")
    return code in ("", "{", "}", "{}", "else")


def read_counts():
    """gcov's counts of each line and branch of the programs' sources, over
    every object of the build, by file and line: (count, [branch counts]).

    A line's count is the sum of its counts in every function that holds
    it: each object's copy of an inline function, each instance of a
    template. Its branches are those of the functions that ran it, summed
    over the functions of the same branches: a function that never ran the
    line adds none, since the same code ran elsewhere (P26's counting of a
    path is compiled twice, natively and emulated, and runs in one of them).
    Left out are the edges that only an exception takes (gcov's throw, which
    it knows of a function that never ran too) and the branches of lines
    that hold only braces."""
    gcda = []
    for folder in PROGRAM_FOLDERS:
        for top, _, files in os.walk(os.path.join(BUILD_DIR, folder)):
            gcda += [os.path.join(top, name) for name in files if name.endswith(".gcda")]
    runs = {}  # (path, line) -> [count, {branch shape: summed counts}]
    sources = {}
    with tempfile.TemporaryDirectory() as scratch:
        output = subprocess.run([GCOV, "--branch-probabilities", "--branch-counts",
                                 "--json-format", "--stdout"] + sorted(gcda),
                                check=True, cwd=scratch, capture_output=True,
                                text=True).stdout
    for document in output.splitlines():
        for entry in json.loads(document)["files"]:
            path = os.path.relpath(os.path.join(BUILD_DIR, entry["file"]),
                                   SOURCE_DIR).replace(os.sep, "/")
            if not is_program_source(path):
                continue
            if path not in sources:
                with open(os.path.join(SOURCE_DIR, path), encoding="utf-8") as file:
                    sources[path] = file.read().split("\n")
            for line in entry["lines"]:
                number = line["line_number"]
                run = runs.setdefault((path, number), [0, {}])
                run[0] += line["count"]
                if line["count"] == 0 or is_brace_only(sources[path][number - 1]):
                    continue
                branches = [b["count"] for b in line["branches"] if not b["throw"]]
                shape = len(branches)
                summed = run[1].setdefault(shape, [0] * shape)
                run[1][shape] = [a + b for a, b in zip(summed, branches)]
    counts = {}
    for (path, number), (count, shapes) in runs.items():
        if count == 0 and is_brace_only(sources[path][number - 1]):
            continue
        branches = [taken for shape in sorted(shapes) for taken in shapes[shape]]
        counts.setdefault(path, {})[number] = (count, branches)
    return counts


MARKER = re.compile(r"GCOVR_EXCL_(LINE|START|STOP)\b")
# Every marker of gcov, lcov or gcovr, to refuse those this script does not take.
ANY_MARKER = re.compile(r"\b[GL]COVR?_EXCL_\w*")
WORDS = re.compile(r"[A-Za-z]{2,}\W+[A-Za-z]{2,}")


def comment_of(text):
    """The comment on a line of C++ (// or /* */), or None."""
    match = re.search(r"//(.*)$|/\*(.*?)(\*/|$)", text)
    if match is None:
        return None
    return match.group(1) if match.group(1) is not None else match.group(2)


def holds_code(text):
    """Whether a line holds more than blanks and a comment."""
    stripped = re.sub(r"//.*$|/\*.*?(\*/|$)", "", text).strip()
    return stripped != ""


def reason_for(lines, index):
    """The reason beside the marker on lines[index]: the rest of its comment,
    or a comment that stands alone on the line above. None if neither says
    anything."""
    rest = MARKER.sub("", comment_of(lines[index]) or "").strip(" \t:;,.-")
    if WORDS.search(rest):
        return rest
    if index > 0:
        above = lines[index - 1].strip()
        if above.startswith("//") and WORDS.search(above):
            return above[2:].strip()
    return None


def read_markers(path, problems):
    """The lines that markers let off in the source path, as a dict from line
    number to the marker's reason, and the source's lines. Faults of the
    markers go to problems."""
    with open(os.path.join(SOURCE_DIR, path), encoding="utf-8") as file:
        lines = file.read().split("\n")
    marked = {}
    start = None  # (line number, reason) of an open block
    for index, text in enumerate(lines):
        number = index + 1
        for other in ANY_MARKER.findall(text):
            if not MARKER.fullmatch(other):
                problems.append(f"{path}:{number}: {other} is not taken here; "
                                "use GCOVR_EXCL_LINE or GCOVR_EXCL_START and GCOVR_EXCL_STOP")
        found = MARKER.findall(text)
        if not found:
            if start is not None:
                marked[number] = start[1]
            continue
        if comment_of(text) is None or not MARKER.search(comment_of(text)):
            problems.append(f"{path}:{number}: a marker outside a comment")
        if len(found) > 1:
            problems.append(f"{path}:{number}: more than one marker on a line")
        kind = found[0]
        if kind == "STOP":
            if start is None:
                problems.append(f"{path}:{number}: GCOVR_EXCL_STOP without a START")
            start = None
            continue
        if start is not None:
            problems.append(f"{path}:{number}: GCOVR_EXCL_{kind} inside the block "
                            f"started on line {start[0]}")
        reason = reason_for(lines, index)
        if reason is None:
            problems.append(f"{path}:{number}: GCOVR_EXCL_{kind} without a reason "
                            "beside it")
            reason = "(no reason)"
        marked[number] = reason
        if kind == "START":
            start = (number, reason)
    if start is not None:
        problems.append(f"{path}:{start[0]}: GCOVR_EXCL_START without a STOP")
    return marked, lines


def percent(part, whole):
    return f"{100.0 * part / whole:5.1f} %" if whole else "    --"


def measure(counts, problems):
    """Each source's figures, the lines that no test runs, the lines that
    markers let off, and the sources without code in this build."""
    rows, uncovered, let_off, no_code = [], [], [], []
    for path in program_sources():
        marked, text = read_markers(path, problems)
        lines = counts.get(path, {})
        # Only the lines of code that a marker reaches count, as gcov knows
        # them; in a source that this build does not compile, those that
        # hold more than blanks and a comment.
        for number, reason in sorted(marked.items()):
            is_code = number in lines if path in counts else holds_code(text[number - 1])
            if is_code:
                ran = lines.get(number, (0, []))[0] > 0
                let_off.append((f"{path}:{number}: {text[number - 1].strip()}", reason, ran))
        if not lines:
            no_code.append(path)
            continue
        row = [path, 0, 0, 0, 0]  # lines, run, branches, taken
        for number, (count, branches) in sorted(lines.items()):
            if number in marked:
                continue
            row[1] += 1
            if count > 0:
                row[2] += 1
            else:
                uncovered.append(f"{path}:{number}: {text[number - 1].strip()}")
            row[3] += len(branches)
            row[4] += sum(1 for taken in branches if taken > 0)
        rows.append(row)
    return rows, uncovered, let_off, no_code


def say_table(say, rows):
    width = max(len(row[0]) for row in rows)
    heading = (f"{'File':<{width}}  {'Lines':>6} {'Run':>6} {'Cover':>7}   "
               f"{'Branches':>8} {'Taken':>6} {'Cover':>7}")
    total = ["TOTAL"] + [sum(row[i] for row in rows) for i in range(1, 5)]
    say(heading)
    say("-" * len(heading))
    for row in rows + [None, total]:
        if row is None:
            say("-" * len(heading))
            continue
        path, lines, run, branches, taken = row
        say(f"{path:<{width}}  {lines:>6} {run:>6} {percent(run, lines):>7}   "
            f"{branches:>8} {taken:>6} {percent(taken, branches):>7}")
    return total


def report(say):
    """Says the report a line at a time; returns whether it found a fault."""
    problems = []
    rows, uncovered, let_off, no_code = measure(read_counts(), problems)
    if not rows:
        say(f"FAILED: no coverage counts of the programs' sources in {BUILD_DIR}")
        return True
    _, _, _, branches, taken = say_table(say, rows)
    say("")
    say(textwrap.fill("No code of theirs in this build: " + ", ".join(no_code),
                      width=100, subsequent_indent="  ", break_on_hyphens=False))
    if uncovered:
        say("")
        say(f"Lines of code that no test runs ({len(uncovered)}):")
        for line in uncovered:
            say(f"  {line}")
    if let_off:
        say("")
        say(f"Lines let off by a marker ({len(let_off)}):")
        for line, reason, ran in let_off:
            say(f"  {line}")
            say(f"      because: {reason}" +
                (" (yet it runs in a test: the marker can go)" if ran else ""))
    say("")

    for problem in problems:
        say(f"FAILED: {problem}")
    if uncovered:
        say(f"FAILED: {len(uncovered)} lines of code run in no test")
    else:
        say("ok: every line of code runs in a test or carries a marker")
    if len(let_off) > MARKED_LIMIT:
        say(f"FAILED: markers let off {len(let_off)} lines, more than {MARKED_LIMIT}")
    else:
        say(f"ok: markers let off {len(let_off)} lines, at most {MARKED_LIMIT}")
    low = taken * 100.0 < BRANCH_FLOOR * branches
    say(f"{'FAILED' if low else 'ok'}: {percent(taken, branches).strip()} of the "
        f"branches taken, {'under' if low else 'at least'} {BRANCH_FLOOR:g} %")
    return bool(problems or uncovered or len(let_off) > MARKED_LIMIT or low)


def main():
    lines = []
    failed = report(lines.append)
    text = "".join(line + "\n" for line in lines)
    with open(os.path.join(BUILD_DIR, "coverage.txt"), "w", encoding="utf-8") as copy:
        copy.write(text)
    sys.stdout.write(text)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
