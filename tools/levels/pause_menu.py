#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the pause menu's restart buttons and the count-in's mark into the pause block of the
playable levels, and the "Main menu" button into the end screen.

The pause block is the same in every playable level: the copy in
Resources/Archetype/InGameMenus.xml is changed and then copied over the end of each playable
level, as tools/levels/options_menu.py does (run that one first: it writes the block's options
screen). The six buttons of the pause panel are laid out top to bottom in LAYOUT; the keyboard
and controller focus follows that order. Button sizes come from the generated images (run
`make assets` first). Running it again gives the same files.

    python3 tools/levels/options_menu.py && python3 tools/levels/pause_menu.py
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import options_menu as om  # noqa: E402

# The pause panel's buttons from the top, under the panel's title: name, texture, buttonID
# (None: the entity is already in the block and only moves).
LAYOUT = [
    ("ResumeButton", None, None),
    ("RestartCheckpointButton", "RestartCheckpointButton.png", 7),
    ("RestartLevelButton", "RestartLevelButton.png", 8),
    ("HowToPlayButton", None, None),
    ("OptionsButton", None, None),
    ("QuitButton", None, None),
]
TOP = 160
STEP = 70
BUTTON_Z = 5.2
# The count-in's mark: never drawn itself, copied five times over the player's head.
MARK = "CountInMark"
MARK_Z = 4


def mark(ids):
    looks = ["Dim", "Lit", "Current", "BarLine"]
    w, h = om.png_size("UI_CountIn.png")
    lines = ['<Object Name="%s" ID="%d">' % (MARK, ids.take()),
             '    ' + om.transform(0, -100000, MARK_Z, w // len(looks), h),
             '    <Component Name="SpriteID" TextureName="UI_CountIn.png" StartAnimation="0">']
    for i, look in enumerate(looks):
        lines.append('        <Animation Name="%s" StartFrame="%d" EndFrame="%d" AnimationSpeed="0" Looping="false"/>'
                     % (look, i, i))
    return lines + ['    </Component>', '</Object>']


def set_scale(text, name, sx, sy):
    """Sets the named entity's transform scale."""
    pattern = re.compile(r'(<Object Name="%s" ID="\d+">\s*<Component Name="TransformID" [^>]*?ScaleX=")[^"]*(" ScaleY=")[^"]*"'
                         % re.escape(name))
    new, count = pattern.subn(lambda m: m.group(1) + ('%g' % sx) + m.group(2) + ('%g"' % sy), text)
    assert count == 1, name
    return new


def pause_block(text):
    for name in [n for n, texture, _ in LAYOUT if texture] + [MARK]:
        text = om.remove_object(text, name, 1)
    panel_w, panel_h = om.png_size("PauseMenu.png")
    text = set_scale(text, "PauseMenu", panel_w, panel_h)
    ids = om.Ids(2301)
    previous = None
    for i, (name, texture, button_id) in enumerate(LAYOUT):
        y = TOP - i * STEP
        if texture:
            lines = om.button(name, texture, 0, y, BUTTON_Z, ids, button_id=button_id)
            text = om.insert_after_object(text, previous, om.indent(lines, "    "), 1)
        else:
            text = om.set_y(text, name, y)
        previous = name
    return om.insert_after_object(text, "BackButton", om.indent(mark(ids), "    "), 1)


def end_screen(text):
    text = om.remove_object(text, "EndMainMenuButton", 0)
    panel_w, panel_h = om.png_size("PauseMenu.png")
    text = set_scale(text, "PauseMenu", panel_w, panel_h)
    lines = om.button("EndMainMenuButton", "EndMainMenuButton.png", 0, -465, 1, om.Ids(401))
    lines = [line.replace('visibility="false"', 'visibility="true"').replace('ghost="true"', 'ghost="false"')
             for line in lines]
    return text + "\n".join(lines) + "\n"


def main():
    text = pause_block(open(om.ARCHETYPE).read())
    om.write(om.ARCHETYPE, text)
    for level in om.PLAYABLE:
        path = os.path.join(om.LEVELS, level)
        old = open(path).read()
        start = old.index('<Object Name="InGameMenus"')
        om.write(path, old[:start] + text)

    path = os.path.join(om.LEVELS, "EndScreen.xml")
    om.write(path, end_screen(open(path).read()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
