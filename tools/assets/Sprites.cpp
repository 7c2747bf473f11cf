// SPDX-License-Identifier: GPL-3.0-or-later
// Characters, hazards and level pieces. Each is drawn at a small logical size, shaded and
// outlined, then doubled with nearest-neighbour so the game's linear filter keeps it crisp.
#include "assets/Generator.h"
#include "assets/Palette.h"

#include <cmath>

namespace assets {

namespace {

constexpr float kPi = 3.14159265358979f;
// Every sprite pixel becomes 2 x 2 texels.
constexpr int kPixel = 2;

Canvas Finish(Canvas c) {
    c.Outline(ink::kOutline);
    return c.Scaled(kPixel);
}

// The game shows the player and the PINGU unflipped while they face left and sets flipX to
// turn them right, so their frames are drawn facing right and then mirrored.
Canvas FacingLeft(const Canvas& frame) {
    Canvas out(frame.Width(), frame.Height());
    out.Blit(frame, 0, 0, true);
    return out;
}

// A body part drawn on its own layer so it gets its own light and shadow.
Canvas Part(int w, int h) {
    return Canvas(w, h);
}
void Shaded(Canvas& target, Canvas part) {
    part.AutoShade(1.25f, 0.7f);
    target.Blit(part, 0, 0);
}

// --- player: a runner in a hoodie with big headphones -------------------------------------

struct PlayerPose {
    float bob = 0;     // body raised (negative) or lowered
    float stride = 0;  // -1..1, front leg forward
    float arm = 0;     // -1..1
    bool tuck = false; // knees up (jump rising)
    bool stretch = false;
    bool ledOn = true;
};

Canvas PlayerFrame(const PlayerPose& p) {
    const int w = 32;
    const int h = 48;
    Canvas c(w, h);
    const float hipY = 31 + p.bob;
    const float hipX = 16;
    // Legs: thigh and shin as thick lines, back leg darker.
    auto leg = [&](float phase, Rgba colour) {
        Canvas l = Part(w, h);
        float kneeX = hipX + 4.0f * phase;
        float kneeY = hipY + 7;
        float footX = hipX + 6.0f * phase - (phase < 0 ? 2.0f : 0.0f);
        float footY = 45 + p.bob * 0.3f - std::fabs(phase) * 1.5f;
        if (p.tuck) {
            kneeX = hipX + 4 * phase + 3;
            kneeY = hipY + 4;
            footX = hipX + 2 * phase - 1;
            footY = hipY + 10;
        }
        if (p.stretch) {
            kneeX = hipX + 2 * phase;
            kneeY = hipY + 8;
            footX = hipX + 3 * phase;
            footY = hipY + 15;
        }
        l.ThickLine(hipX, hipY, kneeX, kneeY, 4, colour);
        l.ThickLine(kneeX, kneeY, footX, footY, 3.5f, colour);
        l.FillRect(static_cast<int>(footX) - 2, static_cast<int>(footY) - 1, 6, 3, ink::kWhite);
        l.FillRect(static_cast<int>(footX) - 2, static_cast<int>(footY) + 1, 6, 1, ink::kPink);
        Shaded(c, l);
    };
    leg(-p.stride, Hex("#2a2f55"));
    // Back arm.
    {
        Canvas a = Part(w, h);
        const float sx = 13;
        const float sy = 21 + p.bob;
        a.ThickLine(sx, sy, sx - 3 - 4 * p.arm, sy + 8, 3.5f, Shade(ink::kTeal, 0.75f));
        a.FillCircle(sx - 3 - 4 * p.arm, sy + 9, 2, ink::kSkin);
        Shaded(c, a);
    }
    // Torso: hoodie with a pocket and a zip.
    {
        Canvas t = Part(w, h);
        t.FillEllipse(16, 25 + p.bob, 7, 8, ink::kTeal);
        t.FillRect(10, 25 + static_cast<int>(p.bob), 12, 7, ink::kTeal);
        t.FillRect(12, 28 + static_cast<int>(p.bob), 8, 3, Shade(ink::kTeal, 0.8f));
        t.Line(16, 19 + static_cast<int>(p.bob), 16, 31 + static_cast<int>(p.bob), Shade(ink::kTeal, 1.3f));
        Shaded(c, t);
    }
    leg(p.stride, Hex("#3a4275"));
    // Head: face, hair, hood and the headphones.
    {
        Canvas hd = Part(w, h);
        const float cx = 17;
        const float cy = 11 + p.bob;
        hd.FillCircle(cx, cy, 7.5f, ink::kSkin);
        hd.FillEllipse(cx - 1, cy - 4, 7.5f, 4.5f, Hex("#3b2340"));
        hd.FillRect(static_cast<int>(cx) + 3, static_cast<int>(cy) - 1, 2, 3, ink::kBlack);
        hd.FillRect(static_cast<int>(cx) + 1, static_cast<int>(cy) + 4, 4, 1, Hex("#c06a5a"));
        Shaded(c, hd);
        Canvas ph = Part(w, h);
        ph.ThickLine(cx - 7, cy - 1, cx - 2, cy - 8, 2, ink::kDarkSteel);
        ph.ThickLine(cx - 2, cy - 8, cx + 5, cy - 6, 2, ink::kDarkSteel);
        ph.FillEllipse(cx - 6, cy + 1, 3, 4, ink::kPink);
        if (p.ledOn) {
            ph.Set(static_cast<int>(cx) - 7, static_cast<int>(cy), ink::kCyan);
            ph.Set(static_cast<int>(cx) - 7, static_cast<int>(cy) + 1, ink::kCyan);
        }
        Shaded(c, ph);
    }
    // Front arm.
    {
        Canvas a = Part(w, h);
        const float sx = 19;
        const float sy = 21 + p.bob;
        const float hx = p.tuck || p.stretch ? sx + 6 : sx + 3 + 4 * p.arm;
        const float hy = p.tuck ? sy - 4 : p.stretch ? sy - 6 : sy + 8;
        a.ThickLine(sx, sy, hx, hy, 3.5f, ink::kTeal);
        a.FillCircle(hx, hy + 1, 2, ink::kSkin);
        Shaded(c, a);
    }
    return Finish(c);
}

Canvas Player() {
    std::vector<Canvas> f;
    // idle 0-3: a slow nod to the beat
    const float idleBob[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        PlayerPose p;
        p.bob = idleBob[i];
        p.ledOn = i % 2 == 0;
        f.push_back(PlayerFrame(p));
    }
    // run 4-9
    for (int i = 0; i < 6; ++i) {
        PlayerPose p;
        const float phase = std::sin(i * 2 * kPi / 6);
        p.stride = phase;
        p.arm = -phase;
        p.bob = -std::fabs(std::cos(i * 2 * kPi / 6)) * 1.5f + 0.5f;
        f.push_back(PlayerFrame(p));
    }
    // jump 10-11
    PlayerPose up;
    up.tuck = true;
    up.stride = 0.4f;
    up.bob = -2;
    f.push_back(PlayerFrame(up));
    PlayerPose fall;
    fall.stretch = true;
    fall.stride = -0.5f;
    fall.bob = -3;
    f.push_back(PlayerFrame(fall));
    for (Canvas& frame : f) {
        frame = FacingLeft(frame);
    }
    return Strip(f);
}

// --- electric cat ---------------------------------------------------------------------------

void Bolt(Canvas& c, Rng& rng, float x0, float y0, float x1, float y1, Rgba colour) {
    const int segments = 5;
    float px = x0;
    float py = y0;
    for (int i = 1; i <= segments; ++i) {
        const float t = static_cast<float>(i) / segments;
        float nx = x0 + (x1 - x0) * t;
        float ny = y0 + (y1 - y0) * t;
        if (i < segments) {
            nx += (rng.Unit() - 0.5f) * 6;
            ny += (rng.Unit() - 0.5f) * 6;
        }
        c.Line(static_cast<int>(px), static_cast<int>(py), static_cast<int>(nx), static_cast<int>(ny),
               colour);
        px = nx;
        py = ny;
    }
}

Canvas CatFrame(int state, int frame) {
    const int s = 48;
    Canvas c(s, s);
    Rng rng(100 + state * 10 + frame);
    // A light steel blue, not the night's navy: the cat reads against every backdrop.
    const Rgba fur = Hex("#7f94e0");
    const Rgba stripe = ink::kYellow;
    const float raise = state == 1 ? frame * 0.5f : state == 2 ? 2.0f : 0.0f;
    // Tail sways in idle, stands up when charging.
    {
        Canvas t = Part(s, s);
        const float sway = state == 0 ? std::sin(frame * kPi / 2) * 3 : 0;
        const float tipX = state == 0 ? 8 + sway : 6;
        const float tipY = state == 0 ? 20 : 10 - raise;
        t.ThickLine(14, 40, 8, 32, 4, fur);
        t.ThickLine(8, 32, tipX, tipY, 4, fur);
        t.FillCircle(tipX, tipY, 2.5f, stripe);
        Shaded(c, t);
    }
    // Body and head.
    {
        Canvas b = Part(s, s);
        b.FillEllipse(24, 35, 12, 10 + raise * 0.3f, fur);
        b.FillRect(14, 40, 20, 6, fur);
        b.FillCircle(29, 20 - raise * 0.5f, 9, fur);
        const float hy = 20 - raise * 0.5f;
        b.FillPolygon({21, hy - 4, 23, hy - 14 - raise, 27, hy - 7}, fur);
        b.FillPolygon({31, hy - 7, 36, hy - 14 - raise, 37, hy - 3}, fur);
        // Lightning stripes on the back.
        b.FillPolygon({18, 28, 22, 28, 19, 33, 23, 33, 17, 40, 19, 34, 16, 34}, stripe);
        b.FillPolygon({26, 27, 29, 27, 27, 31, 30, 31, 25, 37, 26, 32, 24, 32}, stripe);
        // White paws and muzzle.
        b.FillEllipse(20, 45, 3, 2, ink::kWhite);
        b.FillEllipse(30, 45, 3, 2, ink::kWhite);
        b.FillEllipse(31, hy + 4, 4, 2.5f, Hex("#c8d0f0"));
        Shaded(c, b);
        // Eyes: half-closed when idle blinks, wide and glowing otherwise.
        const bool blink = state == 0 && frame == 3;
        const Rgba eye = state == 0 ? ink::kCyan : ink::kWhite;
        if (blink) {
            c.FillRect(26, static_cast<int>(hy), 3, 1, ink::kOutline);
            c.FillRect(32, static_cast<int>(hy), 3, 1, ink::kOutline);
        } else {
            c.FillRect(26, static_cast<int>(hy) - 1, 3, 3, eye);
            c.FillRect(32, static_cast<int>(hy) - 1, 3, 3, eye);
            c.Set(27, static_cast<int>(hy), ink::kOutline);
            c.Set(33, static_cast<int>(hy), ink::kOutline);
        }
    }
    // Charge: sparks creep over the fur. Fire: a burst of bolts fading out.
    if (state == 1) {
        for (int i = 0; i <= frame; ++i) {
            const float a = rng.Unit() * 2 * kPi;
            Bolt(c, rng, 24, 30, 24 + std::cos(a) * (10 + frame * 3), 30 + std::sin(a) * (8 + frame * 3),
                 ink::kCyan);
        }
    }
    if (state == 2) {
        const int bolts = 8 - frame * 2;
        for (int i = 0; i < bolts; ++i) {
            const float a = i * 2 * kPi / 8 + frame * 0.3f;
            const float r = 14 + frame * 4;
            Bolt(c, rng, 26, 28, 26 + std::cos(a) * r, 28 + std::sin(a) * r,
                 i % 2 ? ink::kYellow : ink::kWhite);
        }
        if (frame < 2) {
            c.FillCircle(26, 28, 5 - frame * 2, WithAlpha(ink::kWhite, 200));
        }
    }
    // The dark outline, then a pale one round it, so the shape stands out on dark and light
    // scenery alike.
    c = Finish(c);
    c.Outline(Hex("#e8ecff"));
    return c;
}

Canvas ElectricCat() {
    std::vector<Canvas> f;
    for (int state = 0; state < 3; ++state) {
        for (int i = 0; i < 4; ++i) {
            f.push_back(CatFrame(state, i));
        }
    }
    return Strip(f);
}

// --- PINGU: a penguin with a snowball blaster ------------------------------------------------

Canvas PinguFrame(int anim, int frame) {
    const int w = 40;
    const int h = 48;
    Canvas c(w, h);
    const float step = anim == 0 ? std::sin(frame * kPi / 2) : 0;
    const float bob = anim == 0 ? std::fabs(step) : 0;
    // Feet.
    {
        Canvas f = Part(w, h);
        f.FillEllipse(15 + step * 2, 45, 5, 2.5f, ink::kOrange);
        f.FillEllipse(25 - step * 2, 45, 5, 2.5f, ink::kOrange);
        Shaded(c, f);
    }
    // Body, belly, head.
    {
        Canvas b = Part(w, h);
        b.FillEllipse(20, 30 - bob, 12, 14, Hex("#232a44"));
        b.FillEllipse(21, 32 - bob, 8, 10, ink::kWhite);
        b.FillCircle(20, 14 - bob, 9, Hex("#232a44"));
        b.FillEllipse(22, 15 - bob, 6, 5, ink::kWhite);
        Shaded(c, b);
    }
    // Beak and eyes; a frown when ready to fire, wide eyes when the target is gone.
    c.FillPolygon({26, 15 - bob, 34, 17 - bob, 26, 19 - bob}, ink::kOrange);
    const int ey = static_cast<int>(13 - bob);
    if (anim == 3) {
        c.FillRect(20, ey - 1, 3, 3, ink::kBlack);
        c.FillRect(25, ey - 1, 3, 3, ink::kBlack);
    } else {
        c.FillRect(21, ey, 2, 2, ink::kBlack);
        c.FillRect(25, ey, 2, 2, ink::kBlack);
    }
    if (anim == 1 || anim == 2) {
        c.Line(20, ey - 2, 23, ey - 1, ink::kBlack);
        c.Line(28, ey - 2, 25, ey - 1, ink::kBlack);
    }
    // Flipper holding the blaster.
    {
        Canvas g = Part(w, h);
        const float aim = anim == 1 ? -3 : anim == 2 ? -2 : 0;
        g.FillRect(22, static_cast<int>(27 + aim - bob), 14, 5, ink::kDarkSteel);
        g.FillRect(34, static_cast<int>(26 + aim - bob), 4, 7, ink::kSteel);
        g.FillEllipse(20, 30 + aim - bob, 4, 6, Hex("#2e3658"));
        Shaded(c, g);
        if (anim == 2) {
            const float r = frame == 0 ? 5.0f : frame == 1 ? 3.5f : 2.0f;
            c.FillCircle(39, 29 + aim - bob, r + 1, ink::kCyan);
            c.FillCircle(39, 29 + aim - bob, r, ink::kWhite);
        }
    }
    c = FacingLeft(c);
    if (anim == 3) {
        // A question mark over the back of its head, drawn after the mirror so it reads.
        const int x = 26 - frame;
        c.FillRect(x, 1, 5, 2, ink::kYellow);
        c.FillRect(x + 4, 2, 2, 4, ink::kYellow);
        c.FillRect(x + 2, 5, 3, 2, ink::kYellow);
        c.FillRect(x + 2, 9, 3, 2, ink::kYellow);
    }
    return Finish(c);
}

Canvas Pingu() {
    std::vector<Canvas> f;
    for (int i = 0; i < 4; ++i) {
        f.push_back(PinguFrame(0, i));
    }
    for (int i = 0; i < 2; ++i) {
        f.push_back(PinguFrame(1, i));
    }
    for (int i = 0; i < 3; ++i) {
        f.push_back(PinguFrame(2, i));
    }
    for (int i = 0; i < 2; ++i) {
        f.push_back(PinguFrame(3, i));
    }
    return Strip(f);
}

// --- moths: four moths circling a glowing core ----------------------------------------------

Canvas MothsFrame(int frame) {
    const int s = 64;
    Canvas c(s, s);
    c.FillCircle(32, 32, 9, WithAlpha(ink::kYellow, 90));
    c.FillCircle(32, 32, 5, ink::kYellow);
    c.FillCircle(32, 32, 2.5f, ink::kWhite);
    const float flap = 0.4f + 0.6f * std::fabs(std::cos(frame * kPi / 4));
    for (int m = 0; m < 4; ++m) {
        const float a = m * kPi / 2 + 0.4f;
        const float mx = 32 + std::cos(a) * 20;
        const float my = 32 + std::sin(a) * 20;
        Canvas moth = Part(s, s);
        const float tx = -std::sin(a);
        const float ty = std::cos(a);
        // Wings spread across the flight direction.
        for (int side = -1; side <= 1; side += 2) {
            const float wx = mx + ty * side * 6 * flap;
            const float wy = my - tx * side * 6 * flap;
            moth.FillEllipse(wx, wy, 5 * flap + 1.5f, 5 * flap + 1.5f, Hex("#b58cd8"));
            moth.FillCircle(wx, wy, 1.5f, Hex("#ffe9a8"));
        }
        moth.FillEllipse(mx, my, 2.5f, 2.5f, Hex("#5a3a7a"));
        moth.Line(static_cast<int>(mx), static_cast<int>(my), static_cast<int>(mx + tx * 5),
                  static_cast<int>(my + ty * 5), Hex("#5a3a7a"));
        moth.AutoShade(1.25f, 0.7f);
        c.Blit(moth, 0, 0);
    }
    return Finish(c);
}

Canvas Moths() {
    std::vector<Canvas> f;
    for (int i = 0; i < 4; ++i) {
        f.push_back(MothsFrame(i));
    }
    return Strip(f);
}

// The rod the moths turn on and the hub at its middle. The rod's columns are all alike, so the
// level stretches it to any length without a seam; only its thickness is drawn to scale.
Canvas MothArm() {
    Canvas c(32, 6);
    c.FillRect(0, 1, 32, 4, ink::kSteel);
    c.FillRect(0, 2, 32, 1, Shade(ink::kSteel, 1.35f));
    c.FillRect(0, 4, 32, 1, ink::kDarkSteel);
    c.Outline(ink::kOutline);
    return c.Scaled(kPixel);
}

Canvas MothPivot() {
    Canvas c(20, 20);
    Canvas hub = Part(20, 20);
    hub.FillCircle(10, 10, 8.5f, ink::kDarkSteel);
    hub.FillCircle(10, 10, 6.5f, ink::kSteel);
    hub.FillCircle(10, 10, 3, ink::kYellow);
    hub.FillCircle(9, 9, 1.2f, ink::kWhite);
    Shaded(c, hub);
    return Finish(c);
}

// --- lanterns and dance-floor tiles: state 0 safe, 1 off, 2 deadly ---------------------------

Rgba LightColour(int state) {
    return state == 0 ? ink::kGreen : state == 1 ? Hex("#3a3550") : ink::kRed;
}

Canvas LanternFrame(int state, int frame) {
    const int w = 32;
    const int h = 48;
    Canvas c(w, h);
    const Rgba light = LightColour(state);
    if (state != 1) {
        c.FillCircle(16, 24, 15 + frame, WithAlpha(light, 40));
    }
    Canvas body = Part(w, h);
    body.FillRect(11, 4, 10, 4, ink::kDarkSteel);
    body.FillEllipse(16, 24, 11, 14, state == 1 ? Hex("#4a3a5a") : Mix(light, ink::kWhite, 0.15f));
    body.FillRect(11, 37, 10, 3, ink::kDarkSteel);
    body.AutoShade(1.3f, 0.65f);
    // Paper ribs.
    for (int i = 0; i < 5; ++i) {
        const int y = 14 + i * 5;
        for (int x = 6; x < 27; ++x) {
            if (body.Opaque(x, y)) {
                body.Set(x, y, Shade(body.At(x, y), 0.75f));
            }
        }
    }
    c.Blit(body, 0, 0);
    // The states differ in shape as well as colour, for players who cannot tell red from green:
    // safe is a smooth lantern with a ring-shaped flame and a flat step on top of its glow, deadly
    // a lantern in a rim of dark spikes with a cross for a flame.
    if (state == 0) {
        c.FillEllipse(16, 24, 6, 8 + frame, ink::kWhite);
        c.FillEllipse(16, 24, 3, 5 + frame, Mix(light, ink::kWhite, 0.15f));
        c.FillRect(8, 9, 16, 2, ink::kWhite);
    }
    if (state == 2) {
        for (int i = 0; i < 10; ++i) {
            const float a = i * kPi / 5 + frame * 0.15f;
            const float x = 16 + std::cos(a) * 10;
            const float y = 24 + std::sin(a) * 13;
            const float nx = -std::sin(a) * 2.5f;
            const float ny = std::cos(a) * 2.5f;
            c.FillPolygon({x - nx, y - ny, x + std::cos(a) * 7, y + std::sin(a) * 7, x + nx, y + ny},
                          ink::kDarkSteel);
            c.Set(static_cast<int>(x + std::cos(a) * 6), static_cast<int>(y + std::sin(a) * 6), ink::kYellow);
        }
        c.ThickLine(11, 18 - frame, 21, 30 + frame, 3, ink::kYellow);
        c.ThickLine(21, 18 - frame, 11, 30 + frame, 3, ink::kYellow);
    }
    c.Line(16, 0, 16, 4, ink::kSteel);
    c.FillRect(15, 40, 2, 6 - frame, state == 1 ? ink::kSteel : light);
    return Finish(c);
}

Canvas Lantern() {
    std::vector<Canvas> f;
    for (int state = 0; state < 3; ++state) {
        for (int i = 0; i < 2; ++i) {
            f.push_back(LanternFrame(state, i));
        }
    }
    return Strip(f);
}

Canvas TileFrame(int state, int frame) {
    const int w = 64;
    const int h = 32;
    Canvas c(w, h);
    const Rgba light = state == 0 ? ink::kCyan : LightColour(state);
    c.FillRect(0, 0, w, h, ink::kDarkSteel);
    c.FillRect(2, 2, w - 4, h - 6, state == 1 ? Hex("#26223a") : Shade(light, 0.8f));
    if (state != 1) {
        // Lit glass in a checker of two brightnesses, swapping on the second frame.
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 4; ++i) {
                const bool bright = (i + j + frame) % 2 == 0;
                c.FillRect(4 + i * 14, 4 + j * 11, 12, 9, bright ? Mix(light, ink::kWhite, 0.35f) : light);
            }
        }
    } else {
        c.DitherRect(4, 4, w - 8, h - 10, Hex("#26223a"), Hex("#322c4a"), 0.3f);
    }
    if (state == 2) {
        for (int x = 4; x < w - 4; x += 8) {
            const int o = frame ? 4 : 0;
            c.Line(x, 12 + o / 2, x + 4, 6 + o, ink::kYellow);
            c.Line(x + 4, 6 + o, x + 8, 12 + o / 2, ink::kYellow);
        }
    }
    c.FillRect(0, h - 4, w, 4, ink::kSteel);
    c.FillRect(0, h - 2, w, 2, ink::kDarkSteel);
    c.FillRect(0, 0, w, 1, Shade(ink::kSteel, 1.3f));
    return Finish(c);
}

Canvas DanceFloorTile() {
    std::vector<Canvas> f;
    for (int state = 0; state < 3; ++state) {
        for (int i = 0; i < 2; ++i) {
            f.push_back(TileFrame(state, i));
        }
    }
    return Strip(f);
}

// --- level pieces ---------------------------------------------------------------------------

Canvas MovingPlatform() {
    // Drawn bright: the game tints it grey at rest and white before it moves.
    Canvas c(128, 24);
    c.FillRect(0, 4, 128, 14, Hex("#d8dcef"));
    c.FillRect(0, 4, 128, 2, ink::kWhite);
    c.FillRect(0, 16, 128, 2, Hex("#9ea4c4"));
    for (int x = 6; x < 128; x += 20) {
        c.FillRect(x, 9, 2, 2, Hex("#8088aa"));
    }
    for (int x = 16; x < 120; x += 24) {
        c.FillRect(x, 18, 8, 4, Hex("#9ea4c4"));
        c.FillRect(x + 2, 20, 4, 2, ink::kYellow);
    }
    c.DitherRect(0, 12, 128, 4, Hex("#c2c7e0"), Hex("#d8dcef"), 0.5f);
    return Finish(c);
}

Canvas Ground(const Theme& t) {
    Canvas c(256, 32);
    Rng rng(7);
    c.FillRect(0, 0, 256, 32, t.ground);
    if (t.name == "City") {
        // Pavement slabs over brick.
        c.FillRect(0, 0, 256, 6, t.groundTop);
        for (int x = 0; x < 256; x += 32) {
            c.FillRect(x, 0, 1, 6, Shade(t.groundTop, 0.7f));
        }
        for (int row = 0; row < 4; ++row) {
            const int y = 7 + row * 6;
            for (int x = (row % 2) * 8; x < 256; x += 16) {
                c.FillRect(x, y, 15, 5, Mix(t.ground, Hex("#6a3a4a"), 0.3f + 0.2f * rng.Unit()));
            }
        }
    } else if (t.name == "Carnival") {
        // Grass over striped boards.
        for (int x = 0; x < 256; x += 16) {
            c.FillRect(x, 6, 16, 26, (x / 16) % 2 ? t.ground : Shade(t.ground, 1.2f));
        }
        c.FillRect(0, 0, 256, 6, t.groundTop);
        for (int x = 0; x < 256; x += 3) {
            c.FillRect(x, 6, 2, rng.Range(1, 3), t.groundTop);
        }
    } else {
        // Sandstone blocks with a gold trim.
        c.FillRect(0, 0, 256, 4, t.groundTop);
        c.FillRect(0, 4, 256, 1, t.groundDark);
        for (int row = 0; row < 3; ++row) {
            const int y = 5 + row * 9;
            for (int x = (row % 2) * 16; x < 256; x += 32) {
                c.FillRect(x, y, 31, 8, Mix(t.ground, t.groundTop, 0.15f * rng.Unit()));
                c.Set(x + rng.Range(2, 28), y + rng.Range(2, 6), t.groundDark);
            }
        }
    }
    c.DitherRect(0, 24, 256, 8, WithAlpha(t.groundDark, 0), WithAlpha(t.groundDark, 160), 0.5f);
    c.AutoShade(1.2f, 0.7f);
    return Finish(c);
}

// A piece of the walls that close a level's ends, stacked up the wall at its own size: the
// ground's blocks on end, with the ground's top trim down one edge so the wall reads as solid.
Canvas Wall(const Theme& t) {
    Canvas c(64, 120);
    Rng rng(11);
    c.FillRect(0, 0, 64, 120, t.ground);
    const int rowHeight = t.name == "Gold" ? 12 : 8;
    const int blockWidth = t.name == "Gold" ? 32 : 16;
    for (int y = 0, row = 0; y < 120; y += rowHeight, ++row) {
        for (int x = (row % 2) * (blockWidth / 2) - blockWidth; x < 64; x += blockWidth) {
            const bool light = ((x + blockWidth) / blockWidth + row) % 2 == 0;
            const Rgba block = t.name == "Carnival" ? (light ? Shade(t.ground, 1.2f) : t.ground)
                                                    : Mix(t.ground, t.groundTop, 0.1f + 0.2f * rng.Unit());
            // Clipped at the canvas's edges, so the half blocks of odd rows are cut, not shifted.
            c.FillRect(x, y, blockWidth - 1, rowHeight - 1, block);
        }
    }
    c.FillRect(0, 0, 4, 120, t.groundTop);
    c.FillRect(60, 0, 4, 120, t.groundDark);
    c.AutoShade(1.2f, 0.7f);
    return Finish(c);
}

Canvas OneWay(const Theme& t) {
    Canvas c(128, 16);
    if (t.name == "City") {
        // Fire-escape grating.
        c.FillRect(0, 0, 128, 4, ink::kSteel);
        for (int x = 0; x < 128; x += 4) {
            c.FillRect(x, 4, 2, 6, ink::kDarkSteel);
        }
        c.FillRect(0, 10, 128, 2, ink::kSteel);
    } else if (t.name == "Carnival") {
        // An awning of alternating stripes with a scalloped edge.
        for (int x = 0; x < 128; x += 16) {
            const Rgba stripe = (x / 16) % 2 ? ink::kWhite : t.accent;
            c.FillRect(x, 0, 16, 9, stripe);
            c.FillEllipse(x + 8, 9, 8, 4, stripe);
        }
    } else {
        c.FillRect(0, 0, 128, 10, t.ground);
        c.FillRect(0, 0, 128, 2, t.groundTop);
        for (int x = 4; x < 128; x += 16) {
            c.FillRect(x, 4, 8, 3, t.groundDark);
        }
    }
    c.AutoShade(1.25f, 0.7f);
    return Finish(c);
}

Canvas CheckPointFrame(int frame) {
    // Frame 0: not reached yet. Frames 1-3: lit, its flag waving.
    Canvas c(24, 64);
    const bool active = frame > 0;
    Canvas pole = Part(24, 64);
    pole.FillRect(4, 6, 3, 54, ink::kSteel);
    pole.FillRect(1, 58, 10, 5, ink::kDarkSteel);
    pole.FillCircle(5.5f, 5, 3, active ? ink::kYellow : ink::kDarkSteel);
    Shaded(c, pole);
    Canvas flag = Part(24, 64);
    if (active) {
        const float wave = std::sin(frame * 2 * kPi / 3);
        for (int x = 0; x < 15; ++x) {
            const float dy = std::sin(x * 0.5f + frame * 2.0f) * 1.5f * (x / 15.0f) + wave * 0.5f;
            flag.FillRect(7 + x, 9 + static_cast<int>(dy), 1, 10, x % 6 < 3 ? ink::kCyan : ink::kPink);
        }
    } else {
        flag.FillPolygon({7, 30, 14, 32, 7, 44}, Hex("#6a6a80"));
    }
    Shaded(c, flag);
    if (active) {
        c.FillCircle(5.5f, 5, 5, WithAlpha(ink::kYellow, 70));
    }
    return Finish(c);
}

Canvas CheckPoint() {
    std::vector<Canvas> f;
    for (int i = 0; i < 4; ++i) {
        f.push_back(CheckPointFrame(i));
    }
    return Strip(f);
}

Canvas ExitFrame(int frame) {
    Canvas c(48, 80);
    Canvas frameLayer = Part(48, 80);
    frameLayer.FillRect(2, 10, 44, 70, ink::kDarkSteel);
    frameLayer.FillEllipse(24, 14, 22, 12, ink::kDarkSteel);
    Shaded(c, frameLayer);
    // The opening swirls: rings of colour rotating one step per frame.
    for (int y = 8; y < 78; ++y) {
        for (int x = 6; x < 42; ++x) {
            const float dx = (x - 24) / 18.0f;
            const float dy = (y - 44) / 34.0f;
            const bool inside =
                (y >= 14 && x >= 6 && x < 42) || (dx * dx + ((y - 14) / 8.0f) * ((y - 14) / 8.0f) <= 1);
            if (!inside || y > 76) {
                continue;
            }
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            const float v = std::sin(r * 10 - frame * kPi / 2 + a * 2);
            const Rgba col = v > 0.3f ? ink::kCyan : v > -0.3f ? Hex("#6a4ad8") : Hex("#2a1a6a");
            c.Set(x, y, col);
        }
    }
    c.FillCircle(24, 44, 5, WithAlpha(ink::kWhite, 180));
    // Arrow sign above.
    c.FillPolygon({18, 2, 30, 2, 30, -1, 36, 4, 30, 9, 30, 6, 18, 6}, ink::kGreen);
    return Finish(c);
}

Canvas Exit() {
    std::vector<Canvas> f;
    for (int i = 0; i < 4; ++i) {
        f.push_back(ExitFrame(i));
    }
    return Strip(f);
}

Canvas Bullet() {
    Canvas c(12, 12);
    c.FillCircle(6, 6, 5.5f, WithAlpha(ink::kCyan, 140));
    c.FillCircle(6, 6, 4, ink::kCyan);
    c.FillCircle(5, 5, 2, ink::kWhite);
    return Finish(c);
}

Canvas SpeakerFrame(int anim, int frame) {
    Canvas c(48, 64);
    Canvas box = Part(48, 64);
    box.FillRect(4, 2, 40, 60, Hex("#2a2438"));
    Shaded(c, box);
    // A pumping cone: bigger on the second animation, pushed out on the second frame.
    const float pump = anim * 1.5f + frame * 1.5f;
    c.FillCircle(24, 40, 13 + pump * 0.5f, ink::kDarkSteel);
    c.FillCircle(24, 40, 10 + pump * 0.5f, Hex("#1a1628"));
    c.FillCircle(24, 40, 4 + pump * 0.4f, ink::kSteel);
    c.FillCircle(24, 14, 6, ink::kDarkSteel);
    c.FillCircle(24, 14, 3, ink::kSteel);
    const Rgba led = anim ? ink::kPink : ink::kCyan;
    for (int i = 0; i < 3; ++i) {
        c.FillRect(8 + i * 3, 5, 2, 2, i <= frame + anim ? led : Hex("#3a3450"));
    }
    if (anim == 1 && frame == 1) {
        c.Ring(24, 40, 20, 1.5f, WithAlpha(ink::kPink, 160));
    }
    return Finish(c);
}

Canvas Speaker() {
    std::vector<Canvas> f;
    for (int a = 0; a < 2; ++a) {
        for (int i = 0; i < 2; ++i) {
            f.push_back(SpeakerFrame(a, i));
        }
    }
    return Strip(f);
}

Canvas Particle() {
    Canvas c(8, 8);
    c.FillCircle(4, 4, 4, WithAlpha(ink::kWhite, 90));
    c.FillCircle(4, 4, 2.5f, WithAlpha(ink::kWhite, 200));
    c.FillRect(3, 3, 2, 2, ink::kWhite);
    return c.Scaled(kPixel);
}

Canvas DeadZone() {
    Canvas c(64, 16);
    for (int x = 0; x < 64; x += 8) {
        c.FillPolygon({static_cast<float>(x), 16, x + 4.0f, 2, x + 8.0f, 16}, ink::kSteel);
    }
    c.AutoShade(1.3f, 0.6f);
    for (int x = 0; x < 64; x += 8) {
        c.Set(x + 4, 3, ink::kRed);
    }
    return Finish(c);
}

Canvas TransitionSaveFrame(int frame) {
    // A floating music note on a pedestal: touching it moves the music on.
    Canvas c(32, 48);
    c.FillCircle(16, 18, 12 + frame, WithAlpha(ink::kPink, 50));
    Canvas note = Part(32, 48);
    const float y = 4 - frame;
    note.FillEllipse(12, 26 + y, 5, 4, ink::kPink);
    note.FillRect(16, static_cast<int>(6 + y), 2, 20, ink::kPink);
    note.FillPolygon({17, 6 + y, 25, 10 + y, 25, 15 + y, 17, 11 + y}, ink::kPink);
    note.FillRect(8, 40, 16, 6, ink::kDarkSteel);
    Shaded(c, note);
    return Finish(c);
}

Canvas TransitionSave() {
    return Strip({TransitionSaveFrame(0), TransitionSaveFrame(1)});
}

} // namespace

std::vector<ImageAsset> SpriteAssets() {
    return {
        {"Ground_Floor.png", [] { return Ground(CityTheme()); }},
        {"Ground_Carnival.png", [] { return Ground(CarnivalTheme()); }},
        {"Ground_Gold.png", [] { return Ground(GoldTheme()); }},
        {"Wall_City.png", [] { return Wall(CityTheme()); }},
        {"Wall_Carnival.png", [] { return Wall(CarnivalTheme()); }},
        {"Wall_Gold.png", [] { return Wall(GoldTheme()); }},
        {"OneWay_City.png", [] { return OneWay(CityTheme()); }},
        {"OneWay_Carnival.png", [] { return OneWay(CarnivalTheme()); }},
        {"OneWay_Gold.png", [] { return OneWay(GoldTheme()); }},
        {"Player.png", Player},
        {"ElectricCat.png", ElectricCat},
        {"Pingu.png", Pingu},
        {"Moths.png", Moths},
        {"MothArm.png", MothArm},
        {"MothPivot.png", MothPivot},
        {"Lantern.png", Lantern},
        {"DanceFloorTile.png", DanceFloorTile},
        {"MovingPlatform.png", MovingPlatform},
        {"CheckPoint.png", CheckPoint},
        {"Exit.png", Exit},
        {"Bullet.png", Bullet},
        {"Speaker.png", Speaker},
        {"Particle.png", Particle},
        {"DeadZone.png", DeadZone},
        {"TransitionSave.png", TransitionSave},
    };
}

} // namespace assets
