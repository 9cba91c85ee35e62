#!/usr/bin/env python3
"""Prints what a screen reader learns of one application's windows over
AT-SPI: one line per accessible object, indented by depth, with its role,
name, value, text, description, label relations and actions.

Usage: atspi_dump.py APPLICATION-NAME [WINDOW-NAME [--do NAME ACTION]]
With --do, runs the action (say "Increase") of the first object of that name
in the window, as a screen reader does, instead of printing.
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


def find(node, name):
    if node.name == name and node.getRoleName() != "label":
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        found = find(child, name) if child is not None else None
        if found is not None:
            return found
    return None


def act(top, name, action_name):
    node = find(top, name)
    if node is None:
        print(f"nothing named {name!r}", file=sys.stderr)
        return 1
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == action_name:
            action.doAction(i)
            return 0
    print(f"{name!r} has no action {action_name!r}", file=sys.stderr)
    return 1


def main():
    app_name = sys.argv[1]
    window = sys.argv[2] if len(sys.argv) > 2 else None
    todo = sys.argv[4:6] if len(sys.argv) > 5 and sys.argv[3] == "--do" else None
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != app_name:
            continue
        for j in range(app.childCount):
            top = app.getChildAtIndex(j)
            if top is not None and (window is None or top.name == window):
                if todo:
                    return act(top, *todo)
                walk(top, 0)
        return 0
    print(f"no application named {app_name!r}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
