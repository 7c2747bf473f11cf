// SPDX-License-Identifier: GPL-3.0-or-later
// Parallax backgrounds of the three themes and the start-up and end screens.
#include "assets/Scenes.h"

#include "assets/Generator.h"
#include "assets/Text.h"

#include <cmath>

namespace assets {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int W = kSceneWidth;
constexpr int H = kSceneHeight;

// Both gradients use skyMid where they meet at y 270, so no seam shows. Taking H - H / 2 for the
// lower one covers the last row even if H becomes odd.
void Sky(Canvas& c, const Theme& t) {
    c.VerticalGradient(0, 0, W, H / 2, t.skyTop, t.skyMid, 7);
    c.VerticalGradient(0, H / 2, W, H - H / 2, t.skyMid, t.skyBottom, 7);
}

// About one star in eight also gets four dimmer arms; of the city's 260, that is roughly 31. The
// number of draws per star varies only through count, so a changed count alters whatever is drawn
// later from the same rng.
void Stars(Canvas& c, Rng& rng, int count, int maxY) {
    for (int i = 0; i < count; ++i) {
        const int x = rng.Range(0, W - 1);
        const int y = rng.Range(0, maxY);
        const Rgba star = WithAlpha(ink::kWhite, static_cast<uint8_t>(rng.Range(120, 255)));
        c.Put(x, y, star);
        if (rng.Unit() < 0.12f) {
            c.Put(x - 1, y, WithAlpha(star, 90));
            c.Put(x + 1, y, WithAlpha(star, 90));
            c.Put(x, y - 1, WithAlpha(star, 90));
            c.Put(x, y + 1, WithAlpha(star, 90));
        }
    }
}

void Cloud(Canvas& c, float x, float y, float size, Rgba colour) {
    // Drawn on a layer of its own so that AutoShade works on the three joined ellipses only; run
    // on c it would reshade the sky as well.
    Canvas cloud(W, H);
    cloud.FillEllipse(x, y, size * 2.2f, size * 0.6f, colour);
    cloud.FillEllipse(x - size, y - size * 0.3f, size * 0.9f, size * 0.6f, colour);
    cloud.FillEllipse(x + size * 0.6f, y - size * 0.5f, size, size * 0.8f, colour);
    cloud.AutoShade(1.15f, 0.85f);
    c.Blit(cloud, 0, 0);
}

// A skyline of boxes with lit windows, from the bottom up to about `top`.
void Skyline(Canvas& c, Rng& rng, int top, int minW, int maxW, Rgba body, Rgba window, float lit,
             bool rooftops) {
    // Starting up to 20 pixels off the left edge lets the first building be cut by the frame
    // instead of always standing flush with it.
    int x = -rng.Range(0, 20);
    while (x < W) {
        const int bw = rng.Range(minW, maxW);
        // For top 180 the height is 240 to 360, which puts the roofs between y 180 and 300. Keep
        // top at 420 or less, or the smallest height turns negative.
        const int bh = rng.Range(H - top - 120, H - top);
        const int by = H - bh;
        c.FillRect(x, by, bw, bh, body);
        c.FillRect(x, by, bw, 2, Shade(body, 1.25f));
        c.FillRect(x + bw - 3, by, 3, bh, Shade(body, 0.8f));
        for (int wy = by + 8; wy < H - 10; wy += 10) {
            // The last column starts at x + bw - 9 at most, so a window 4 wide ends before the
            // 3-pixel shaded edge at x + bw - 3.
            for (int wx = x + 5; wx < x + bw - 8; wx += 8) {
                if (rng.Unit() < lit) {
                    c.FillRect(wx, wy, 4, 5, window);
                    c.FillRect(wx, wy + 4, 4, 1, Shade(window, 0.7f));
                }
            }
        }
        // With rooftops false the short circuit skips the draw as well, so switching the flag
        // changes the buildings that follow, not just their roofs.
        if (rooftops && rng.Unit() < 0.5f) {
            // The max keeps the range from inverting on buildings narrower than 13 pixels; at
            // width 40 the mast stands 4 to 32 pixels in.
            const int ax = x + rng.Range(4, std::max(5, bw - 8));
            c.FillRect(ax, by - 18, 2, 18, body);
            c.Put(ax, by - 19, ink::kRed);
            c.Put(ax + 1, by - 19, ink::kRed);
        }
        if (rooftops && rng.Unit() < 0.3f) {
            // A water tower on legs.
            const int tx = x + bw / 2 - 8;
            c.FillRect(tx, by - 26, 16, 14, body);
            c.FillPolygon({tx - 1.0f, by - 26.0f, tx + 8.0f, by - 33.0f, tx + 17.0f, by - 26.0f}, body);
            c.FillRect(tx + 2, by - 12, 2, 12, body);
            c.FillRect(tx + 12, by - 12, 2, 12, body);
        }
        // The random gap of up to 6 pixels stays transparent, so the layer behind shows between
        // buildings. The loop ends because bw is positive for the widths passed in.
        x += bw + rng.Range(0, 6);
    }
}

// A rooftop sign on two legs. In play the floor crosses this layer at about y 290, so the signs
// stand above it, clear of the player's running line, and read whole.
void Neon(Canvas& c, int x, int y, const std::string& word, Rgba colour, Rgba legs) {
    const Font& font = LabelFont();
    const int w = font.Measure(word, 22) + 16;
    // Both legs sit 8 pixels in from the board's ends. With x 40 and w 96 they start at 48 and
    // 125, and the right one, 3 wide, stops 8 short of the board's end at 136.
    for (int lx : {x + 8, x + w - 11}) {
        c.FillRect(lx, y + 30, 3, H - y - 30, legs);
        for (int by = y + 40; by < H; by += 14) {
            c.FillRect(lx - 2, by, 7, 2, legs);
        }
    }
    // The faint glow goes down before the board, which covers all but a 4-pixel margin of it.
    c.FillRect(x - 4, y - 4, w + 8, 38, WithAlpha(colour, 40));
    c.FillRect(x, y, w, 30, Hex("#120f24"));
    c.StrokeRect(x, y, w, 30, colour);
    font.Draw(c, word, x + 8, y + 2, 22, colour);
}

void Tent(Canvas& c, float cx, float baseY, float width, float height, Rgba a, Rgba b, Rgba flag) {
    Canvas tent(W, H);
    const int stripes = 8;
    for (int i = 0; i < stripes; ++i) {
        const float x0 = cx - width / 2 + width * i / stripes;
        const float x1 = cx - width / 2 + width * (i + 1) / stripes;
        // Each stripe is a five-sided piece: from the shared peak out to the eaves at 45% of the
        // height, then straight down to the base. A tent 300 wide at cx 160 has stripes of 37.5
        // from x 10 to 310, starting with b on the left and ending with a.
        tent.FillPolygon({cx, baseY - height, x0, baseY - height * 0.45f, x0, baseY, x1, baseY, x1,
                          baseY - height * 0.45f},
                         i % 2 ? a : b);
    }
    tent.FillRect(static_cast<int>(cx - width * 0.12f), static_cast<int>(baseY - height * 0.3f),
                  static_cast<int>(width * 0.24f), static_cast<int>(height * 0.3f), Hex("#1a0716"));
    tent.AutoShade(1.15f, 0.75f);
    tent.Outline(ink::kOutline);
    c.Blit(tent, 0, 0);
    // Pole and flag go straight onto c after the blit, so they escape the tent's shading and
    // outline and keep their flat colours.
    c.FillRect(static_cast<int>(cx), static_cast<int>(baseY - height - 14), 2, 14, ink::kOutline);
    c.FillPolygon({cx + 2, baseY - height - 14, cx + 14, baseY - height - 10, cx + 2, baseY - height - 6},
                  flag);
}

void StringLights(Canvas& c, Rng& rng, float y0, float sag, Rgba wire) {
    for (int x = 0; x < W; ++x) {
        // t restarts at 0 every 240 pixels, giving four swags across the 960 of the scene. With y0
        // 20 and sag 60, the wire hangs from y 20 at the ends of a swag to y 80 at its middle.
        const float t = (x % 240) / 240.0f;
        const int y = static_cast<int>(y0 + std::sin(t * kPi) * sag);
        c.Put(x, y, wire);
        // Bulbs fall at x 12, 36, 60 and so on, ten to a swag, so none lands on the point where
        // two swags meet.
        if (x % 24 == 12) {
            const Rgba bulbs[4] = {ink::kYellow, ink::kPink, ink::kCyan, ink::kGreen};
            const Rgba bulb = bulbs[rng.Range(0, 3)];
            c.FillCircle(x + 0.5f, y + 4.0f, 6, WithAlpha(bulb, 50));
            c.FillCircle(x + 0.5f, y + 4.0f, 3, bulb);
            c.Put(x, y + 3, ink::kWhite);
        }
    }
}

void Column(Canvas& c, int x, int width, const Theme& t) {
    Canvas col(W, H);
    col.FillRect(x, 60, width, H - 60, t.near);
    for (int i = 0; i < width; i += 8) {
        // The flutes end at H - 20, inside the base that starts at H - 24 and is painted later, so
        // their lower ends are hidden.
        col.FillRect(x + i + 2, 70, 2, H - 90, Shade(t.near, 1.6f));
    }
    col.FillRect(x - 8, 40, width + 16, 22, t.nearLight);
    col.FillRect(x - 12, 30, width + 24, 10, Shade(t.nearLight, 0.8f));
    col.FillRect(x - 8, H - 24, width + 16, 24, Shade(t.nearLight, 0.7f));
    col.AutoShade(1.25f, 0.7f);
    col.Outline(t.outline);
    c.Blit(col, 0, 0);
}

Canvas CitySky(const Theme& t) {
    Canvas c(W, H);
    Sky(c, t);
    Rng rng(11);
    // Stars come before the moon so that its halo and disc cover those that fall behind it.
    Stars(c, rng, 260, H * 2 / 3);
    c.FillCircle(760, 110, 52, WithAlpha(Hex("#f4f1c9"), 40));
    c.FillCircle(760, 110, 40, Hex("#f4f1c9"));
    c.FillCircle(748, 98, 7, Hex("#d8d3a8"));
    c.FillCircle(774, 124, 9, Hex("#d8d3a8"));
    c.FillCircle(770, 94, 4, Hex("#d8d3a8"));
    Cloud(c, 220, 170, 40, WithAlpha(Hex("#3a2a6a"), 200));
    Cloud(c, 560, 240, 30, WithAlpha(Hex("#4a2a7a"), 180));
    return c;
}

Canvas CityFar(const Theme& t) {
    Canvas c(W, H);
    Rng rng(12);
    Skyline(c, rng, 180, 40, 90, t.far, WithAlpha(t.midLight, 160), 0.18f, true);
    return c;
}

Canvas CityNear(const Theme& t) {
    Canvas c(W, H);
    // Placed also for the main menu, which shows this layer behind its title (x 120 to 480, down
    // to y 240) and its board (from x 650). Drawn first: the buildings hide the legs below
    // their roofs.
    const Rgba legs = Shade(t.near, 1.5f);
    Neon(c, 40, 225, "HOTEL", t.accent, legs);
    Neon(c, 470, 200, "NOODLES", t.accent2, legs);
    Neon(c, 780, 215, "BAR", t.accent, legs);
    // With top 300 the roofs lie at y 300 or lower and the tallest water tower reaches y 267. The
    // lowest sign, glow included, ends above y 260, so no building can cover its word. Recheck
    // this when moving a sign or raising the skyline.
    Rng rng(13);
    Skyline(c, rng, 300, 70, 140, t.near, t.midLight, 0.1f, true);
    // A street-level haze.
    c.DitherRect(0, H - 40, W, 40, WithAlpha(t.accent, 0), WithAlpha(t.accent, 40), 0.5f);
    return c;
}

Canvas CarnivalSky(const Theme& t) {
    Canvas c(W, H);
    Sky(c, t);
    Rng rng(21);
    Stars(c, rng, 90, H / 3);
    c.FillCircle(480, 470, 120, WithAlpha(ink::kYellow, 60));
    c.FillCircle(480, 470, 90, Hex("#ffd27a"));
    // Strips of the bottom sky colour cut the sun into bands. They span x 380 to 580, wider than
    // the disc's 390 to 570, so each band is cut from edge to edge.
    for (int y = 400; y < 560; y += 12) {
        c.FillRect(380, y, 200, 3, WithAlpha(t.skyBottom, 200));
    }
    Cloud(c, 180, 200, 45, WithAlpha(Hex("#ff7a8a"), 200));
    Cloud(c, 760, 150, 38, WithAlpha(Hex("#e05a7a"), 200));
    Cloud(c, 600, 300, 26, WithAlpha(Hex("#ffb07a"), 200));
    return c;
}

Canvas CarnivalFar(const Theme& t) {
    Canvas c(W, H);
    // Ferris wheel.
    const float wx = 680;
    const float wy = 250;
    c.Ring(wx, wy, 150, 5, t.far);
    c.Ring(wx, wy, 120, 2, t.far);
    for (int i = 0; i < 12; ++i) {
        const float a = i * kPi / 6;
        c.ThickLine(wx, wy, wx + std::cos(a) * 150, wy + std::sin(a) * 150, 2, t.far);
        // The cabin is offset from the rim point by fixed amounts, not turned with the spoke, so
        // all twelve hang upright. The first, at angle 0, is centred on x 830.
        c.FillRect(static_cast<int>(wx + std::cos(a) * 150) - 8, static_cast<int>(wy + std::sin(a) * 150), 16,
                   12, t.farLight);
        c.FillRect(static_cast<int>(wx + std::cos(a) * 150) - 5, static_cast<int>(wy + std::sin(a) * 150) + 3,
                   10, 4, ink::kYellow);
    }
    c.FillPolygon({wx - 10, wy, wx - 90, static_cast<float>(H), wx - 70, static_cast<float>(H), wx, wy + 20},
                  t.far);
    c.FillPolygon({wx + 10, wy, wx + 90, static_cast<float>(H), wx + 70, static_cast<float>(H), wx, wy + 20},
                  t.far);
    // Roller-coaster hills.
    for (int x = 0; x < 420; ++x) {
        // The two waves add up to at most 100 either way, keeping the track between y 230 and 430,
        // above the ground band at y 450 that later hides the feet of its posts.
        const float y = 330 + std::sin(x * 0.025f) * 70 + std::sin(x * 0.011f) * 30;
        c.FillRect(x, static_cast<int>(y), 1, 5, t.far);
        if (x % 18 == 0) {
            c.FillRect(x, static_cast<int>(y), 2, H, t.far);
        }
    }
    c.FillRect(0, H - 90, W, 90, t.far);
    Rng rng(22);
    // The step is drawn anew after every tent. Tents are based at y 460, 10 pixels inside the
    // ground band, so no gap opens beneath them.
    for (int x = 10; x < W; x += rng.Range(70, 130)) {
        Tent(c, static_cast<float>(x), H - 80.0f, rng.Range(60, 90), rng.Range(50, 80), t.farLight, t.far,
             t.accent3);
    }
    return c;
}

Canvas CarnivalNear(const Theme& t) {
    Canvas c(W, H);
    Rng rng(23);
    StringLights(c, rng, 20, 60, t.outline);
    Tent(c, 160, H, 300, 230, t.accent, ink::kWhite, t.accent2);
    Tent(c, 800, H, 260, 200, t.accent2, ink::kWhite, t.accent);
    // The prize booth. In play the floor crosses this layer at about y 400 and the player runs
    // just above it, where the one-way platforms' flat striped awnings are: the booth's roof is a
    // peaked, dim gable high above that line, and its sign hangs under the roof, whole.
    Canvas booth(W, H);
    booth.FillRect(430, 250, 120, H - 250, t.mid);
    booth.FillRect(438, 258, 104, 44, Hex("#1a0716"));
    booth.FillPolygon({414, 252, 490, 196, 566, 252}, Shade(t.accent3, 0.55f));
    for (int i = 0; i < 4; ++i) {
        const float x0 = 414 + 38.0f * i;
        // The white wedges share the gable's peak and are 19 wide at a spacing of 38, so four of
        // them alternate evenly with the dim roof colour across its 152 pixels.
        booth.FillPolygon({490, 196, x0, 252, x0 + 19, 252}, Shade(ink::kWhite, 0.6f));
    }
    booth.AutoShade(1.15f, 0.75f);
    booth.Outline(ink::kOutline);
    c.Blit(booth, 0, 0);
    LabelFont().Draw(c, "PRIZES", 446, 264, 26, t.accent3);
    return c;
}

Canvas GoldSky(const Theme& t) {
    Canvas c(W, H);
    Sky(c, t);
    // Sun with dithered rays.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float a = std::atan2(y - 330.0f, x - 480.0f);
            // The factor gives 14 rays round the sun and must stay a whole number: atan2 jumps
            // from pi to -pi on the sun's left, and only then does the sine match on both sides of
            // the jump.
            const float ray = std::sin(a * 14);
            if (ray > 0.6f && Bayer(x, y) < 0.25f) {
                c.Put(x, y, WithAlpha(Hex("#ffd27a"), 60));
            }
        }
    }
    c.FillCircle(480, 330, 90, WithAlpha(Hex("#ffe3a0"), 80));
    c.FillCircle(480, 330, 64, Hex("#ffe3a0"));
    Rng rng(31);
    Stars(c, rng, 60, H / 4);
    return c;
}

Canvas GoldFar(const Theme& t) {
    Canvas c(W, H);
    // Dunes.
    for (int x = 0; x < W; ++x) {
        // The crest stays within 37 of y 420. The column height H overshoots the bottom on purpose
        // of filling, whatever the crest's height.
        const float y = 420 + std::sin(x * 0.01f) * 25 + std::sin(x * 0.023f + 1) * 12;
        c.FillRect(x, static_cast<int>(y), 1, H, t.far);
    }
    // Stepped pyramids.
    auto ziggurat = [&](float cx, float base, int steps, float stepW, float stepH) {
        Canvas z(W, H);
        for (int i = 0; i < steps; ++i) {
            // Steps narrow by stepW going up. The first pyramid goes from 252 wide to 36 and is
            // 196 tall, so its top is at y 254 and the shrine above it reaches y 230.
            const float w = stepW * (steps - i);
            z.FillRect(static_cast<int>(cx - w / 2), static_cast<int>(base - (i + 1) * stepH),
                       static_cast<int>(w), static_cast<int>(stepH), t.farLight);
        }
        z.FillRect(static_cast<int>(cx - 10), static_cast<int>(base - steps * stepH - 24), 20, 24,
                   t.farLight);
        z.AutoShade(1.2f, 0.7f);
        c.Blit(z, 0, 0);
        // The doorway is painted after shading, directly on c, so the accent stays at full
        // brightness inside the shrine.
        c.FillRect(static_cast<int>(cx - 4), static_cast<int>(base - steps * stepH - 16), 8, 10, t.accent);
    };
    ziggurat(220, 450, 7, 36, 28);
    ziggurat(700, 440, 9, 40, 26);
    ziggurat(470, 470, 4, 30, 22);
    return c;
}

Canvas GoldNear(const Theme& t) {
    Canvas c(W, H);
    Column(c, 40, 56, t);
    Column(c, 860, 56, t);
    // A lintel with a carved band across the top.
    Canvas lintel(W, H);
    // Goes on after the columns, so its 38 rows cover the tops of their capitals, which start at y
    // 30. Vines and lamp cords start at y 38, its lower edge.
    lintel.FillRect(0, 0, W, 30, t.near);
    lintel.FillRect(0, 30, W, 8, t.nearLight);
    for (int x = 0; x < W; x += 24) {
        lintel.FillRect(x + 4, 8, 16, 14, Shade(t.near, 1.5f));
        lintel.FillRect(x + 8, 12, 8, 6, t.nearLight);
    }
    lintel.AutoShade(1.2f, 0.7f);
    c.Blit(lintel, 0, 0);
    // Hanging vines and lamps.
    Rng rng(33);
    for (int x = 120; x < 840; x += rng.Range(40, 80)) {
        const int len = rng.Range(40, 140);
        for (int y = 38; y < 38 + len; ++y) {
            // Stem and leaves use the same sine of y, so the leaves follow the sway; the longest
            // vine ends at y 177.
            c.Put(x + static_cast<int>(std::sin(y * 0.1f) * 2), y, t.accent2);
            if (y % 9 == 0) {
                c.FillEllipse(x + std::sin(y * 0.1f) * 2 + 3, y, 3, 2, Shade(t.accent2, 1.2f));
            }
        }
    }
    for (int x : {260, 700}) {
        // The cord stops at y 110, exactly where the lamp, centred on 124 with a half height of
        // 14, begins.
        c.Line(x, 38, x, 110, t.outline);
        c.FillCircle(x + 0.5f, 124, 22, WithAlpha(t.accent, 50));
        c.FillEllipse(x + 0.5f, 124, 10, 14, t.accent);
        c.FillEllipse(x + 0.5f, 124, 4, 8, ink::kWhite);
    }
    return c;
}

using LayerFn = Canvas (*)(const Theme&);

struct ThemeLayers {
    LayerFn sky, far, near;
};

// Any name other than the two tested gets the gold layers, so a new theme needs its own branch
// here.
ThemeLayers LayersOf(const Theme& t) {
    if (t.name == "City") {
        return {CitySky, CityFar, CityNear};
    }
    if (t.name == "Carnival") {
        return {CarnivalSky, CarnivalFar, CarnivalNear};
    }
    return {GoldSky, GoldFar, GoldNear};
}

Canvas Equalizer(int bars, int width, int height, Rng& rng) {
    Canvas c(width, height);
    // Whole-number division: 48 bars in 960 pixels are 20 wide each, 18 of them painted. bars must
    // not be zero, and needs at least 3 pixels apiece to show.
    const int bw = width / bars;
    for (int i = 0; i < bars; ++i) {
        // The level runs from 30% of the height to nearly all of it, so with height 120 no bar is
        // shorter than 36. Colour depends on the height above the floor, not on the bar's own
        // length, so the bands line up across bars.
        const int level =
            static_cast<int>((0.3f + 0.7f * std::fabs(std::sin(i * 0.45f)) * rng.Unit()) * height);
        for (int y = height - level; y < height; y += 6) {
            const float t = static_cast<float>(height - y) / height;
            c.FillRect(i * bw + 1, y, bw - 2, 4,
                       t < 0.5f   ? ink::kCyan
                       : t < 0.8f ? ink::kPink
                                  : ink::kYellow);
        }
    }
    return c;
}

Canvas SplashScreen() {
    const Theme& t = CityTheme();
    Canvas c = CitySky(t);
    // Shifted down 60, which puts the highest roofs at y 240 instead of 180 and leaves more sky
    // behind the title.
    c.Blit(CityFar(t), 0, 60);
    Rng rng(41);
    c.Blit(Equalizer(48, W, 120, rng), 0, H - 120);
    TextStyle title;
    title.size = 150;
    title.fill = ink::kYellow;
    title.twoTone = true;
    title.lower = ink::kOrange;
    title.outline = ink::kOutline;
    // The title has its own layer because Outline follows the shape on the canvas it is called on;
    // each call wraps the result of the one before.
    Canvas titleLayer(W, H);
    DrawLabel(titleLayer, LabelFont(), "BRISKA", W / 2, 120, Align::Center, title);
    // A heavier rim than body text: dark, then neon pink.
    titleLayer.Outline(ink::kOutline);
    titleLayer.Outline(ink::kPink);
    c.Blit(titleLayer, 0, 0);
    TextStyle sub;
    sub.size = 28;
    sub.fill = ink::kCyan;
    DrawLabel(c, LabelFont(), "RUN  -  JUMP  -  KEEP THE BEAT", W / 2, 320, Align::Center, sub);
    return c;
}

Canvas TeamLogo() {
    Canvas c(W, H, Hex("#0b0716"));
    // A soft round glow, dithered in rings.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Scaling y by 1.2 flattens the glow: it dies out 420 pixels to the side but 350 above
            // or below.
            const float d = std::hypot(x - 480.0f, (y - 230.0f) * 1.2f) / 420.0f;
            const float glow = std::max(0.0f, 1.0f - d);
            // Fewer pixels pass as glow falls, and the mix fades too. Even at the centre, where
            // glow is 1, only Bayer values under 0.75 pass, so the dither still shows.
            if (glow * 0.9f > Bayer(x, y) * 1.2f) {
                c.Set(x, y, Mix(Hex("#0b0716"), Hex("#3a1a5a"), glow));
            }
        }
    }
    // Emblem: a metronome inside a ring.
    Canvas emblem(W, H);
    emblem.FillCircle(480, 200, 110, ink::kPanelLight);
    emblem.FillCircle(480, 200, 96, Hex("#150d2a"));
    emblem.FillPolygon({440, 290, 520, 290, 495, 120, 465, 120}, ink::kGold);
    emblem.FillPolygon({452, 280, 508, 280, 490, 135, 470, 135}, Hex("#9a6a20"));
    emblem.ThickLine(480, 265, 530, 130, 6, ink::kCyan);
    emblem.FillRect(500, 175, 20, 12, ink::kPink);
    emblem.AutoShade(1.25f, 0.7f);
    emblem.Outline(ink::kOutline);
    c.Blit(emblem, 0, 0);
    TextStyle name;
    name.size = 96;
    name.fill = ink::kWhite;
    name.twoTone = true;
    name.lower = Hex("#c8c0e8");
    DrawLabel(c, LabelFont(), "TOLVEN", W / 2, 330, Align::Center, name);
    TextStyle sub;
    sub.size = 26;
    sub.fill = ink::kGold;
    DrawLabel(c, LabelFont(), "G  A  M  E     S  T  U  D  I  O", W / 2, 460, Align::Center, sub);
    return c;
}

Canvas EndScreen() {
    const Theme& t = GoldTheme();
    Canvas c = GoldSky(t);
    c.Blit(GoldFar(t), 0, 40);
    Canvas fade(W, H);
    fade.DitherRect(0, 0, W, H, WithAlpha(ink::kOutline, 0), WithAlpha(ink::kOutline, 150), 0.5f);
    c.Blit(fade, 0, 0);
    TextStyle big;
    big.size = 84;
    big.fill = ink::kGold;
    big.twoTone = true;
    big.lower = Hex("#d08a2a");
    DrawLabel(c, LabelFont(), "THE END", W / 2, 120, Align::Center, big);
    TextStyle sub;
    sub.size = 36;
    sub.fill = ink::kWhite;
    DrawLabel(c, LabelFont(), "THANK YOU FOR PLAYING BRISKA", W / 2, 260, Align::Center, sub);
    // The same style object is reused; the line above is already drawn, so these changes touch
    // only the last one.
    sub.size = 22;
    sub.fill = ink::kCyan;
    DrawLabel(c, LabelFont(), "THE CITY, THE CARNIVAL AND THE GOLDEN TEMPLE KEPT THEIR BEAT", W / 2, 330,
              Align::Center, sub);
    return c;
}

} // namespace

// Nothing is cached: each call looks up the theme's functions and draws the layer afresh.
Canvas SkyLayer(const Theme& theme) {
    return LayersOf(theme).sky(theme);
}
Canvas FarLayer(const Theme& theme) {
    return LayersOf(theme).far(theme);
}
Canvas NearLayer(const Theme& theme) {
    return LayersOf(theme).near(theme);
}

Canvas ComposedScene(const Theme& theme) {
    Canvas c = SkyLayer(theme);
    c.Blit(FarLayer(theme), 0, 0);
    c.Blit(NearLayer(theme), 0, 0);
    return c;
}

std::vector<ImageAsset> SceneAssets() {
    std::vector<ImageAsset> out;
    for (const Theme* t : {&CityTheme(), &CarnivalTheme(), &GoldTheme()}) {
        // Nothing is drawn here; the lambda does it when called. It copies the pointer t, as a
        // reference to the loop variable would dangle, and the palette it points to is a static
        // that outlives the list.
        out.push_back({t->name + "_Sky.png", [t] { return SkyLayer(*t); }});
        out.push_back({t->name + "_Far.png", [t] { return FarLayer(*t); }});
        out.push_back({t->name + "_Near.png", [t] { return NearLayer(*t); }});
    }
    out.push_back({"SplashScreen.png", SplashScreen});
    out.push_back({"TeamLogo.png", TeamLogo});
    out.push_back({"EndScreen.png", EndScreen});
    return out;
}

} // namespace assets
