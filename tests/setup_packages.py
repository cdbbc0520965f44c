#!/usr/bin/env python3
"""Every program that the scripts, the tests, the benchmarks, the page and the
CMake files run comes from a Debian package that scripts/setup names, so that
the README's commands install it on a fresh machine.

The programs are found by reading those files: the command words of the shell
scripts, find_program and COMMAND in CMake, the programs that the page's
scripts start, and every absolute path into /usr that names an executable.
Each one found on this machine is looked up with dpkg -S; its package must
be named in scripts/setup, or be one that a named package depends on. Programs that come
with every Debian system (an essential or required package), from npm or from
this build are skipped, each with its reason.

    setup_packages.py SOURCE-DIR [SETUP-SCRIPT]
"""
import os
import re
import shutil
import subprocess
import sys

SOURCE = os.path.abspath(sys.argv[1])
SETUP = sys.argv[2] if len(sys.argv) > 2 else os.path.join(SOURCE, "scripts", "setup")
SCANNED = ["scripts", "tests", "bench", "web", "po", ".ci", "cmake", "CMakeLists.txt"]
SKIPPED_DIRS = {"node_modules", ".git"}

# Words that begin a shell command without being its program: the program is
# a later word.
PREFIXES = {"sudo", "env", "exec", "timeout", "nice", "command", "xargs", "time", "nohup", "then", "do",
            "else", "elif", "if", "while", "until", "!", "{", "(", "logged"}
# The options of a prefix that take a value, so that the value is not taken
# for the program.
PREFIX_VALUES = {"env": {"-u"}, "timeout": {"-s", "-k", "--signal", "--kill-after"},
                 "xargs": {"-n", "-P", "-I", "-d", "-L", "-s", "-E"}}
SEPARATORS = re.compile(r"\|\||&&|\$\(|[|;&()`]|\bthen\b|\bdo\b|\belse\b")
WORD = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.+-]*$")
USR_PATH = re.compile(r"(?<![\w.$}/-])(/usr/(?:local/)?(?:s?bin|lib|libexec|share)/[A-Za-z0-9_.+/-]+)")


def files():
    for entry in SCANNED:
        path = os.path.join(SOURCE, entry)
        if os.path.isfile(path):
            yield path
        for top, dirs, names in os.walk(path):
            dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS]
            for name in names:
                yield os.path.join(top, name)


def is_shell(path, text):
    return path.endswith(".sh") or re.match(r"#!.*\b(ba)?sh\b", text) is not None


def strip_shell_comment(line):
    """The line without a comment: a '#' that begins a word outside quotes."""
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1] in " \t;("):
            return line[:i]
    return line


def command_text(line):
    """The line with what its quotes hold left out, but for the commands that
    a double-quoted $(...) runs, which stand as commands of their own."""
    out, i, quote = [], 0, None
    while i < len(line):
        c = line[i]
        if quote == "'":
            if c == "'":
                quote = None
                out.append("''")
        elif quote == '"':
            if c == "\\":
                i += 1
            elif c == '"':
                quote = None
                out.append('""')
            elif line.startswith("$(", i):
                depth, j = 1, i + 2
                while j < len(line) and depth:
                    depth += {"(": 1, ")": -1}.get(line[j], 0)
                    j += 1
                out.append(" ; " + command_text(line[i + 2:j - 1]) + " ; ")
                i = j
                continue
        elif c in "'\"":
            quote = c
        else:
            out.append(c)
        i += 1
    return "".join(out)


def shell_lines(text):
    """The script's lines, comments and here-documents left out, and the
    here-documents' bodies, which another language reads."""
    lines, bodies, end = [], [], None
    for line in text.splitlines():
        if end is not None:
            if line.strip() == end:
                end = None
            else:
                bodies.append(line)
            continue
        line = strip_shell_comment(line)
        here = re.search(r"<<-?\s*['\"]?(\w+)['\"]?", line)
        if here:
            end = here.group(1)
        lines.append(line)
    return lines, "\n".join(bodies)


BUILTINS = set(subprocess.run(["bash", "-c", "compgen -b; compgen -k"], capture_output=True,
                              text=True).stdout.split())


def shell_programs(text):
    """The command words of a shell script."""
    lines, bodies = shell_lines(text)
    yield from script_programs(bodies)
    for line in lines:
        line = command_text(line)
        # An array's elements are no commands.
        line = re.sub(r"\b[A-Za-z_]\w*\+?=\([^)]*\)?", "", line)
        # The body of a function definition or of a case branch starts after it.
        line = re.sub(r"^\s*[A-Za-z_][A-Za-z0-9_]*\(\)\s*\{", "", line)
        line = re.sub(r"^\s*[^()\s]+\)\s", "", line)
        for segment in SEPARATORS.split(line):
            words = segment.split()
            while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=", words[0]):
                words.pop(0)  # an assignment before the command
            while words and words[0] in PREFIXES:
                prefix = words.pop(0)
                values = PREFIX_VALUES.get(prefix, set())
                while words and (words[0].startswith("-") or re.match(r"^[A-Za-z_]\w*=", words[0])
                                 or (prefix == "timeout" and re.match(r"^[0-9.]+[smhd]?$", words[0]))):
                    option = words.pop(0)
                    if option in values and words:
                        words.pop(0)
            if words and words[0].startswith(("$", '"$', '""')):
                words.pop(0)  # a program held in a variable; its path is found as a path
            if words and WORD.match(words[0]) and words[0] not in BUILTINS:
                yield words[0]


def cmake_programs(text):
    for match in re.finditer(r"find_program\s*\(\s*\S+\s+([^)]*)\)", text, re.I):
        for word in match.group(1).split():
            if word in ("NAMES",):
                continue
            if word.isupper():
                break
            yield word
    for match in re.finditer(r"\bCOMMAND\s+([A-Za-z0-9_.+-]+)", text):
        yield match.group(1)


def script_programs(text):
    """The programs that a JavaScript or Python file starts."""
    pattern = r"\b(?:spawn|spawnSync|execFile|execFileSync|execSync|Popen|run|check_call|check_output)\(\s*\[?\s*['\"]([^'\"\s]+)"
    for match in re.finditer(pattern, text):
        yield match.group(1)


def found():
    """{program or path: the first file that runs it}"""
    programs = {}
    for path in files():
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except (UnicodeDecodeError, OSError):
            continue
        name = os.path.relpath(path, SOURCE)
        if is_shell(path, text):
            words = shell_programs(text)
        elif name.endswith("CMakeLists.txt") or name.endswith(".cmake"):
            words = cmake_programs(text)
        elif name.endswith((".js", ".mjs", ".py")):
            words = script_programs(text)
        else:
            words = []
        for word in words:
            programs.setdefault(word, name)
        for match in USR_PATH.finditer(text):
            programs.setdefault(match.group(1), name)
    return programs


def resolve(program):
    if program.startswith("/"):
        return program if os.path.isfile(program) and os.access(program, os.X_OK) else None
    return shutil.which(program)


def package_of(path):
    for candidate in (path, os.path.realpath(path)):
        result = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        owners = [line for line in result.stdout.splitlines() if not line.startswith("diversion by")]
        if result.returncode == 0 and owners:
            return owners[0].split(":")[0].split(",")[0].strip()
    # The merged /usr: a program in /usr/bin may be listed under /bin.
    if path.startswith("/usr/"):
        return package_of(path[4:]) if os.path.exists(path[4:]) and path[4:] != path else None
    return None


def essential(package):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Essential} ${Priority}", package],
                            capture_output=True, text=True)
    return result.stdout.split() and (result.stdout.startswith("yes") or result.stdout.split()[-1] == "required")


def named_packages():
    with open(SETUP, encoding="utf-8") as f:
        text = "\n".join(strip_shell_comment(line) for line in f.read().splitlines())
    return set(re.findall(r"[a-z0-9][a-z0-9+.-]+", text))


def installed_closure(named):
    """{package: the named package that brings it}: the named packages and
    everything they depend on, as installed here."""
    listing = subprocess.run(["dpkg-query", "-W", "-f=${Package}\t${Status}\t${Pre-Depends}, ${Depends}\t${Provides}\n"],
                             capture_output=True, text=True).stdout
    depends, providers = {}, {}
    for row in listing.splitlines():
        package, status, needs, provides = (row.split("\t") + ["", "", ""])[:4]
        if "installed" not in status.split():
            continue
        depends[package] = [re.sub(r"[\s(:].*", "", alternative.strip())
                            for need in needs.split(",") for alternative in need.split("|") if alternative.strip()]
        for virtual in provides.split(","):
            if virtual.strip():
                providers.setdefault(re.sub(r"[\s(].*", "", virtual.strip()), []).append(package)
    brought = {}
    for root in sorted(named):
        stack = [root]
        while stack:
            package = stack.pop()
            for real in [package] + providers.get(package, []):
                if real in depends and real not in brought:
                    brought[real] = root
                    stack.extend(depends[real])
    return brought


def main():
    named = installed_closure(named_packages())
    missing, checked, skipped = [], 0, []
    for program, where in sorted(found().items()):
        path = resolve(program)
        if path is None:
            continue  # not a program of this machine: a word of the script, a function, or not installed
        package = package_of(path)
        if package is None:
            real = os.path.realpath(path)
            if real.startswith(SOURCE + os.sep):
                skipped.append(f"{program}: built here ({real})")
            elif "/node_modules/" in real:
                skipped.append(f"{program}: from npm ({real})")
            else:
                skipped.append(f"{program}: in no Debian package ({path}), so installed otherwise")
            continue
        if essential(package):
            continue
        checked += 1
        if package not in named:
            missing.append(f"{program} ({where}) comes from {package}, which {os.path.basename(SETUP)} does not "
                           "install (it names neither the package nor one that depends on it)")
    for line in skipped:
        print("SKIP:", line)
    for line in missing:
        print("FAIL:", line)
    print(f"{checked} programs from packages of Debian's that are not essential: {checked - len(missing)} installed by "
          f"{os.path.basename(SETUP)}, {len(missing)} not")
    return 1 if missing else 0


sys.exit(main())
