// SPDX-License-Identifier: GPL-3.0-or-later
// Menu art: backdrops, panels, texts and buttons of the main menu, the level selection,
// the pause menu and the lose screen. Texture names follow the entity names of the menu levels.
#include "assets/Generator.h"
#include "assets/LevelCards.h"
#include "assets/Palette.h"
#include "assets/Scenes.h"
#include "assets/Text.h"
#include "menus/GlyphSet.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr int kPixel = 2;

struct ButtonLook {
    Rgba face = ink::kPanelLight;
    Rgba hoverFace = Hex("#5a46a0");
    Rgba text = ink::kWhite;
    Rgba hoverText = ink::kYellow;
    Rgba border = ink::kCyan;
};

enum class Glyph { None, Up, Down, Left, Right };

// One frame of a button: a bevelled plate with its label; the hover frame is lit and framed.
Canvas ButtonFrame(const std::string& label, int w, int h, bool hover, Glyph glyph, const ButtonLook& look) {
    Canvas c(w, h);
    const Rgba face = hover ? look.hoverFace : look.face;
    c.FillRect(1, 1, w - 2, h - 2, face);
    c.FillRect(2, 2, w - 4, 2, Shade(face, 1.3f));
    c.FillRect(2, h - 5, w - 4, 3, Shade(face, 0.7f));
    c.DitherRect(2, h / 2, w - 4, h / 2 - 5, face, Shade(face, 0.85f), 0.5f);
    c.StrokeRect(0, 0, w, h, ink::kOutline);
    if (hover) {
        c.StrokeRect(1, 1, w - 2, h - 2, look.border);
        c.FillPolygon({6, h / 2.0f - 5, 12, h / 2.0f, 6, h / 2.0f + 5}, look.hoverText);
        c.FillPolygon({w - 6.0f, h / 2.0f - 5, w - 12.0f, h / 2.0f, w - 6.0f, h / 2.0f + 5}, look.hoverText);
    }
    const Rgba ink = hover ? look.hoverText : look.text;
    if (glyph == Glyph::Up || glyph == Glyph::Down) {
        const float cx = w / 2.0f;
        const float top = h * 0.25f;
        const float bottom = h * 0.72f;
        Canvas arrow(w, h);
        if (glyph == Glyph::Up) {
            arrow.FillPolygon({cx, top, cx + 12, bottom, cx - 12, bottom}, ink);
        } else {
            arrow.FillPolygon({cx - 12, top, cx + 12, top, cx, bottom}, ink);
        }
        arrow.Outline(ink::kOutline);
        c.Blit(arrow, 0, 0);
    } else if (glyph == Glyph::Left || glyph == Glyph::Right) {
        const float cx = w / 2.0f;
        const float cy = h / 2.0f - 1.0f;
        Canvas arrow(w, h);
        if (glyph == Glyph::Left) {
            arrow.FillPolygon({cx + 7, cy - 9, cx + 7, cy + 9, cx - 8, cy}, ink);
        } else {
            arrow.FillPolygon({cx - 7, cy - 9, cx - 7, cy + 9, cx + 8, cy}, ink);
        }
        arrow.Outline(ink::kOutline);
        c.Blit(arrow, 0, 0);
    } else {
        TextStyle style;
        style.size = 16;
        style.fill = ink;
        style.shadow = true;
        DrawLabel(c, LabelFont(), label, w / 2, h / 2 - 10, Align::Center, style);
    }
    return c;
}

// A strip of two frames: animation 0 is the normal look, animation 1 the hover look.
Canvas Button(const std::string& label, Glyph glyph = Glyph::None, ButtonLook look = {}) {
    const int textWidth = LabelFont().Measure(label, 16);
    const int w = glyph == Glyph::None ? std::max(120, textWidth + 40) : 56;
    const int h = 32;
    return Strip({ButtonFrame(label, w, h, false, glyph, look), ButtonFrame(label, w, h, true, glyph, look)})
        .Scaled(kPixel);
}

// The glyph strip of the menus' texts: one frame per character of kGlyphCharacters, white
// capitals outlined in the panels' ink, each centred in its frame.
Canvas GlyphStrip() {
    std::vector<Canvas> frames;
    TextStyle style;
    style.size = 15;
    style.fill = ink::kWhite;
    style.shadow = false;
    for (int i = 0; i < kGlyphCount; ++i) {
        Canvas frame(kGlyphWidth / kPixel, kGlyphHeight / kPixel);
        const std::string text(1, kGlyphCharacters[i]);
        if (text != " ") {
            DrawLabel(frame, LabelFont(), text, frame.Width() / 2, 1, Align::Center, style);
        }
        frames.push_back(frame);
    }
    return Strip(frames).Scaled(kPixel);
}

// A framed panel with an optional title bar.
Canvas Panel(int w, int h, const std::string& title, Rgba body = ink::kPanel, Rgba trim = ink::kGold) {
    Canvas c(w, h);
    c.FillRect(2, 2, w - 4, h - 4, body);
    c.DitherRect(4, h / 2, w - 8, h / 2 - 4, body, Shade(body, 0.8f), 0.35f);
    c.StrokeRect(2, 2, w - 4, h - 4, trim);
    c.StrokeRect(4, 4, w - 8, h - 8, Shade(trim, 0.6f));
    for (int x : {2, w - 8}) {
        for (int y : {2, h - 8}) {
            c.FillRect(x, y, 6, 6, trim);
            c.Set(x + 1, y + 1, Shade(trim, 1.4f));
        }
    }
    c.Outline(ink::kOutline);
    if (!title.empty()) {
        c.FillRect(12, 12, w - 24, 26, Shade(body, 1.3f));
        TextStyle style;
        style.size = 18;
        style.fill = ink::kYellow;
        DrawLabel(c, LabelFont(), title, w / 2, 15, Align::Center, style);
    }
    return c;
}

// The options and calibration panels' size in art pixels: tall enough for the seven settings rows
// with Calibrate and Back under them.
constexpr int kOptionsPanelWidth = 340;
constexpr int kOptionsPanelHeight = 400;

// The options screen: its title and the name of each row, left of the row's buttons (the
// settings rows of the options menu, 70 world units apart from y 280).
Canvas OptionsPanel() {
    Canvas c = Panel(kOptionsPanelWidth, kOptionsPanelHeight, "OPTIONS");
    TextStyle style;
    style.size = 16;
    style.fill = ink::kWhite;
    const char* rows[] = {"MUSIC",        "EFFECTS",      "DISPLAY",   "AUDIO OFFSET",
                          "RENDER SCALE", "POWER SAVING", "BEAT PULSE"};
    // World y 280 is art row 200 - 140 (two world units a pixel); the label sits 8 above it.
    int y = kOptionsPanelHeight / 2 - 140 - 8;
    for (const char* row : rows) {
        DrawLabel(c, LabelFont(), row, 14, y, Align::Left, style);
        y += 35;
    }
    return c.Scaled(kPixel);
}

// The beat marker of the playable levels: a white diamond with a dark rim, which the game dims
// between beats and lights on them (its colour's alpha), so it is drawn at full strength here.
Canvas BeatPulseMarker() {
    constexpr int kSide = 18;
    Canvas c(kSide, kSide);
    const float middle = (kSide - 1) / 2.0f;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float d = std::fabs(x - middle) + std::fabs(y - middle);
            if (d < middle - 1.5f) {
                c.Set(x, y, d < middle - 4.5f ? ink::kWhite : ink::kYellow);
            } else if (d < middle + 0.5f) {
                c.Set(x, y, ink::kOutline);
            }
        }
    }
    return c.Scaled(kPixel);
}

// A round lamp that the calibration lights on the beat.
Canvas CalibrationFlash() {
    Canvas c(48, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const float dx = x - 23.5f;
            const float dy = y - 23.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < 21.0f) {
                c.Set(x, y, r < 14.0f ? ink::kYellow : (Bayer(x, y) < 0.5f ? ink::kYellow : ink::kOrange));
            } else if (r < 23.0f) {
                c.Set(x, y, ink::kOutline);
            }
        }
    }
    return c.Scaled(kPixel * 2);
}

Canvas TextImage(const std::string& text, float size, Rgba colour) {
    const int w = LabelFont().Measure(text, size) + 16;
    const int h = static_cast<int>(size * 1.6f);
    Canvas c(w, h);
    TextStyle style;
    style.size = size;
    style.fill = colour;
    style.twoTone = true;
    style.lower = Shade(colour, 0.8f);
    DrawLabel(c, LabelFont(), text, w / 2, 4, Align::Center, style);
    return c.Scaled(kPixel);
}

void Paragraphs(Canvas& c, const std::vector<std::string>& lines, int x, int y, float size, Rgba colour,
                Align align = Align::Left) {
    TextStyle style;
    style.size = size;
    style.fill = colour;
    style.shadow = false;
    for (const std::string& line : lines) {
        if (!line.empty()) {
            DrawLabel(c, BodyFont(), line, x, y, align, style);
        }
        y += static_cast<int>(size * 1.5f);
    }
}

Canvas Darkened(Canvas c, float amount) {
    Canvas veil(c.Width(), c.Height());
    veil.DitherRect(0, 0, c.Width(), c.Height(), WithAlpha(ink::kOutline, 0),
                    WithAlpha(ink::kOutline, static_cast<uint8_t>(255 * amount)), 0.5f);
    c.Blit(veil, 0, 0);
    return c;
}

Canvas MainMenuBackground() {
    Canvas c = ComposedScene(CityTheme());
    TextStyle title;
    title.size = 110;
    title.fill = ink::kYellow;
    title.twoTone = true;
    title.lower = ink::kOrange;
    Canvas layer(kSceneWidth, kSceneHeight);
    DrawLabel(layer, LabelFont(), "BRISKA", 300, 70, Align::Center, title);
    layer.Outline(ink::kOutline);
    layer.Outline(ink::kPink);
    c.Blit(layer, 0, 0);
    TextStyle sub;
    sub.size = 22;
    sub.fill = ink::kCyan;
    DrawLabel(c, LabelFont(), "A RHYTHM PLATFORMER", 300, 215, Align::Center, sub);
    return c;
}

Canvas BlackGradient() {
    // Dark on the right where the board sits, clear on the left. Smooth, one alpha a column at
    // the screen's own scale: an ordered dither here read as a transparency checkerboard over
    // the moon and the title.
    constexpr int w = kSceneWidth;
    constexpr int h = kSceneHeight;
    Canvas c(w, h);
    for (int x = 0; x < w; ++x) {
        const float t = static_cast<float>(x) / static_cast<float>(w - 1);
        const auto a = static_cast<uint8_t>(std::lround(std::min(1.0f, t * 1.3f) * 220.0f));
        for (int y = 0; y < h; ++y) {
            c.Set(x, y, WithAlpha(ink::kOutline, a));
        }
    }
    return c;
}

Canvas CreditScreen() {
    Canvas c = Darkened(ComposedScene(GoldTheme()), 0.6f);
    Canvas panel = Panel(640, 440, "CREDITS");
    c.Blit(panel, 160, 50);
    Paragraphs(c,
               {"BRISKA", "", "Game design, code, art and music", "TEAM TOLVEN", "",
                "Made with SDL2, OpenGL, OpenAL Soft, libsndfile,", "tinyxml2, Dear ImGui and stb.",
                "Letters drawn from the DejaVu fonts.", "", "Every picture and every note was made",
                "by our own generator, in code."},
               480, 110, 20, ink::kWhite, Align::Center);
    return c;
}

// --- how to play: the real keys and the real obstacles -------------------------------------

enum class Legend { Text, Left, Right, Up, Down };

// A keyboard key: a bevelled cap with a lip below, its legend a word or an arrow. Returns the
// x just right of it.
int KeyCap(Canvas& c, int x, int y, int w, const std::string& label, Legend legend = Legend::Text) {
    const int h = 28;
    const Rgba face = Hex("#e6e2f0");
    c.FillRect(x, y, w, h, ink::kOutline);
    c.FillRect(x + 1, y + 1, w - 2, h - 2, Hex("#8f88a8"));
    c.FillRect(x + 2, y + 1, w - 4, h - 7, face);
    c.FillRect(x + 3, y + 2, w - 6, 1, ink::kWhite);
    c.FillRect(x + 2, y + h - 6, w - 4, 1, Shade(face, 0.8f));
    const Rgba ink = ink::kPanel;
    const float cx = x + w / 2.0f;
    const float cy = y + 11.0f;
    switch (legend) {
    case Legend::Left:
        c.FillPolygon({cx + 5, cy - 6, cx + 5, cy + 6, cx - 6, cy}, ink);
        break;
    case Legend::Right:
        c.FillPolygon({cx - 5, cy - 6, cx - 5, cy + 6, cx + 6, cy}, ink);
        break;
    case Legend::Up:
        c.FillPolygon({cx - 6, cy + 5, cx + 6, cy + 5, cx, cy - 6}, ink);
        break;
    case Legend::Down:
        c.FillPolygon({cx - 6, cy - 5, cx + 6, cy - 5, cx, cy + 6}, ink);
        break;
    case Legend::Text: {
        TextStyle style;
        style.size = 12;
        style.fill = ink;
        style.hasOutline = false;
        style.shadow = false;
        DrawLabel(c, LabelFont(), label, static_cast<int>(cx), y + 4, Align::Center, style);
        break;
    }
    }
    return x + w;
}

// A controller's d-pad with the directions that act lit: left, right, up, down.
int DPad(Canvas& c, int x, int y, bool left, bool right, bool up, bool down) {
    const int s = 28;
    const int arm = 10;
    const int o = (s - arm) / 2;
    Canvas pad(s, s);
    const Rgba body = Hex("#3a3450");
    pad.FillRect(o, 0, arm, s, body);
    pad.FillRect(0, o, s, arm, body);
    const Rgba lit = ink::kYellow;
    if (left) {
        pad.FillPolygon({2, s / 2.0f, 8, o + 1.0f, 8, o + arm - 1.0f}, lit);
    }
    if (right) {
        pad.FillPolygon({s - 2.0f, s / 2.0f, s - 8.0f, o + 1.0f, s - 8.0f, o + arm - 1.0f}, lit);
    }
    if (up) {
        pad.FillPolygon({s / 2.0f, 2, o + 1.0f, 8, o + arm - 1.0f, 8}, lit);
    }
    if (down) {
        pad.FillPolygon({s / 2.0f, s - 2.0f, o + 1.0f, s - 8.0f, o + arm - 1.0f, s - 8.0f}, lit);
    }
    pad.AutoShade(1.3f, 0.7f);
    pad.Outline(ink::kOutline);
    c.Blit(pad, x, y);
    return x + s;
}

// The controller's A button.
int PadA(Canvas& c, int x, int y) {
    Canvas b(28, 28);
    b.FillCircle(14, 14, 12.5f, Hex("#3fae4a"));
    b.AutoShade(1.3f, 0.7f);
    b.Outline(ink::kOutline);
    TextStyle style;
    style.size = 14;
    style.fill = ink::kWhite;
    style.shadow = false;
    DrawLabel(b, LabelFont(), "A", 14, 5, Align::Center, style);
    c.Blit(b, x, y);
    return x + 28;
}

void Caption(Canvas& c, const std::string& text, int x, int y, float size = 14, Rgba colour = ink::kWhite,
             Align align = Align::Left) {
    TextStyle style;
    style.size = size;
    style.fill = colour;
    style.shadow = false;
    DrawLabel(c, BodyFont(), text, x, y, align, style);
}

void Heading(Canvas& c, const std::string& text, int x, int y) {
    TextStyle style;
    style.size = 15;
    style.fill = ink::kYellow;
    DrawLabel(c, LabelFont(), text, x, y, Align::Left, style);
}

// One frame of one of the game's sprite strips, at the size of its art (strips are drawn doubled).
Canvas SpriteFrame(const std::string& texture, int frame, int frames) {
    const Canvas* strip = GeneratedTexture(texture);
    if (!strip || frames <= 0) {
        return Canvas(1, 1);
    }
    const int w = strip->Width() / frames;
    Canvas out(w, strip->Height());
    for (int y = 0; y < strip->Height(); ++y) {
        for (int x = 0; x < w; ++x) {
            out.Set(x, y, strip->At(frame * w + x, y));
        }
    }
    return out.Resized(w / 2, strip->Height() / 2);
}

// A sprite standing on a line at `baseY`, centred on `cx`, tinted as the game tints it then.
void Show(Canvas& c, Canvas sprite, int cx, int baseY, Rgba tint = {}, float amount = 0.0f) {
    if (amount > 0.0f) {
        sprite.Tint(tint, amount);
    }
    c.Blit(sprite, cx - sprite.Width() / 2, baseY - sprite.Height());
}

// One obstacle: its picture over two lines of caption.
void Obstacle(Canvas& c, const Canvas& sprite, int cx, int baseY, const std::string& line1,
              const std::string& line2, Rgba tint = {}, float amount = 0.0f) {
    Show(c, sprite, cx, baseY, tint, amount);
    Caption(c, line1, cx, baseY + 4, 13, ink::kWhite, Align::Center);
    Caption(c, line2, cx, baseY + 21, 13, ink::kWhite, Align::Center);
}

Canvas HowToPlayScreen() {
    Canvas c(kSceneWidth, kSceneHeight);
    c.Blit(Panel(900, 500, "HOW TO PLAY"), 30, 14);

    // Keys and controller, as the input bindings have them.
    Heading(c, "CONTROLS", 62, 62);
    int x = KeyCap(c, 62, 86, 30, "", Legend::Left) + 4;
    x = KeyCap(c, x, 86, 30, "", Legend::Right) + 10;
    x = DPad(c, x, 86, true, true, false, false) + 12;
    Caption(c, "run", x, 90);
    x = KeyCap(c, 62, 122, 96, "SPACE") + 10;
    x = PadA(c, x, 122) + 12;
    Caption(c, "jump", x, 126);
    x = KeyCap(c, 62, 158, 44, "ESC") + 12;
    Caption(c, "pause and resume", x, 162);

    x = KeyCap(c, 350, 86, 30, "", Legend::Up) + 4;
    x = KeyCap(c, x, 86, 30, "", Legend::Down) + 4;
    x = KeyCap(c, x, 86, 30, "", Legend::Left) + 4;
    x = KeyCap(c, x, 86, 30, "", Legend::Right) + 10;
    x = DPad(c, x, 86, true, true, true, true) + 12;
    Caption(c, "menus: move between buttons", x, 90);
    x = KeyCap(c, 350, 122, 60, "ENTER") + 10;
    x = PadA(c, x, 122) + 12;
    Caption(c, "menus: press the button (or click it)", x, 126);
    x = KeyCap(c, 350, 158, 40, "F12") + 12;
    Caption(c, "full screen or window", x, 162);
    x = KeyCap(c, 620, 158, 46, "CTRL") + 4;
    Caption(c, "+", x + 3, 162);
    x = KeyCap(c, x + 16, 158, 30, "P") + 12;
    Caption(c, "level editor", x, 162);

    c.FillRect(60, 202, 840, 1, Shade(ink::kGold, 0.6f));
    Heading(c, "EVERYTHING MOVES ON THE BEAT OF THE MUSIC", 62, 212);

    // Lanterns and dance-floor tiles in their three states, in the strips' order.
    const char* states[3] = {"stand on it", "fall through", "hurts"};
    const Rgba stateInk[3] = {ink::kGreen, ink::kSteel, ink::kRed};
    for (int s = 0; s < 3; ++s) {
        const int gx = 60 + s * 112;
        Show(c, SpriteFrame("Lantern.png", s * 2, 6), gx + 18, 296);
        Show(c, SpriteFrame("DanceFloorTile.png", s * 2, 6), gx + 72, 296);
        Caption(c, states[s], gx + 50, 300, 13, stateInk[s], Align::Center);
    }
    Caption(c, "Lanterns and floor tiles switch on the beat", 62, 322, 13);
    Caption(c, "and blink just before they do.", 62, 339, 13);

    // The cat charging, with the bullet it is about to fire.
    Show(c, SpriteFrame("Bullet.png", 0, 1), 446, 282);
    Obstacle(c, SpriteFrame("ElectricCat.png", 5, 12), 490, 296, "Cats glow and spark,",
             "then fire on the beat.");
    Obstacle(c, SpriteFrame("Pingu.png", 4, 11), 650, 296, "A PINGU walks, and shoots",
             "when you are ahead of it.");
    Obstacle(c, SpriteFrame("Moths.png", 0, 4), 820, 296, "Moths turn on the beat:", "do not touch them.");

    // The second row leaves the middle free for the BACK button.
    Obstacle(c, SpriteFrame("MovingPlatform.png", 0, 1), 130, 446, "Platforms light up,",
             "then move: ride them.");
    Obstacle(c, SpriteFrame("CheckPoint.png", 1, 4), 310, 446, "Touch a post: after a hit",
             "you come back to it.");
    Obstacle(c, SpriteFrame("DeadZone.png", 0, 1).Scaled(2), 650, 446,
             "Spikes under the gaps:", "falling sends you back.");
    Obstacle(c, SpriteFrame("Exit.png", 0, 4), 830, 446, "Reach the portal", "to finish the level.");
    return c;
}

// The pause menu's two restarts: the checkpoint one in the plain look, the level one (which
// throws the level's progress away) in the warning look.
Canvas RestartCheckpointButton() {
    return Button("RESTART FROM CHECKPOINT");
}

Canvas RestartLevelButton() {
    ButtonLook look;
    look.border = ink::kOrange;
    look.hoverText = ink::kOrange;
    return Button("RESTART LEVEL", Glyph::None, look);
}

// The end screen's way out.
Canvas EndMainMenuButton() {
    return Button("MAIN MENU");
}

// The count-in's marks, one frame each: a dim beat still to come, a lit beat gone by, the beat
// now (larger and brighter) and the bar line the game resumes on.
Canvas CountInMarks() {
    constexpr int kSize = 16;
    std::vector<Canvas> frames;
    for (int look = 0; look < 4; ++look) {
        Canvas c(kSize, kSize);
        const float middle = kSize / 2.0f;
        if (look == 0) {
            c.Ring(middle, middle, 5.0f, 1.5f, ink::kDarkSteel);
        } else if (look == 1) {
            c.FillCircle(middle, middle, 5.0f, ink::kCyan);
        } else if (look == 2) {
            c.FillCircle(middle, middle, 7.0f, ink::kYellow);
            c.FillCircle(middle, middle, 3.5f, ink::kWhite);
        } else {
            c.FillRect(kSize / 2 - 2, 1, 4, kSize - 2, ink::kGold);
        }
        c.Outline(ink::kOutline);
        frames.push_back(c);
    }
    return Strip(frames).Scaled(kPixel);
}

ButtonLook DangerLook() {
    ButtonLook look;
    look.face = Hex("#6a1a2a");
    look.hoverFace = Hex("#a02a3a");
    look.border = ink::kYellow;
    return look;
}

} // namespace

std::vector<ImageAsset> MenuAssets(const std::string& levelRoot) {
    auto card = [levelRoot](size_t index) {
        return [levelRoot, index] {
            const LevelCardInfo& info = PlayableLevelCards().at(index);
            return DrawLevelCard(info, levelRoot + "/" + info.file, GeneratedTexture);
        };
    };
    return {
        // Main menu.
        {"UI_mainMenuBg.png", MainMenuBackground},
        {"UI_ButtonsBoard.png", [] { return Panel(200, 280, "MENU").Scaled(kPixel); }},
        {"UI_blackGradMenu.png", BlackGradient},
        {"UI_CreditScreen.png", CreditScreen},
        {"UI_blackFadeIn.png", [] { return Canvas(16, 16, Hex("#000000")); }},
        {"UI_QuitGameUI.png", [] { return Panel(280, 160, "").Scaled(kPixel); }},
        {"UI_QuiteGameText.png", [] { return TextImage("QUIT THE GAME?", 22, ink::kWhite); }},
        {"UI_StartButton.png", [] { return Button("START"); }},
        {"UI_LevelSelButton.png", [] { return Button("LEVELS"); }},
        {"UI_CreditButton.png", [] { return Button("CREDITS"); }},
        {"UI_ExitButton.png", [] { return Button("EXIT", Glyph::None, DangerLook()); }},
        {"UI_ConfirmYes.png", [] { return Button("YES", Glyph::None, DangerLook()); }},
        {"UI_ConfirmNo.png", [] { return Button("NO"); }},
        {"UI_CreditBack.png", [] { return Button("BACK"); }},
        {"UI_OptionsButton.png", [] { return Button("OPTIONS"); }},
        // Options and the audio offset's calibration, over the main menu and the pause menu.
        {"UI_Glyphs.png", GlyphStrip},
        {"UI_OptionsPanel.png", OptionsPanel},
        {"UI_CalibrationPanel.png",
         [] { return Panel(kOptionsPanelWidth, kOptionsPanelHeight, "CALIBRATION").Scaled(kPixel); }},
        {"UI_BeatPulse.png", BeatPulseMarker},
        {"UI_CalFlash.png", CalibrationFlash},
        {"UI_OptLess.png", [] { return Button("", Glyph::Left); }},
        {"UI_OptMore.png", [] { return Button("", Glyph::Right); }},
        {"UI_OptCalibrate.png", [] { return Button("CALIBRATE"); }},
        {"UI_OptBack.png", [] { return Button("BACK"); }},
        {"UI_CalKeep.png", [] { return Button("KEEP"); }},
        {"UI_CalDiscard.png", [] { return Button("DISCARD"); }},
        {"UI_CalCancel.png", [] { return Button("CANCEL"); }},
        {"UI_CalDone.png", [] { return Button("DONE"); }},
        // Level selection.
        {"UI_levelSelBg.png", [] { return Darkened(ComposedScene(CarnivalTheme()), 0.45f); }},
        {"UI_LevelSelectBoard.png", [] { return Panel(200, 300, "LEVELS").Scaled(kPixel); }},
        {"UI_Level1_Img.png", card(0)},
        {"UI_Level2_Img.png", card(1)},
        {"UI_Level3_Img.png", card(2)},
        {"UI_SelectLevel.png", [] { return Button("PLAY"); }},
        {"UI_BackButton.png", [] { return Button("BACK"); }},
        {"UI_Upbutton.png", [] { return Button("", Glyph::Up); }},
        {"UI_DownButton.png", [] { return Button("", Glyph::Down); }},
        // Pause menu.
        // Wide and tall enough for six buttons, the longest "RESTART FROM CHECKPOINT".
        {"PauseMenu.png", [] { return Panel(320, 280, "PAUSED").Scaled(kPixel); }},
        {"howToPlayScreen.png", HowToPlayScreen},
        {"quitGame.png", [] { return TextImage("QUIT TO THE MENU?", 22, ink::kWhite); }},
        {"rectangleUI.png", [] { return Panel(280, 160, "").Scaled(kPixel); }},
        {"ResumeButton.png", [] { return Button("RESUME"); }},
        {"QuitButton.png", [] { return Button("QUIT", Glyph::None, DangerLook()); }},
        {"HowToPlayButton.png", [] { return Button("HOW TO PLAY"); }},
        {"OptionsButton.png", [] { return Button("OPTIONS"); }},
        {"YesButton.png", [] { return Button("YES", Glyph::None, DangerLook()); }},
        {"NoButton.png", [] { return Button("NO"); }},
        {"BackButton.png", [] { return Button("BACK"); }},
        {"RestartCheckpointButton.png", RestartCheckpointButton},
        {"RestartLevelButton.png", RestartLevelButton},
        {"UI_CountIn.png", CountInMarks},
        // End screen.
        {"EndMainMenuButton.png", EndMainMenuButton},
        // Lose screen.
        {"LoseScreen.png",
         [] {
             Canvas c = Panel(300, 180, "YOU LOST THE BEAT", Hex("#3a1020"), ink::kRed);
             Paragraphs(c, {"Try again from the top?"}, 150, 80, 16, ink::kWhite, Align::Center);
             return c.Scaled(kPixel);
         }},
        {"ConfirmationScreen.png",
         [] {
             Canvas c = Panel(300, 180, "QUIT THE GAME?", Hex("#3a1020"), ink::kRed);
             Paragraphs(c, {"Your progress in this level is lost."}, 150, 80, 14, ink::kWhite, Align::Center);
             return c.Scaled(kPixel);
         }},
        {"RetryButton.png", [] { return Button("RETRY"); }},
        {"LoseQuitButton.png", [] { return Button("QUIT", Glyph::None, DangerLook()); }},
        {"QuitYesButton.png", [] { return Button("YES", Glyph::None, DangerLook()); }},
        {"QuitNoButton.png", [] { return Button("NO"); }},
    };
}

} // namespace assets
