#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the three playable levels from the layouts below.

    python3 tools/levels/build_levels.py [REPO_ROOT]

Each level is a run of sections laid out left to right on one floor line (y 0 is the top of the
ground). Entities the layouts do not own (the pause menu's panels and buttons, anything carrying
PauseID, LoseID or ButtonID) are kept from the file being replaced, in their order, after the
level's own entities. Check the result with `briska --check`.

Numbers the layouts rely on (player: mass 0.5, MoveSpeed 250, JumpForce 3000; gravity 981 per
unit of inverse mass; one 0.016 s integration slice per frame):
    take-off speed (30000 - 981) * 2 * 0.016 = 929 u/s, gravity 1962 u/s^2
    jump height 929^2 / (2 * 1962) = 220, air time 2 * 929 / 1962 = 0.95 s = 59 frames
    jump length 250 * 0.016 * 59 = 236
Required jumps stay under 80 % of both: gaps of at most 180 edge to edge, steps of at most 170.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

PLAYER_MASS = 0.5
MOVE_SPEED = 250
JUMP_FORCE = 3000
TOTAL_BEAT = 4          # slots per bar; a loop is 8 bars, slots 0..31
EVERY_BAR = list(range(0, 32, 4))
EVERY_HALF_BAR = list(range(0, 32, 2))
OFF_BEAT_BARS = list(range(2, 32, 4))
EVERY_OTHER_BAR = list(range(0, 32, 8))
OFF_BEAT_OTHER_BARS = list(range(2, 32, 8))
DEAD_ZONE_TILE = 128    # the spikes' texture width: drawn one texel per world unit
FRAME = 0.01666         # the game's fixed step
RUN_PER_FRAME = 4.0     # MoveSpeed 250 moves the player 4 units a frame
EYE = 350.0             # the camera's eye distance from the z = 0 plane
VIEW_W, VIEW_H = 2020.0, 1140.0

KEPT_COMPONENTS = {"PauseID", "LoseID", "ButtonID"}
KEPT_NAMES = {"PauseMenu", "howToPlayScreen", "quitGame", "rectangleUI", "LoseScreen", "ConfirmationScreen"}


def g(value):
    """Numbers as the game writes them (%g)."""
    return "%g" % value


class Level:
    def __init__(self, theme, music, tempo, camera_offset_y, exit_name):
        self.theme = theme
        self.music = music            # (base, drums, bass, lead, section2)
        self.tempo = tempo
        self.offset_y = camera_offset_y
        self.exit_name = exit_name
        self.objects = []
        self.x = 0.0                  # where the next section starts
        self.floor = 0.0              # the floor line of the next section
        self.ground_end = None        # where the last floor ended
        self.bar_units = RUN_PER_FRAME * 4 * 60.0 / tempo / FRAME   # running distance of one bar
        # Where a bar line of the music meets a player who runs on from the start without stopping:
        # rows of lights are laid against these so that running on the beat meets them in phase.
        self.bar0 = 104.0
        self.hops = []                # the bar lines a row is crossed on, for writing its script

    # -- entity building ------------------------------------------------------------------
    def entity(self, name, x, y, z, sx, sy, rot=0.0, parent=None):
        obj = ET.Element("Object", Name=name)
        ET.SubElement(obj, "Component", Name="TransformID", PosX=g(x), PosY=g(y), PosZ=g(z), RotX="0",
                      RotY="0", RotZ=g(rot), ScaleX=g(sx), ScaleY=g(sy), ScaleZ="1")
        (parent if parent is not None else self.objects).append(obj)
        return obj

    @staticmethod
    def sprite(obj, texture, animations, start=0):
        s = ET.SubElement(obj, "Component", Name="SpriteID", TextureName=texture, StartAnimation=str(start))
        for name, first, last, speed, loop in animations:
            ET.SubElement(s, "Animation", Name=name, StartFrame=str(first), EndFrame=str(last),
                          AnimationSpeed=g(speed), Looping="true" if loop else "false")

    @staticmethod
    def body(obj, mass=10, gravity=False, static=True):
        ET.SubElement(obj, "Component", Name="RigidBodyID", mass=g(mass), restitution="0", staticFriction="0",
                      dynamicFriction="0", gravity="true" if gravity else "false", kinematics="false",
                      staticObj="true" if static else "false", discreteCollision="true")

    @staticmethod
    def box(obj, half_w, half_h, ghost=False):
        ET.SubElement(obj, "Component", Name="AABBColliderID", width=g(half_w), height=g(half_h),
                      ghost="true" if ghost else "false")

    @staticmethod
    def beats(component, beats, total=TOTAL_BEAT):
        component.set("TotalBeat", str(total))
        for b in beats:
            ET.SubElement(component, "Beat", Name="Beat", Beat=str(b))

    def still(self, obj, texture):
        self.sprite(obj, texture, [("Still", 0, 0, 1, True)])

    # -- pieces ---------------------------------------------------------------------------
    def ground(self, length):
        """Floor from the cursor on, top at the floor line: art tiles of 512, and under them boxes
        of at most three tiles (a box is tested only while its centre is near the camera). Each
        box after the first lies 2 units lower than the one before: the player rests a little
        inside the box it stands on and would catch on the side of a box level with it."""
        tiles = max(1, int(round(length / 512.0)))
        texture = "Ground_%s.png" % ("Floor" if self.theme == "City" else self.theme)
        if self.ground_end == self.x:
            self.floor -= 2
        for i in range(tiles):
            o = self.entity("GroundArt", self.x + 256 + 512 * i, self.floor - 32, 0, 512, 64)
            self.still(o, texture)
        i = 0
        while i < tiles:
            count = min(3, tiles - i)
            w = 512 * count
            o = self.entity("Ground", self.x + 512 * i + w / 2, self.floor - 32, 0, w, 64)
            self.body(o)
            self.box(o, w / 2, 32)
            i += count
            if i < tiles:
                self.floor -= 2
        self.x += 512 * tiles
        self.ground_end = self.x

    def ground_to(self, x_end):
        """Floor from the cursor to x_end exactly, for laying what follows against the bar lines:
        tiles of 512 with the last one drawn flush with the end (over its neighbour, never
        stretched), boxes as in ground."""
        length = x_end - self.x
        texture = "Ground_%s.png" % ("Floor" if self.theme == "City" else self.theme)
        if self.ground_end == self.x:
            self.floor -= 2
        if length < 512:
            self.still(self.entity("GroundArt", self.x + length / 2, self.floor - 32, 0, length, 64), texture)
        else:
            for i in range(int(-(-length // 512))):
                cx = min(self.x + 256 + 512 * i, x_end - 256)
                self.still(self.entity("GroundArt", cx, self.floor - 32, 0, 512, 64), texture)
        x = self.x
        while x < x_end - 1:
            w = min(1536.0, x_end - x)
            o = self.entity("Ground", x + w / 2, self.floor - 32, 0, w, 64)
            self.body(o)
            self.box(o, w / 2, 32)
            x += w
            if x < x_end - 1:
                self.floor -= 2
        self.x = x_end
        self.ground_end = self.x

    def bar_line(self, n):
        return self.bar0 + self.bar_units * n

    def next_bar(self, x):
        """The first bar line at or after x."""
        return int(-(-(x - self.bar0) // self.bar_units))

    def sync_at(self, x):
        """The music's bar line meets the running player at x: the transition restarts the track
        when the player touches it, a ride on a moving platform carries the player ahead."""
        self.bar0 = x

    def trough(self, x0, x1, top):
        """Solid ground low under a demonstration row: a fall there costs a step back up."""
        texture = "Ground_%s.png" % ("Floor" if self.theme == "City" else self.theme)
        w = x1 - x0
        o = self.entity("Ground", (x0 + x1) / 2, top - 32, 0, w, 64)
        self.still(o, texture)
        self.body(o)
        self.box(o, w / 2, 32)

    def sign(self, texture, cx):
        """A sign on two legs standing on the floor behind the path (drawn at half size)."""
        o = self.entity("Sign", cx, self.floor + 128, -0.2, 640, 256)
        self.still(o, texture)

    def hop_row(self, kind, groups, pattern, parity, demo=False, lead=1, beats=EVERY_BAR, sign=None):
        """A row of lights to cross one group a bar, jumping as each bar turns: group i holds
        through bar k + i of the running player (see bar_line), so a player who runs on and jumps
        on each bar line meets every group as it comes on. Lanterns stand in groups with a short
        hole between them; dance-floor tiles join into one floor. `parity` says which of the two
        phases the lights are in on even bars (they switch on every bar line since the start; the
        transition restarts the bars but not the lights). A demonstration row has solid ground a
        step below it instead of a dead zone, and lanterns that are never deadly. At least `lead`
        half bars of floor come before the row; `sign` stands on that floor."""
        # A row switching off the bar line is laid against its own beat.
        shift = self.bar_units * beats[0] / TOTAL_BEAT
        k = self.next_bar(self.x - shift + lead * self.bar_units * 0.5)
        tiles = kind == "DanceFloorTile"
        margin_in, margin_out = (0, 0) if tiles else (56, 60)
        self.ground_to(self.bar_line(k) + shift - (0 if tiles else 60))
        top = self.floor - 2
        x_first = self.x
        if sign:
            # Read on the way in, a bar before the row.
            self.sign(sign, x_first - 360)
        if demo:
            pattern = 0
        for i in range(groups):
            g0 = self.bar_line(k + i) + shift + margin_in
            g1 = self.bar_line(k + i + 1) + shift - margin_out
            piece = 128 if tiles else 64
            height = 64 if tiles else 96
            n = max(2, int(-(-(g1 - g0) // piece)))
            step = (g1 - g0 - piece) / (n - 1)
            initial = 0 if (k + i + parity) % 2 == 0 else (2 if pattern == 1 else 1)
            for j in range(n):
                o = self.entity(kind, g0 + piece / 2 + step * j, top - height / 2, 0, piece, height)
                sheet = "DanceFloorTile.png" if tiles else "Lantern.png"
                self.sprite(o, sheet, [("Safe", 0, 1, 0.2, True), ("Off", 2, 3, 0.2, True),
                                       ("Deadly", 4, 5, 0.2, True)], start=initial)
                self.body(o)
                self.box(o, piece / 2, height / 2)
                c = ET.SubElement(o, "Component", Name="AlternatingLightsID",
                                  Hazardous="1" if pattern == 1 else "0", Type=str(pattern),
                                  InitialLightState=str(initial))
                self.beats(c, beats)
        self.hops += [self.bar_line(k + i) + shift for i in range(groups + 1)]
        x_end = self.bar_line(k + groups) + shift + margin_in
        if demo:
            self.trough(x_first, x_end, top - 110)
        else:
            self.dead_zone(x_first - 100, x_end + 100, top - 360)
        self.x = x_end
        self.floor = top - 2
        self.ground_end = None

    def dead_zone(self, x0, x1, y=None):
        """The deadly box under a gap, and its spikes drawn at their own size: 128-wide tiles side
        by side, centred on the box, the row a little wider than the box rather than stretched
        to it (the box reaches 100 past the gap on each side, under the floor)."""
        y = self.floor - 260 if y is None else y
        w = x1 - x0 + 200
        o = self.entity("DeadZone", (x0 + x1) / 2, y, 0, w, 32)
        self.body(o)
        self.box(o, w / 2, 16)
        tiles = int(-(-w // DEAD_ZONE_TILE))
        left = (x0 + x1) / 2 - tiles * DEAD_ZONE_TILE / 2
        for i in range(tiles):
            tile = self.entity("DeadZoneArt", left + DEAD_ZONE_TILE * (i + 0.5), y, 0, DEAD_ZONE_TILE, 32)
            self.still(tile, "DeadZone.png")

    def gap(self, width):
        self.dead_zone(self.x, self.x + width)
        self.x += width

    def one_way(self, cx, top):
        o = self.entity("OneWay", cx, top - 16, 0, 256, 32)
        self.still(o, "OneWay_%s.png" % self.theme)
        self.body(o)
        self.box(o, 128, 16)

    def checkpoint(self, offset=200):
        o = self.entity("CheckPoint", self.x - offset, self.floor + 64, 0.5, 48, 128)
        self.sprite(o, "CheckPoint.png", [("Inactive", 0, 0, 1, True), ("Active", 1, 3, 0.12, True)])
        self.box(o, 24, 64, ghost=True)
        ET.SubElement(o, "Component", Name="CheckPointID")

    def layer(self, which, x):
        o = self.entity("MusicLayer", x, self.floor + 200, 0, 1, 1)
        ET.SubElement(o, "Component", Name="AudioID", filename=which, OneShot="0")

    def layers_from(self, track, x0, x1):
        """One audio entity per screen between x0 and x1: the layer plays across that stretch."""
        x = x0
        while x <= x1:
            self.layer(track, x)
            x += 1800

    def speaker(self, x, section, beats):
        o = self.entity("Speaker", x, self.floor + 64, -0.5, 96, 128)
        self.sprite(o, "Speaker.png", [("Small", 0, 1, 0.2, True), ("Big", 2, 3, 0.2, True)])
        c = ET.SubElement(o, "Component", Name="BeatAnimationSyncID")
        self.beats(c, beats)
        c.set("Section", str(section))

    def lantern_row(self, count, spacing, pattern, beats, flip_every=1, top=None):
        """Lantern posts to hop along over a dead zone: Type 1 alternates safe and deadly, Type 0
        safe and off. Neighbours start in opposite states, so one of them always holds."""
        # Every surface the player walks onto lies a little lower than the one it leaves (see ground).
        top = self.floor - 2 if top is None else top
        x0 = self.x
        for i in range(count):
            cx = self.x + spacing * i + 32
            o = self.entity("Lantern", cx, top - 48, 0, 64, 96)
            initial = 0 if (i // flip_every) % 2 == 0 else (2 if pattern == 1 else 1)
            # The sprite starts on the picture of the state the light starts in.
            self.sprite(o, "Lantern.png", [("Safe", 0, 1, 0.2, True), ("Off", 2, 3, 0.2, True),
                                           ("Deadly", 4, 5, 0.2, True)], start=initial)
            self.body(o)
            self.box(o, 32, 48)
            c = ET.SubElement(o, "Component", Name="AlternatingLightsID", Hazardous="1" if pattern == 1 else "0",
                              Type=str(pattern), InitialLightState=str(initial))
            self.beats(c, beats)
        self.x += spacing * (count - 1) + 64
        self.dead_zone(x0 - 100, self.x + 100, top - 360)
        self.floor = top - 2

    def dance_floor(self, count, beats):
        """A floor of tiles over a dead zone: even tiles safe while odd ones are off, then the other way."""
        x0 = self.x
        for i in range(count):
            o = self.entity("DanceFloorTile", self.x + 64 + 128 * i, self.floor - 34, 0, 128, 64)
            self.sprite(o, "DanceFloorTile.png", [("Safe", 0, 1, 0.2, True), ("Off", 2, 3, 0.2, True),
                                                  ("Deadly", 4, 5, 0.2, True)], start=i % 2)
            self.body(o)
            self.box(o, 64, 32)
            c = ET.SubElement(o, "Component", Name="AlternatingLightsID", Hazardous="0", Type="0",
                              InitialLightState=str(i % 2))
            self.beats(c, beats)
        self.x += 128 * count
        self.dead_zone(x0, self.x)
        self.floor -= 4

    def moving_platform(self, width, beats, speed):
        """A platform that crosses a dead zone one leg per scheduled beat."""
        x0 = self.x
        left = x0 + 128 + 40
        right = x0 + width - 128 - 40
        top = self.floor - 4
        o = self.entity("MovingPlatform", left, top - 24, 0, 256, 48)
        self.still(o, "MovingPlatform.png")
        self.body(o, mass=10, gravity=False, static=False)
        self.box(o, 128, 24)
        c = ET.SubElement(o, "Component", Name="MovingPlatformID", MoveSpeed=g(speed))
        self.beats(c, beats)
        for wx in (right, left):
            ET.SubElement(c, "Waypoint", Name="Waypoint", PosX=g(wx), PosY=g(top - 24))
        self.x += width
        self.dead_zone(x0, self.x)
        self.floor = top - 4

    def moths(self, cx, cy, radius, beats, rot):
        """Two moths on a turning arm: the arm turns rot degrees on each beat. The arm and its
        pivot are drawn behind the moths and turn with them; they hold no collider, as only the
        moths hurt."""
        pivot = self.entity("Moths", cx, cy, 0.2, 1, 1)
        c = ET.SubElement(pivot, "Component", Name="RotatingMothsID", RotValue=g(rot))
        self.beats(c, beats)
        # Children's z adds to the parent's: the arm under the hub, both under the moths (0.2).
        arm = self.entity("MothArm", 0, 0, 0.1, 2 * radius, 12, parent=pivot)
        self.still(arm, "MothArm.png")
        hub = self.entity("MothPivot", 0, 0, 0.15, 40, 40, parent=pivot)
        self.still(hub, "MothPivot.png")
        for side in (-1, 1):
            m = self.entity("Moths", side * radius, 0, 0.2, 1, 1, parent=pivot)
            # The child's own transform is in the pivot's units; its sprite is scaled here.
            m.find("Component").set("ScaleX", "96")
            m.find("Component").set("ScaleY", "96")
            self.sprite(m, "Moths.png", [("Flutter", 0, 3, 0.08, True)])
            ET.SubElement(m, "Component", Name="CircleColliderID", radius="36", ghost="true")

    def cat(self, cx, top, direction, beats):
        """An electric cat standing on the floor, firing along it on its beats."""
        o = self.entity("Cat", cx, top + 48, 0.3, 96, 96)
        self.sprite(o, "ElectricCat.png", [("Idle", 0, 3, 0.15, True), ("Charging", 4, 7, 0.06, True),
                                           ("Firing", 8, 11, 0.06, False)])
        dx = {2: -70, 3: 70, 6: -70, 7: 70}.get(direction, 0)
        c = ET.SubElement(o, "Component", Name="ElectricCatID", EndPosX=g(cx + dx * 10), EndPosY=g(self.floor + 40),
                          EndPosZ="0", StartPosX=g(cx + dx), StartPosY=g(self.floor + 40), StartPosZ="0.3",
                          Direction=str(direction), BulletPicName="Bullet.png")
        self.beats(c, beats)

    def pingu(self, left, right, beats):
        o = self.entity("PINGU", (left + right) / 2, self.floor + 48, 0.3, 80, 96)
        self.sprite(o, "Pingu.png", [("Walk", 0, 3, 0.12, True), ("Ready", 4, 5, 0.15, True),
                                     ("Fire", 6, 8, 0.08, False), ("NoTarget", 9, 10, 0.15, False)])
        self.body(o, mass=1, gravity=False, static=True)
        self.box(o, 30, 48, ghost=True)
        c = ET.SubElement(o, "Component", Name="PINGUID", Direction="-1", walkSpeed="60", DistanceToFire="700")
        self.beats(c, beats)
        for wx in (left, right):
            ET.SubElement(c, "Waypoint", Name="Waypoint", PosX=g(wx), PosY=g(self.floor + 48))

    def transition(self, delay=0.0, before=0.0):
        """The new track starts on the old one's next bar line after the player touches this:
        `before` moves the post back along the run, so that a run arriving a few frames late
        still touches it within the same bar (what follows stays laid from the cursor)."""
        o = self.entity("TransitionSave", self.x - before, self.floor + 48, 0.5, 64, 96)
        self.sprite(o, "TransitionSave.png", [("Pulse", 0, 1, 0.2, True)])
        self.box(o, 32, 200, ghost=True)
        c = ET.SubElement(o, "Component", Name="TransitionMusicID", TransitionMusicFileName="Transition_Riser.ogg",
                          NewBGMFileName=self.music[4], DelayTime=g(delay))
        self.beats(c, EVERY_BAR)
        c.set("Section", "1")

    def exit(self):
        o = self.entity(self.exit_name, self.x - 200, self.floor + 80, 0.5, 96, 160)
        self.sprite(o, "Exit.png", [("Swirl", 0, 3, 0.1, True)])
        self.box(o, 40, 80, ghost=True)

    # -- the frame of every level ---------------------------------------------------------
    def head(self):
        cam = self.entity("CAMERA", 0, self.offset_y, 0, 1, 1)
        ET.SubElement(cam, "Component", Name="CameraID", Target="PLAYER")
        ET.SubElement(cam, "Component", Name="AudioID", filename=self.music[0], OneShot="1")
        player = self.entity("PLAYER", 100, 60, 1, 64, 96)
        self.sprite(player, "Player.png", [("Idle", 0, 3, 0.15, True), ("Run", 4, 9, 0.08, True),
                                           ("Jump", 10, 11, 0.15, False)])
        # The controller comes before the body: the velocity it sets (riding a platform) is the one
        # the body moves with in the same frame.
        ET.SubElement(player, "Component", Name="PlayerControllerID", MoveSpeed=g(MOVE_SPEED), JumpForce=g(JUMP_FORCE))
        self.body(player, mass=PLAYER_MASS, gravity=True, static=False)
        self.box(player, 24, 48)
        bullet = self.entity("Bullet", -4000, -4000, 0.3, 24, 24)
        self.still(bullet, "Bullet.png")
        self.body(bullet, mass=1, gravity=False, static=False)
        self.box(bullet, 10, 10, ghost=True)
        ET.SubElement(bullet, "Component", Name="BulletID", speed="420")

    def left_end(self):
        """A wall of ground at the level's left end, taller than a jump: the player who runs left
        at the start meets it instead of running off the ground's end."""
        self.end_wall(self.x - 64)

    def right_end(self):
        """The same wall past the exit: the level ends at a wall, not at the ground's edge."""
        self.end_wall(self.x + 64)

    def end_wall(self, cx):
        """A 128x1200 Ground box centred on cx, its foot under the floor; drawn as a stack of
        128x240 wall pieces at their own size (the ground's strip stretched up it read as a
        smear)."""
        w, h, piece = 128, 1200, 240
        bottom = self.floor - 64
        o = self.entity("Ground", cx, bottom + h / 2, 0, w, h)
        self.body(o)
        self.box(o, w / 2, h / 2)
        for i in range(h // piece):
            art = self.entity("WallArt", cx, bottom + piece / 2 + piece * i, 0, w, piece)
            self.still(art, "Wall_%s.png" % self.theme)

    def layers_to_end(self, which, x0):
        """A music layer from x0 to the level's end (call once the level is laid out)."""
        self.layers_from(which, x0, self.x)

    def parallax(self):
        """Sky, far and near layers at three depths; the camera's perspective scrolls them."""
        length = self.x
        for texture, z, depth in (("Sky", -3000.0, 30), ("Far", -1200.0, 12), ("Near", -420.0, 4)):
            scale = (EYE - z) / EYE
            w, h = VIEW_W * scale, VIEW_H * scale
            x = -w / 2
            while x < length + w / 2:
                o = self.entity("Background", x + w / 2, self.offset_y + 120, z, w + 2, h)
                self.still(o, "%s_%s.png" % (self.theme, texture))
                ET.SubElement(o, "Component", Name="ParallaxID", Depth=g(depth))
                x += w


def grow_music(lv, drums, bass, lead):
    """The layers come in one after another and all of them play to the exit, the lead from `lead`
    or from 60 % of the way, whichever comes first: the full stack plays through the last third."""
    lead = min(lead, lv.x * 0.6)
    lv.layers_to_end(lv.music[1], drums)
    lv.layers_to_end(lv.music[2], bass)
    lv.layers_to_end(lv.music[3], lead)


def city():
    lv = Level("City", ("01.Base_Loop_96bpm.ogg", "02.Drums_Loop_96bpm.ogg", "03.Bass_Loop_96bpm.ogg",
                        "04.Lead_Loop_96bpm.ogg", "05.Section2_Loop_96bpm.ogg"), 96, 0, "Exit")
    lv.head()
    lv.left_end()
    # A few bars of safe running on the base layer, then the first gap, alone.
    lv.ground(2048)
    lv.gap(128)
    lv.ground(1024)
    lv.gap(160)
    lv.ground(512)
    drums = lv.x
    # One-way platforms: jump through from below, land from above.
    lv.ground(1024)
    lv.one_way(lv.x - 700, 140)
    lv.one_way(lv.x - 380, 280)
    lv.gap(160)
    lv.ground(512)
    # Lanterns, first over solid ground a step below, then over the void: a bar on, a bar off,
    # crossed by jumping as each bar turns. The checkpoint keeps a miss cheap.
    lv.checkpoint(150)
    lv.hop_row("Lantern", 2, 0, parity=CITY_PARITY[0], demo=True, sign="Sign_City_Lights.png")
    lv.hop_row("Lantern", 3, 0, parity=CITY_PARITY[0])
    lv.ground(1024)
    lv.checkpoint()
    bass = lv.x
    # The moving platform crosses on every bar.
    lv.moving_platform(900, EVERY_BAR, 600)
    lv.ground(1024)
    lv.speaker(lv.x - 700, 0, EVERY_BAR)
    lv.speaker(lv.x - 300, 0, EVERY_BAR)
    # Halfway: the transition to the second section's music, which restarts the bars.
    lv.transition()
    lv.sync_at(lv.x + CITY_SYNC)
    lv.checkpoint(100)
    lead = lv.x
    lv.ground(1536)
    # Moths turning on every half bar over the path, passed while the arm does not hang down.
    lv.moths(CITY_MOTHS + lv.x - 1536, lv.floor + 300, 200, EVERY_HALF_BAR, 45)
    lv.speaker(lv.x - 400, 1, EVERY_BAR)
    lv.checkpoint()
    # An electric cat firing along the floor on every bar; jump its bullets.
    lv.ground(512)
    lv.cat(lv.x + 700, lv.floor, 2, EVERY_BAR)
    lv.ground(1536)
    lv.checkpoint()
    # A PINGU patrols; the fifth beat of its schedule fires when the player is in front.
    lv.ground(1536)
    lv.pingu(lv.x - 1200, lv.x - 500, [0, 4, 8, 12, 16, 20, 24, 28])
    lv.gap(160)
    lv.ground(1024)
    lv.exit()
    lv.right_end()
    grow_music(lv, drums, bass, lead)
    lv.parallax()
    return lv


def carnival():
    lv = Level("Carnival", ("Carnival_Base_Loop_134bpm.ogg", "Carnival_Drums_Loop_134bpm.ogg",
                            "Carnival_Bass_Loop_134bpm.ogg", "Carnival_Lead_Loop_134bpm.ogg",
                            "Carnival_Section2_Loop_134bpm.ogg"), 134, 250, "Exit2")
    lv.head()
    lv.left_end()
    lv.ground(1536)
    lv.gap(160)
    lv.ground(1024)
    drums = lv.x
    # The dance floor: tiles swap between holding and falling on every bar; first over solid
    # ground a step below, then over the void.
    lv.checkpoint(150)
    lv.hop_row("DanceFloorTile", 2, 0, parity=CARNIVAL_PARITY[0], demo=True, sign="Sign_Carnival_Tiles.png")
    lv.hop_row("DanceFloorTile", 3, 0, parity=CARNIVAL_PARITY[0])
    lv.ground(1024)
    lv.checkpoint()
    lv.one_way(lv.x - 650, 150)
    lv.one_way(lv.x - 300, 300)
    lv.gap(170)
    lv.ground(512)
    lv.checkpoint(150)
    # Deadly lanterns: shown first as lanterns that only go dark, over solid ground.
    lv.hop_row("Lantern", 2, 0, parity=CARNIVAL_PARITY[0], demo=True, sign="Sign_Carnival_Lanterns.png")
    lv.hop_row("Lantern", 3, 1, parity=CARNIVAL_PARITY[0])
    # The run reaches the moving platform a third of a second before it leaves and waits on it.
    lv.ground_to(lv.x + 772 - CARNIVAL_BOARD[0])
    lv.checkpoint()
    bass = lv.x
    lv.moving_platform(1000, EVERY_BAR, 700)
    lv.ground_to(lv.x + 1024 + CARNIVAL_BOARD[1])
    lv.speaker(lv.x - 600, 0, EVERY_HALF_BAR)
    # Half a bar back: the run laid here touched it three frames before the bar line.
    lv.transition(before=lv.bar_units / 2)
    lv.sync_at(lv.x + CARNIVAL_SYNC)
    lv.checkpoint(100)
    lv.ground(1536)
    lv.moths(CARNIVAL_MOTHS[0] + lv.x - 1536, lv.floor + 300, 200, EVERY_HALF_BAR, 45)
    lv.moths(CARNIVAL_MOTHS[1] + lv.x - 1536, lv.floor + 300, 200, EVERY_HALF_BAR, -45)
    lv.speaker(lv.x - 200, 1, EVERY_HALF_BAR)
    lv.checkpoint()
    lead = lv.x
    lv.ground(512)
    # At this tempo a bullet every bar meets a running player every 67 frames, hardly more than a
    # jump: every other bar leaves a bar to land and run between two jumps.
    lv.cat(lv.x + 600, lv.floor, 2, EVERY_OTHER_BAR)
    lv.ground(1024)
    lv.hop_row("DanceFloorTile", 3, 0, parity=CARNIVAL_PARITY[1])
    lv.ground(1024)
    lv.checkpoint()
    lv.ground(1536)
    lv.pingu(lv.x - 1300, lv.x - 500, [0, 4, 8, 12, 16, 20, 24, 28])
    lv.cat(lv.x - 200, lv.floor, 2, OFF_BEAT_OTHER_BARS)
    lv.ground(512)
    lv.gap(170)
    lv.ground(1024)
    lv.exit()
    lv.right_end()
    grow_music(lv, drums, bass, lead)
    lv.parallax()
    return lv


def gold():
    lv = Level("Gold", ("Gold_Base_Loop_118bpm.ogg", "Gold_Drums_Loop_118bpm.ogg", "Gold_Bass_Loop_118bpm.ogg",
                        "Gold_Lead_Loop_118bpm.ogg", "Gold_Section2_Loop_118bpm.ogg"), 118, 100, "Exit3")
    lv.head()
    lv.left_end()
    lv.ground(1536)
    lv.gap(170)
    lv.ground(512)
    drums = lv.x
    # Deadly lanterns, shown first as lanterns that only go dark, over solid ground.
    lv.checkpoint(150)
    lv.hop_row("Lantern", 2, 0, parity=GOLD_PARITY[0], demo=True, sign="Sign_Gold_Lanterns.png")
    lv.hop_row("Lantern", 3, 1, parity=GOLD_PARITY[0])
    lv.ground(1024)
    lv.checkpoint()
    # The dance floor switches on the bar like the lanterns, shown first over solid ground.
    lv.hop_row("DanceFloorTile", 2, 0, parity=GOLD_PARITY[0], demo=True, sign="Sign_Gold_Tiles.png")
    lv.hop_row("DanceFloorTile", 3, 0, parity=GOLD_PARITY[0])
    # The run reaches the moving platform a third of a second before it leaves and waits on it.
    lv.ground_to(lv.x + 940 - GOLD_BOARD[0])
    lv.checkpoint()
    bass = lv.x
    lv.moving_platform(1000, EVERY_BAR, 700)
    lv.ground_to(lv.x + 1024 + GOLD_BOARD[1])
    # Off the platform, before the first moth and cat.
    lv.checkpoint(900)
    lv.moths(lv.x - 500 + GOLD_MOTHS[0], lv.floor + 300, 200, EVERY_HALF_BAR, 45)
    lv.cat(lv.x + 500, lv.floor, 2, EVERY_BAR)
    lv.ground(1024)
    lv.speaker(lv.x - 300, 0, EVERY_BAR)
    lv.transition()
    lv.sync_at(lv.x + GOLD_SYNC)
    lv.checkpoint(100)
    lv.ground(1536)
    lv.pingu(lv.x - 1300, lv.x - 500, [0, 4, 8, 12, 16, 20, 24, 28])
    lv.speaker(lv.x - 200, 1, EVERY_BAR)
    lv.checkpoint()
    lead = lv.x
    lv.one_way(lv.x + 250, 150)
    lv.gap(500)
    lv.ground(512)
    # The second row switches on the third beat of the bar, against the lanterns learnt so far.
    lv.hop_row("Lantern", 3, 1, parity=GOLD_PARITY[1], beats=OFF_BEAT_BARS)
    lv.ground_to(lv.x + 400 - GOLD_BOARD_2[0])
    lv.checkpoint()
    lv.moving_platform(1000, OFF_BEAT_BARS, 700)
    lv.ground_to(lv.x + 512 + GOLD_BOARD_2[1])
    lv.moths(lv.x - 600 + GOLD_MOTHS[1], lv.floor + 300, 200, EVERY_HALF_BAR, 45)
    lv.ground(1024)
    lv.cat(lv.x + 500, lv.floor, 2, EVERY_BAR)
    lv.cat(lv.x + 1100, lv.floor, 2, OFF_BEAT_BARS)
    lv.ground(1536)
    lv.exit()
    lv.right_end()
    grow_music(lv, drums, bass, lead)
    lv.parallax()
    return lv


# Tuned against the scripted runs (tests/runs): the phase each row of lights starts in, where the
# moths stand along their stretch so the run passes them while their arm is raised, and where the
# new track's first bar meets the run after the transition (it starts on the old track's next
# bar line, so this depends on the ride before it).
CITY_SYNC = 537
CARNIVAL_SYNC = -35
GOLD_SYNC = 96
CITY_PARITY = (1, 0)     # before the transition and after it
CITY_MOTHS = 636
CARNIVAL_PARITY = (1, 0)
CARNIVAL_MOTHS = (536, 1086)
GOLD_PARITY = (1, 0)
GOLD_MOTHS = (0, 0)
# The first moving platform of each level: how much earlier than its departure the run reaches it
# (4 units a frame; the player stands on it until it leaves), and how far the ground after it is
# moved so that a player who walks on half a beat after the departure meets what follows in the
# phase the layout was tuned in (a rider who walks on at once would reach the far end's edge).
CARNIVAL_BOARD = (100, -25)
GOLD_BOARD = (100, -33)
GOLD_BOARD_2 = (100, -20)   # the gold temple's second one, which leaves half a bar after the bar line


def top_level_spans(text):
    """(start, end) of every top-level Object element in a level file's text."""
    spans = []
    depth = 0
    start = 0
    for tag in re.finditer(r"<(/?)Object\b[^>]*?(/?)>", text):
        closing, self_closing = tag.group(1), tag.group(2)
        if closing:
            depth -= 1
            if depth == 0:
                spans.append((start, tag.end()))
        elif self_closing:
            if depth == 0:
                spans.append((tag.start(), tag.end()))
        else:
            if depth == 0:
                start = tag.start()
            depth += 1
    return spans


def kept_entities(path):
    """The text of the pause menu's (or any menu's) entities in the file being replaced, in their
    order and exactly as written there."""
    if not os.path.exists(path):
        return []
    text = open(path, encoding="utf-8").read()
    kept = []
    for start, end in top_level_spans(text):
        raw = text[start:end]
        obj = ET.fromstring(raw)
        names = {c.get("Name") for c in obj.iter("Component")}
        if names & KEPT_COMPONENTS or obj.get("Name") in KEPT_NAMES:
            kept.append(raw)
    return kept


def write(level, path):
    kept = kept_entities(path)
    objects = level.objects
    # Draw order and the editor's list both follow the file; the far layers go first.
    objects.sort(key=lambda o: 0 if o.get("Name") == "CAMERA" else (1 if o.get("Name") == "Background" else 2))
    for i, obj in enumerate(objects, start=1):
        obj.set("ID", str(i))
    text = ""
    for obj in objects:
        ET.indent(obj, space="    ")
        text += ET.tostring(obj, encoding="unicode").replace(" />", "/>") + "\n"
    # The menus' blocks go last, untouched.
    for raw in kept:
        text += raw + "\n"
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)
    print("%s: %d entities, %d units long" % (path, len(objects) + len(kept), level.x))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    folder = os.path.join(root, "Resources", "Levels")
    write(city(), os.path.join(folder, "TOLVEN - City.xml"))
    write(carnival(), os.path.join(folder, "TOLVEN - Carnival.xml"))
    write(gold(), os.path.join(folder, "TOLVEN-Gold.xml"))


if __name__ == "__main__":
    main()
