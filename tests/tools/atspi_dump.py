#!/usr/bin/env python3
"""Prints what a screen reader learns of one application's windows over
AT-SPI: one line per accessible object, indented by depth, with its role,
name, value, text, description, label relations and actions.

Usage: atspi_dump.py APPLICATION-NAME [WINDOW-NAME]
"""
import sys

import pyatspi


def fields(node):
    out = [f"role={node.getRoleName()!r}", f"name={node.name!r}"]
    try:
        value = node.queryValue()
        out.append(f"value={value.currentValue:g} range={value.minimumValue:g}..{value.maximumValue:g}")
    except NotImplementedError:
        pass
    try:
        text = node.queryText()
        out.append(f"text={text.getText(0, -1)!r}")
    except NotImplementedError:
        pass
    if node.description:
        out.append(f"description={node.description!r}")
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            targets = [relation.getTarget(i).name for i in range(relation.getNTargets())]
            out.append(f"labelled-by={targets!r}")
    try:
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if names:
            out.append(f"actions={','.join(names)}")
    except NotImplementedError:
        pass
    return " ".join(out)


def walk(node, depth):
    print("  " * depth + fields(node))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1)


def main():
    app_name = sys.argv[1]
    window = sys.argv[2] if len(sys.argv) > 2 else None
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != app_name:
            continue
        for j in range(app.childCount):
            top = app.getChildAtIndex(j)
            if top is not None and (window is None or top.name == window):
                walk(top, 0)
        return 0
    print(f"no application named {app_name!r}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
