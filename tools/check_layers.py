#!/usr/bin/env python3
"""Holds the folders to their floors: an include may only reach a folder on a lower floor.

Folders on one floor stand side by side and never include each other. Folders not listed
(tests, bench, fuzz, tools, the name server) may reach anything. Prints one line per include
that goes against the order, naming the file and line, and exits 1 if there is any.

    python3 tools/check_layers.py [ROOT]
"""
import pathlib
import re
import sys

# From the bottom up.
FLOORS = [
    ["engine"],  # the platform layer: names no game
    ["core"],  # shared state, catalogue, event bus, sound service
    ["persistence", "content"],  # the save file; pictures, sounds and rows made in code
    ["host"],  # host calls and callbacks: knows no scene
    ["platform"],  # the desktop and web shell: knows no scene
    ["court", "hud"],  # what every court shares; the screen kit every scene uses
    ["shooting", "challenge"],  # the scenes, side by side
    ["lobby"],  # shows the challenge panel
    ["audit"],  # walks every screen of the game for the layout audit
    ["app"],  # options, boot, the frame loop, the summary
]
FLOOR_OF = {folder: level for level, floor in enumerate(FLOORS) for folder in floor}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/')


def check(root: pathlib.Path) -> list[str]:
    problems = []
    for folder, level in FLOOR_OF.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h", ".hpp"):
                continue
            lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) == folder or m.group(1) not in FLOOR_OF:
                    continue
                target = m.group(1)
                if FLOOR_OF[target] < level:
                    continue
                how = "beside it on its floor" if FLOOR_OF[target] == level else "above it"
                problems.append(f"{path.relative_to(root)}:{number}: includes {target}/, "
                                f"which stands {how}: {line.strip()}")
    return problems


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    problems = check(root)
    for p in problems:
        print(f"layers: {p}")
    if problems:
        print(f"layers: {len(problems)} include(s) go against the folder order")
        return 1
    print("layers: every include goes down the folder order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
