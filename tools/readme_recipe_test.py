#!/usr/bin/env python3
"""Runs the README's recipes as written, so that they cannot drift from the tool.

Usage: readme_recipe_test.py README.md FONTBLOCK-TOOL

Each recipe is a section of the README whose indented code blocks are shell commands,
run one at a time by bash in a fresh directory with FONTBLOCK-TOOL first on the PATH.
A command must end with status 0 (`fontblock-tool diff` with 1 too: the stores
differ). A comment on a line of its own under a command is a line the command prints:
it must appear in its standard output or error, `...` at either end standing for the
rest. A block after `<!-- one of: NAME -->` belongs to the path NAME only; the section
runs once per path (with every unmarked block), or once when it marks none.
"""

import os
import re
import subprocess
import sys
import tempfile

# The sections run, each with the commands that first make the files its prose assumes.
RECIPES = {
    "Translate a game's font to French": [],
    "Work on a copy, diff, keep or throw away": ["fontblock-tool sample FONTS.DAT"],
}

MARK = re.compile(r"^<!-- one of: (.+?) -->$")


class Command:
    def __init__(self, text):
        self.text = text
        self.expected = []


def section_lines(readme, title):
    lines = readme.splitlines()
    try:
        start = lines.index("### " + title) + 1
    except ValueError:
        sys.exit(f"FAIL: no section '### {title}' in the README")
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("#")), len(lines))
    return lines[start:end]


def blocks(lines):
    """The section's code blocks as (path or None, [Command])."""
    found, mark, current, previous_blank = [], None, None, True
    for line in lines:
        code = line.startswith("    ") and (current is not None or previous_blank)
        if not code:
            if line.strip():
                current = None
                m = MARK.match(line.strip())
                if m:
                    mark = m.group(1)
            previous_blank = not line.strip()
            continue
        if current is None:
            current = []
            found.append((mark, current))
            mark = None
        body = line[4:]
        if body.startswith(" ") and body.strip().startswith("#"):
            if not current:
                sys.exit(f"FAIL: an output comment before any command: {line}")
            current[-1].expected.append(body.strip()[1:].strip())
        elif current and current[-1].text.endswith("\\"):
            current[-1].text += "\n" + body
        else:
            current.append(Command(body))
    return found


def paths(found):
    names = []
    for mark, _ in found:
        if mark is not None and mark not in names:
            names.append(mark)
    return names or [None]


def run_path(title, setup, found, path, env):
    commands = [Command(c) for c in setup]
    for mark, block in found:
        if mark is None or mark == path:
            commands += block
    label = title if path is None else f"{title} ({path})"
    with tempfile.TemporaryDirectory() as work:
        for command in commands:
            done = subprocess.run(["bash", "-c", command.text], cwd=work, env=env,
                                  capture_output=True, text=True)
            output = done.stdout + done.stderr
            allowed = (0, 1) if command.text.startswith("fontblock-tool diff ") else (0,)
            if done.returncode not in allowed:
                sys.exit(f"FAIL: {label}: status {done.returncode} from\n  {command.text}\n"
                         f"{output}")
            for line in command.expected:
                want = line.removeprefix("...").removesuffix("...").strip()
                if want not in output:
                    sys.exit(f"FAIL: {label}: no '{want}' in the output of\n"
                             f"  {command.text}\n{output}")
    print(f"ok: {label}: {len(commands)} commands")


def main():
    readme_path, tool = sys.argv[1], os.path.abspath(sys.argv[2])
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    env = dict(os.environ, PATH=os.path.dirname(tool) + os.pathsep + os.environ["PATH"])
    for title, setup in RECIPES.items():
        found = blocks(section_lines(readme, title))
        if not any(block for _, block in found):
            sys.exit(f"FAIL: no commands in '### {title}'")
        for path in paths(found):
            run_path(title, setup, found, path, env)


if __name__ == "__main__":
    main()
