"""Answers questions about sway's window tree (swaymsg -r -t get_tree on
standard input). A window is named by its app id (native) or its X11 class
or instance (Xwayland), or by its title as "title=TITLE" (a program's
dialogs share its app id).
  mapped NAME   yes or no
  frame NAME    "x y w h" of its frame: the content and its title bar
  state NAME    floating, tiled or fullscreen
  focused       the focused window's name, or none
  names         every window's name, one a line
"""
import json
import sys


def windows(node):
    if node.get("type") in ("con", "floating_con") and (node.get("app_id") or node.get("window")):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from windows(child)


def names(window):
    props = window.get("window_properties") or {}
    return {n for n in (window.get("app_id"), props.get("class"), props.get("instance")) if n}


def name(window):
    props = window.get("window_properties") or {}
    return window.get("app_id") or props.get("class") or props.get("instance") or "?"


def find(tree, wanted):
    for window in windows(tree):
        if wanted.startswith("title="):
            if window.get("name") == wanted[len("title="):]:
                return window
        elif wanted in names(window):
            return window
    return None


def main(argv):
    tree = json.load(sys.stdin)
    query = argv[1] if len(argv) > 1 else ""
    if query == "focused":
        focused = [w for w in windows(tree) if w.get("focused")]
        print(name(focused[0]) if focused else "none")
    elif query == "names":
        for window in windows(tree):
            print(name(window))
    elif query in ("mapped", "frame", "state") and len(argv) == 3:
        window = find(tree, argv[2])
        if query == "mapped":
            print("yes" if window else "no")
            return 0
        if not window:
            return 1
        rect, deco = window["rect"], window["deco_rect"]
        if query == "frame":
            print(rect["x"], rect["y"] - deco["height"], rect["width"], rect["height"] + deco["height"])
        elif window.get("fullscreen_mode", 0):
            print("fullscreen")
        else:
            print("floating" if window["type"] == "floating_con" else "tiled")
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
