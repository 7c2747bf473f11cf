#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the Options screen into the menu levels: its button on the main menu's board and on
every pause menu, the screen itself (settings rows, calibration) over both, the glyph entity the
menus copy for their texts, the end screen's run summary and the playable levels' beat marker
(the last child of their in-game menus).

The screen's block is the same everywhere; in the playable levels it hangs under "InGameMenus",
so the copy in Resources/Archetype/InGameMenus.xml is changed and then copied over the end of
each playable level. Button sizes come from the generated images (run `make assets` first).
Running it again writes the screen's block anew (after a row was added to ROWS, say) and
leaves the rest as it is.

    python3 tools/levels/options_menu.py
"""
import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = os.path.join(ROOT, "Resources", "Levels")
IMAGES = os.path.join(ROOT, "Resources", "Images")
ARCHETYPE = os.path.join(ROOT, "Resources", "Archetype", "InGameMenus.xml")
PLAYABLE = ["TOLVEN - City.xml", "TOLVEN - Carnival.xml", "TOLVEN-Gold.xml"]


def png_size(name):
    with open(os.path.join(IMAGES, name), "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def transform(x, y, z, sx, sy):
    return ('<Component Name="TransformID" PosX="%g" PosY="%g" PosZ="%g" RotX="0" RotY="0" RotZ="0" '
            'ScaleX="%g" ScaleY="%g" ScaleZ="1"/>' % (x, y, z, sx, sy))


def still(texture):
    return ['<Component Name="SpriteID" TextureName="%s" StartAnimation="0">' % texture,
            '    <Animation Name="Still" StartFrame="0" EndFrame="0" AnimationSpeed="1" Looping="true"/>',
            '</Component>']


class Ids:
    def __init__(self, first):
        self.next = first

    def take(self):
        self.next += 1
        return self.next - 1


def sprite(name, texture, x, y, z, ids, w=None, h=None):
    if w is None:
        w, h = png_size(texture)
    return (['<Object Name="%s" ID="%d">' % (name, ids.take()), '    ' + transform(x, y, z, w, h)] +
            ['    ' + line for line in still(texture)] + ['</Object>'])


def button(name, texture, x, y, z, ids, button_id=0):
    w, h = png_size(texture)
    w //= 2  # two frames: normal and hover
    return ['<Object Name="%s" ID="%d">' % (name, ids.take()),
            '    ' + transform(x, y, z, w, h),
            '    <Component Name="SpriteID" TextureName="%s" StartAnimation="0">' % texture,
            '        <Animation Name="Normal" StartFrame="0" EndFrame="0" AnimationSpeed="0" Looping="false"/>',
            '        <Animation Name="Hover" StartFrame="1" EndFrame="1" AnimationSpeed="0" Looping="false"/>',
            '    </Component>',
            '    <Component Name="AABBColliderID" width="%g" height="%g" ghost="true"/>' % (w / 2, h / 2),
            '    <Component Name="ButtonID" buttonID="%d" visibility="false"/>' % button_id,
            '</Object>']


def glyph(ids, x=0, y=-100000, z=0):
    """The glyph entity the texts copy; it stands far below the screen and is never shown."""
    return ['<Object Name="UI_Glyph" ID="%d">' % ids.take(), '    ' + transform(x, y, z, 24, 36),
            '    <Component Name="SpriteID" TextureName="UI_Glyphs.png" StartAnimation="0">',
            '        <Animation Name="Glyphs" StartFrame="0" EndFrame="%d" AnimationSpeed="0" Looping="false"/>' % 43,
            '    </Component>', '</Object>']


# The rows of the screen (the options menu's table): y of each row, its buttons' names.
ROWS = [(280, "Music"), (210, "Effects"), (140, "Display"), (70, "Offset"), (0, "Scale"), (-70, "Pacing"),
        (-140, "Pulse")]


def options_block(ids, z):
    lines = ['<Object Name="UI_Options" ID="%d">' % ids.take(), '    ' + transform(0, 0, z, 1, 1),
             '    <Component Name="OptionsID"/>']
    children = []
    children += sprite("UI_OptionsPanel", "UI_OptionsPanel.png", 0, 0, 0, ids)
    children += sprite("UI_CalibrationPanel", "UI_CalibrationPanel.png", 0, 0, 0, ids)
    children += sprite("UI_CalFlash", "UI_CalFlash.png", 0, 60, 0.2, ids, 160, 160)
    for y, row in ROWS:
        children += button("UI_Opt%sLess" % row, "UI_OptLess.png", -10, y, 0.2, ids)
        children += button("UI_Opt%sMore" % row, "UI_OptMore.png", 250, y, 0.2, ids)
    children += button("UI_OptCalibrate", "UI_OptCalibrate.png", 0, -230, 0.2, ids)
    children += button("UI_OptBack", "UI_OptBack.png", 0, -310, 0.2, ids)
    children += button("UI_CalKeep", "UI_CalKeep.png", -150, -180, 0.2, ids)
    children += button("UI_CalDiscard", "UI_CalDiscard.png", 150, -180, 0.2, ids)
    children += button("UI_CalCancel", "UI_CalCancel.png", 0, -260, 0.2, ids)
    children += button("UI_CalEarlier", "UI_OptLess.png", -220, 60, 0.2, ids)
    children += button("UI_CalLater", "UI_OptMore.png", 220, 60, 0.2, ids)
    children += button("UI_CalDone", "UI_CalDone.png", 0, -260, 0.2, ids)
    children += glyph(ids)
    return lines + ['    ' + line for line in children] + ['</Object>']


def beat_pulse(ids):
    """The beat marker of a playable level, under its in-game menus; the game places it at the
    bottom of the screen every frame."""
    return (['<Object Name="UI_BeatPulse" ID="%d">' % ids.take(), '    ' + transform(0, 0, 4, 48, 48)] +
            ['    ' + line for line in still("UI_BeatPulse.png")] +
            ['    <Component Name="BeatPulseID"/>', '</Object>'])


def indent(lines, by):
    return [by + line for line in lines]


def set_y(text, name, y):
    """Moves the named entity's transform to PosY y."""
    pattern = re.compile(r'(<Object Name="%s" ID="\d+">\s*<Component Name="TransformID" PosX="[^"]*" PosY=")[^"]*"'
                         % re.escape(name))
    new, count = pattern.subn(lambda m: m.group(1) + ('%g"' % y), text)
    assert count == 1, name
    return new


def insert_after_object(text, name, lines, depth):
    """Inserts the lines after the closing tag of the named entity (which lies at the depth)."""
    start = text.index('<Object Name="%s"' % name)
    close = "\n" + "    " * depth + "</Object>\n"
    end = text.index(close, start) + len(close)
    return text[:end] + "\n".join(lines) + "\n" + text[end:]


def pause_options_button(text, depth, z, options_y, quit_y, ids):
    """The pause menu's Options button between How to play and Quit, which moves down."""
    text = set_y(text, "QuitButton", quit_y)
    lines = button("OptionsButton", "OptionsButton.png", 0, options_y, z, ids, button_id=6)
    return insert_after_object(text, "HowToPlayButton", indent(lines, "    " * depth), depth)


def remove_object(text, name, depth):
    """The text without the named entity (which lies at the depth), when it has one."""
    head = "\n" + "    " * depth + '<Object Name="%s"' % name
    start = text.find(head)
    if start < 0:
        return text
    close = "\n" + "    " * depth + "</Object>\n"
    end = text.index(close, start + 1) + len(close)
    return text[:start + 1] + text[end:]


def write(path, text):
    with open(path, "w", newline="\n") as f:
        f.write(text)


def main():
    # Main menu: the board's five buttons, and the screen over everything.
    path = os.path.join(LEVELS, "MainMenu.xml")
    text = remove_object(open(path).read(), "UI_Options", 0)
    if "UI_OptionsButton" not in text:
        ids = Ids(201)
        board = button("UI_OptionsButton", "UI_OptionsButton.png", 0, -0.04, 0.1, ids)
        # Children of the board are placed in its units (400 x 560).
        board = [line.replace('ScaleX="%g" ScaleY="64"' % (png_size("UI_OptionsButton.png")[0] // 2),
                              'ScaleX="0.6" ScaleY="0.114286"') for line in board]
        board = [line.replace('visibility="false"', 'visibility="true"') for line in board]
        for name, y in [("UI_StartButton", 0.22), ("UI_LevelSelButton", 0.09), ("UI_CreditButton", -0.17),
                        ("UI_ExitButton", -0.30)]:
            text = set_y(text, name, y)
        text = insert_after_object(text, "UI_LevelSelButton", indent(board, "    "), 1)
    text += "\n".join(options_block(Ids(301), 7)) + "\n"
    write(path, text)

    # The pause block of the playable levels.
    text = remove_object(remove_object(open(ARCHETYPE).read(), "UI_Options", 1), "UI_BeatPulse", 1)
    if '"OptionsButton"' not in text:
        text = pause_options_button(text, 1, 5.2, -40, -120, Ids(2001))
    assert text.endswith("</Object>\n")
    text = (text[:-len("</Object>\n")] + "\n".join(indent(options_block(Ids(2101), 7), "    ")) + "\n" +
            "\n".join(indent(beat_pulse(Ids(2301)), "    ")) + "\n</Object>\n")
    write(ARCHETYPE, text)
    block = text
    for level in PLAYABLE:
        path = os.path.join(LEVELS, level)
        text = open(path).read()
        start = text.index('<Object Name="InGameMenus"')
        write(path, text[:start] + block)

    # The end screen's own pause menu, its run summary and the glyphs.
    path = os.path.join(LEVELS, "EndScreen.xml")
    text = remove_object(remove_object(open(path).read(), "UI_Options", 0), "RunSummary", 0)
    if '"OptionsButton"' not in text:
        text = pause_options_button(text, 0, 3, -90, -180, Ids(201))
    ids = Ids(301)
    text += "\n".join(options_block(ids, 7)) + "\n"
    text += "\n".join(['<Object Name="RunSummary" ID="%d">' % ids.take(), '    ' + transform(0, -330, 1, 1, 1),
                       '    <Component Name="RunSummaryID"/>', '</Object>']) + "\n"
    write(path, text)

    # The level selection writes each card's progress under it.
    path = os.path.join(LEVELS, "LevelSelection.xml")
    text = open(path).read()
    if "UI_Glyph" not in text:
        text += "\n".join(glyph(Ids(201))) + "\n"
        write(path, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
