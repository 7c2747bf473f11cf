// Menu art: backdrops, panels, texts and buttons of the main menu, the level selection,
// the pause menu and the lose screen. Texture names follow the entity names of the menu levels.
#include "assets/Generator.h"
#include "assets/LevelCards.h"
#include "assets/Palette.h"
#include "assets/Scenes.h"
#include "assets/Text.h"

#include <algorithm>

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

enum class Glyph { None, Up, Down };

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
    // Dark on the right where the board sits, clear on the left.
    Canvas c(240, 135);
    for (int x = 0; x < 240; ++x) {
        const float t = static_cast<float>(x) / 239.0f;
        for (int y = 0; y < 135; ++y) {
            const uint8_t a = static_cast<uint8_t>(std::min(1.0f, t * 1.3f) * 220);
            c.Set(x, y,
                  Bayer(x, y) < 0.5f ? WithAlpha(ink::kOutline, a) : WithAlpha(ink::kOutline, a * 9 / 10));
        }
    }
    return c.Scaled(4);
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

Canvas HowToPlayScreen() {
    Canvas c(kSceneWidth, kSceneHeight);
    c.Blit(Panel(760, 470, "HOW TO PLAY"), 100, 35);
    Paragraphs(c,
               {"LEFT / RIGHT ARROW   run", "SPACE   jump", "ESC   pause and resume", "",
                "Everything moves to the music.",
                "Green lanterns and tiles hold you, dark ones let you fall,", "red ones hurt.",
                "Cats and penguins shoot on the beat: listen for the charge.",
                "Touch a post to save your place.", "Reach the portal to finish the level."},
               480, 95, 19, ink::kWhite, Align::Center);
    return c;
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
            const LevelCardSpec& spec = LevelCardSpecs().at(index);
            return DrawLevelCard(spec, levelRoot + "/" + spec.file, GeneratedTexture);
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
        {"PauseMenu.png", [] { return Panel(200, 240, "PAUSED").Scaled(kPixel); }},
        {"howToPlayScreen.png", HowToPlayScreen},
        {"quitGame.png", [] { return TextImage("QUIT TO THE MENU?", 22, ink::kWhite); }},
        {"rectangleUI.png", [] { return Panel(280, 160, "").Scaled(kPixel); }},
        {"ResumeButton.png", [] { return Button("RESUME"); }},
        {"QuitButton.png", [] { return Button("QUIT", Glyph::None, DangerLook()); }},
        {"HowToPlayButton.png", [] { return Button("HOW TO PLAY"); }},
        {"YesButton.png", [] { return Button("YES", Glyph::None, DangerLook()); }},
        {"NoButton.png", [] { return Button("NO"); }},
        {"BackButton.png", [] { return Button("BACK"); }},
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
