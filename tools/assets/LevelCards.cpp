// SPDX-License-Identifier: GPL-3.0-or-later
// Level cards: a picture of a stretch of each playable level, drawn from the level file with the
// generator's own textures the way the game's renderer draws them.
#include "assets/LevelCards.h"

#include "assets/Generator.h"
#include "assets/Scenes.h"
#include "assets/Text.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace assets {

namespace {

// The game's projection divides by 351 - z: the eye sits 350 units in front of the z = 0 plane
// and the matrix adds one unit. Layers further back shrink towards the centre by this, which is
// all the parallax there is.
constexpr double kEyeW = 351.0;
// The picture is drawn at this many samples per pixel in each direction, then averaged: the
// textures are much finer than the card.
constexpr int kSamples = 3;
// The fragment shader drops texels this transparent, so they leave no depth behind.
constexpr float kDiscardAlpha = 1.0f / 255.0f;
// The colours the hazards give their sprites when the level starts.
constexpr float kCatIdle[4] = {0.6f, 0.8f, 0.8f, 1.0f};
constexpr float kPlatformResting[4] = {0.7f, 0.7f, 0.7f, 1.0f};

// A 4 x 4 matrix, row-major, as the game's Transform builds it.
struct Matrix {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Matrix operator*(const Matrix& o) const {
        Matrix r;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k) {
                    sum += m[4 * i + k] * o.m[4 * k + j];
                }
                r.m[4 * i + j] = sum;
            }
        }
        return r;
    }
    void Apply(double x, double y, double& ox, double& oy, double& oz) const {
        ox = m[0] * x + m[1] * y + m[3];
        oy = m[4] * x + m[5] * y + m[7];
        oz = m[8] * x + m[9] * y + m[11];
    }
};

double Attribute(const tinyxml2::XMLElement* e, const char* name, double fallback) {
    double value = fallback;
    if (e) {
        e->QueryDoubleAttribute(name, &value);
    }
    return std::isfinite(value) ? value : fallback;
}

const tinyxml2::XMLElement* ComponentOf(const tinyxml2::XMLElement* object, const char* id) {
    for (const tinyxml2::XMLElement* c = object->FirstChildElement("Component"); c;
         c = c->NextSiblingElement("Component")) {
        const char* name = c->Attribute("Name");
        if (name && std::strcmp(name, id) == 0) {
            return c;
        }
    }
    return nullptr;
}

std::string NameOf(const tinyxml2::XMLElement* object) {
    const char* name = object->Attribute("Name");
    return name ? name : "";
}

// Translation, then the rotations about z, y and x, then the scale; a child's matrix follows
// its parent's.
Matrix LocalMatrix(const tinyxml2::XMLElement* transform) {
    constexpr double kRadians = 0.017453292519943295;
    Matrix t;
    t.m[3] = Attribute(transform, "PosX", 0);
    t.m[7] = Attribute(transform, "PosY", 0);
    t.m[11] = Attribute(transform, "PosZ", 0);
    const double ax = Attribute(transform, "RotX", 0) * kRadians;
    const double ay = Attribute(transform, "RotY", 0) * kRadians;
    const double az = Attribute(transform, "RotZ", 0) * kRadians;
    Matrix rx;
    rx.m[5] = std::cos(ax);
    rx.m[6] = -std::sin(ax);
    rx.m[9] = std::sin(ax);
    rx.m[10] = std::cos(ax);
    Matrix ry;
    // The game collapses every y turn with a negative cosine; sprites never turn about y.
    const double cy = std::cos(ay) < 0.000001 ? 0.0 : std::cos(ay);
    ry.m[0] = cy;
    ry.m[2] = std::sin(ay);
    ry.m[8] = -std::sin(ay);
    ry.m[10] = cy;
    Matrix rz;
    rz.m[0] = std::cos(az);
    rz.m[1] = -std::sin(az);
    rz.m[4] = std::sin(az);
    rz.m[5] = std::cos(az);
    Matrix s;
    s.m[0] = Attribute(transform, "ScaleX", 1);
    s.m[5] = Attribute(transform, "ScaleY", 1);
    s.m[10] = Attribute(transform, "ScaleZ", 1);
    return t * ((rz * ry * rx) * s);
}

// One sprite as the renderer sees it after the level has loaded.
struct Quad {
    Matrix world;
    const Canvas* texture = nullptr; // null: the game's white texture
    double uLeft = 0.0;
    double uRight = 1.0;
    float colour[4] = {1, 1, 1, 1};
};

// The animation a sprite shows once its entity's components have started.
int ShownAnimation(const tinyxml2::XMLElement* object, const tinyxml2::XMLElement* sprite, int count) {
    int index = static_cast<int>(Attribute(sprite, "StartAnimation", 0));
    // A start animation the sprite lacks plays the first.
    index = index >= 0 && index < count ? index : 0;
    if (ComponentOf(object, "ElectricCatID")) {
        index = 0;
    }
    if (const tinyxml2::XMLElement* lights = ComponentOf(object, "AlternatingLightsID")) {
        // The state the file says the light is in; the light comes back to it every other switch.
        // A state the sprite has no animation for is not shown.
        const int state = static_cast<int>(Attribute(lights, "InitialLightState", index));
        index = state >= 0 && state < count ? state : index;
    }
    return index;
}

struct Level {
    std::vector<Quad> quads;
    bool anchorFound = false;
    double anchorX = 0.0;
    double anchorY = 0.0;
};

// The menus hide their panels and buttons while they are closed.
struct Hidden {
    std::vector<std::string> names;
    bool Has(const std::string& name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

void CollectHidden(const tinyxml2::XMLElement* first, Hidden& hidden) {
    for (const tinyxml2::XMLElement* o = first; o; o = o->NextSiblingElement("Object")) {
        if (ComponentOf(o, "PauseID")) {
            for (const char* n : {"howToPlayScreen", "PauseMenu", "quitGame", "rectangleUI"}) {
                hidden.names.push_back(n);
            }
        }
        if (ComponentOf(o, "LoseID")) {
            for (const char* n : {"LoseScreen", "ConfirmationScreen"}) {
                hidden.names.push_back(n);
            }
        }
        CollectHidden(o->FirstChildElement("Object"), hidden);
    }
}

class LevelReader {
public:
    LevelReader(const TextureLookup& lookup, const Hidden& hide, const std::string& anchorName)
        : textures(lookup), hidden(hide), anchor(anchorName) {}

    // Every object in file order, each before its children: the order the game registers sprites.
    void Read(const tinyxml2::XMLElement* first, const Matrix* parent, Level& level) {
        for (const tinyxml2::XMLElement* o = first; o; o = o->NextSiblingElement("Object")) {
            const std::string name = NameOf(o);
            const tinyxml2::XMLElement* transform = ComponentOf(o, "TransformID");
            const bool isPlayer = name == "PLAYER" && !playerSeen;
            playerSeen = playerSeen || isPlayer;
            Matrix world;
            if (transform) {
                world = LocalMatrix(transform);
                if (parent) {
                    world = *parent * world;
                }
            }
            if (!level.anchorFound && name == anchor && transform) {
                level.anchorFound = true;
                level.anchorX = world.m[3];
                level.anchorY = world.m[7];
            }
            if (transform && Visible(o, name)) {
                if (const tinyxml2::XMLElement* sprite = ComponentOf(o, "SpriteID")) {
                    level.quads.push_back(MakeQuad(o, sprite, world));
                    if (isPlayer) {
                        playerQuad = level.quads.size() - 1;
                        playerHasQuad = true;
                    }
                }
            }
            Read(o->FirstChildElement("Object"), transform ? &world : nullptr, level);
        }
    }

    bool playerHasQuad = false;
    size_t playerQuad = 0;

private:
    bool Visible(const tinyxml2::XMLElement* o, const std::string& name) const {
        if (hidden.Has(name)) {
            return false;
        }
        if (const tinyxml2::XMLElement* button = ComponentOf(o, "ButtonID")) {
            return button->BoolAttribute("visibility", true);
        }
        return true;
    }

    Quad MakeQuad(const tinyxml2::XMLElement* o, const tinyxml2::XMLElement* sprite,
                  const Matrix& world) const {
        Quad q;
        q.world = world;
        const char* texture = sprite->Attribute("TextureName");
        q.texture = textures ? textures(texture ? texture : "Ground_Floor.png") : nullptr;
        // The strip is cut into as many equal frames as the animations cover together.
        std::vector<int> starts;
        long long total = 0;
        for (const tinyxml2::XMLElement* a = sprite->FirstChildElement("Animation"); a;
             a = a->NextSiblingElement("Animation")) {
            const int start = a->IntAttribute("StartFrame", 0);
            const int end = a->IntAttribute("EndFrame", start);
            starts.push_back(start);
            total += static_cast<long long>(end) - start + 1;
        }
        total = std::clamp<long long>(total, 1, std::numeric_limits<int>::max());
        const int frame =
            starts.empty() ? 0 : starts[ShownAnimation(o, sprite, static_cast<int>(starts.size()))];
        q.uLeft = static_cast<double>(frame) / static_cast<double>(total);
        q.uRight = (static_cast<double>(frame) + 1.0) / static_cast<double>(total);
        const float* colour = nullptr;
        if (ComponentOf(o, "ElectricCatID")) {
            colour = kCatIdle;
        } else if (ComponentOf(o, "MovingPlatformID")) {
            colour = kPlatformResting;
        }
        if (colour) {
            std::copy(colour, colour + 4, q.colour);
        }
        // The PINGU's art faces left; one walking right is mirrored.
        if (const tinyxml2::XMLElement* pingu = ComponentOf(o, "PINGUID")) {
            if (pingu->IntAttribute("Direction", -1) == 1) {
                std::swap(q.uLeft, q.uRight);
            }
        }
        return q;
    }

    const TextureLookup& textures;
    const Hidden& hidden;
    std::string anchor;
    bool playerSeen = false;
};

// The top of the highest floor box ("Ground", half extents in its collider) under x.
std::optional<double> FloorTop(const tinyxml2::XMLElement* first, double x) {
    std::optional<double> top;
    for (const tinyxml2::XMLElement* o = first; o; o = o->NextSiblingElement("Object")) {
        const tinyxml2::XMLElement* transform = ComponentOf(o, "TransformID");
        const tinyxml2::XMLElement* box = ComponentOf(o, "AABBColliderID");
        if (NameOf(o) != "Ground" || !transform || !box) {
            continue;
        }
        const double cx = Attribute(transform, "PosX", 0);
        const double halfWidth = Attribute(box, "width", 0);
        if (x < cx - halfWidth || x > cx + halfWidth) {
            continue;
        }
        const double t = Attribute(transform, "PosY", 0) + Attribute(box, "height", 0);
        top = top ? std::max(*top, t) : t;
    }
    return top;
}

// The game's renderer in software: each quad in list order, its texels tinted by the sprite's
// colour, transparent ones dropped, and the depth test on z letting a fragment through only when
// it is strictly nearer than what is there (so of two sprites at one depth, the earlier one stays
// in front).
class Rasteriser {
public:
    Rasteriser(int w, int h, double centreX, double centreY, double unitsAcross)
        : canvas(w, h, Rgba{0, 0, 0, 255}),
          depth(static_cast<size_t>(w) * h, -std::numeric_limits<double>::infinity()), cx(centreX),
          cy(centreY), scale(w / unitsAcross) {}

    void Draw(const Quad& q) {
        const double z = q.world.m[11];
        if (!(kEyeW - z > 0.0)) {
            return; // at or behind the eye
        }
        const double f = kEyeW / (kEyeW - z) * scale;
        double ox, oy, oz;
        auto screen = [&](double lx, double ly, double& sx, double& sy) {
            q.world.Apply(lx, ly, ox, oy, oz);
            sx = canvas.Width() / 2.0 + (ox - cx) * f;
            sy = canvas.Height() / 2.0 - (oy - cy) * f;
        };
        // The quad's top-left corner and its edges towards the top right and the bottom left.
        double x0, y0, x1, y1, x2, y2, x3, y3;
        screen(-0.5, 0.5, x0, y0);
        screen(0.5, 0.5, x1, y1);
        screen(-0.5, -0.5, x2, y2);
        screen(0.5, -0.5, x3, y3);
        const double ux = x1 - x0, uy = y1 - y0, vx = x2 - x0, vy = y2 - y0;
        const double det = ux * vy - uy * vx;
        if (std::abs(det) < 1e-12 || !std::isfinite(det)) {
            return;
        }
        const int left = std::max(0, static_cast<int>(std::floor(std::min({x0, x1, x2, x3}))));
        const int right =
            std::min(canvas.Width() - 1, static_cast<int>(std::ceil(std::max({x0, x1, x2, x3}))));
        const int top = std::max(0, static_cast<int>(std::floor(std::min({y0, y1, y2, y3}))));
        const int bottom =
            std::min(canvas.Height() - 1, static_cast<int>(std::ceil(std::max({y0, y1, y2, y3}))));
        const int tw = q.texture ? q.texture->Width() : 1;
        const int th = q.texture ? q.texture->Height() : 1;
        for (int py = top; py <= bottom; ++py) {
            for (int px = left; px <= right; ++px) {
                const double dx = px + 0.5 - x0;
                const double dy = py + 0.5 - y0;
                const double a = (dx * vy - dy * vx) / det; // across, 0 at the left edge
                const double b = (ux * dy - uy * dx) / det; // down, 0 at the top edge
                if (a < 0.0 || a >= 1.0 || b < 0.0 || b >= 1.0) {
                    continue;
                }
                const double u = q.uLeft + a * (q.uRight - q.uLeft);
                const int tx = std::clamp(static_cast<int>(std::floor(u * tw)), 0, tw - 1);
                const int ty = std::clamp(static_cast<int>(std::floor(b * th)), 0, th - 1);
                const Rgba texel = q.texture ? q.texture->At(tx, ty) : Rgba{255, 255, 255, 255};
                const float alpha = texel.a / 255.0f * q.colour[3];
                if (alpha < kDiscardAlpha) {
                    continue;
                }
                double& d = depth[static_cast<size_t>(py) * canvas.Width() + px];
                if (!(z > d)) {
                    continue;
                }
                d = z;
                const Rgba under = canvas.At(px, py);
                auto mix = [&](uint8_t src, float tint, uint8_t dst) {
                    const float v = src * tint * alpha + dst * (1.0f - alpha);
                    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
                };
                canvas.Set(px, py,
                           Rgba{mix(texel.r, q.colour[0], under.r), mix(texel.g, q.colour[1], under.g),
                                mix(texel.b, q.colour[2], under.b), 255});
            }
        }
    }

    Canvas canvas;

private:
    std::vector<double> depth;
    double cx;
    double cy;
    double scale;
};

// The frame and the title strip over the picture; the picture's place is left clear.
Canvas CardFrame(const std::string& title, int number) {
    const int w = kCardWidth / 2;
    const int h = kCardHeight / 2;
    Canvas c(w, h);
    c.StrokeRect(0, 0, w, h, ink::kOutline);
    c.StrokeRect(1, 1, w - 2, h - 2, ink::kGold);
    c.StrokeRect(2, 2, w - 4, h - 4, Shade(ink::kGold, 0.6f));
    c.StrokeRect(3, 3, w - 6, h - 6, ink::kOutline);
    c.FillRect(4, h - 30, w - 8, 26, WithAlpha(ink::kOutline, 190));
    TextStyle style;
    style.size = 15;
    style.fill = ink::kYellow;
    DrawLabel(c, LabelFont(), std::to_string(number) + "  " + title, w / 2, h - 26, Align::Center, style);
    return c.Scaled(2);
}

} // namespace

const Canvas* GeneratedTexture(const std::string& name) {
    // Drawn once each and kept: every card uses the same few textures.
    static std::map<std::string, std::unique_ptr<Canvas>> drawn;
    if (auto found = drawn.find(name); found != drawn.end()) {
        return found->second.get();
    }
    std::unique_ptr<Canvas> made;
    for (auto* list : {&SpriteAssets, &SceneAssets, &SignAssets}) {
        for (const ImageAsset& a : list()) {
            if (a.name == name) {
                made = std::make_unique<Canvas>(a.draw());
            }
        }
    }
    return (drawn[name] = std::move(made)).get();
}

Canvas PlainLevelCard(const Theme& t, const std::string& title, int number) {
    const int w = 200;
    const int h = 130;
    Canvas c(w, h);
    c.Blit(ComposedScene(t).Resized(w - 8, h - 8), 4, 4);
    c.StrokeRect(0, 0, w, h, ink::kOutline);
    c.StrokeRect(1, 1, w - 2, h - 2, ink::kGold);
    c.StrokeRect(2, 2, w - 4, h - 4, Shade(ink::kGold, 0.6f));
    c.FillRect(4, h - 30, w - 8, 26, WithAlpha(ink::kOutline, 190));
    TextStyle style;
    style.size = 15;
    style.fill = ink::kYellow;
    DrawLabel(c, LabelFont(), std::to_string(number) + "  " + title, w / 2, h - 26, Align::Center, style);
    return c.Scaled(2);
}

Canvas DrawLevelCard(const LevelCardInfo& card, const std::string& levelPath, const TextureLookup& textures) {
    const Theme& theme = card.theme ? *card.theme : CityTheme();
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* first = nullptr;
    if (doc.LoadFile(levelPath.c_str()) == tinyxml2::XML_SUCCESS) {
        first = doc.FirstChildElement("Object");
    }
    if (!first) {
        std::fprintf(stderr, "Assets: cannot read level \"%s\", drawing a plain card\n", levelPath.c_str());
        return PlainLevelCard(theme, card.title, card.number);
    }
    Hidden hidden;
    CollectHidden(first, hidden);
    LevelReader reader(textures, hidden, card.view.anchor);
    Level level;
    reader.Read(first, nullptr, level);
    if (!level.anchorFound) {
        std::fprintf(stderr, "Assets: level \"%s\" has no \"%s\"; its card shows where it starts\n",
                     levelPath.c_str(), card.view.anchor.c_str());
    }
    const double centreX = level.anchorX + card.view.offsetX;
    const double centreY = level.anchorY + card.view.offsetY;
    // The player stands on the floor where the stretch begins, facing into it.
    if (reader.playerHasQuad) {
        Quad& player = level.quads[reader.playerQuad];
        const double x = centreX + card.view.playerX;
        if (const std::optional<double> floor = FloorTop(first, x)) {
            const double halfHeight = std::hypot(player.world.m[1], player.world.m[5]) / 2.0;
            player.world.m[3] = x;
            player.world.m[7] = *floor + halfHeight;
        }
        std::swap(player.uLeft, player.uRight);
    }
    Rasteriser raster(kCardPictureWidth * kSamples, kCardPictureHeight * kSamples, centreX, centreY,
                      card.view.width);
    for (const Quad& q : level.quads) {
        raster.Draw(q);
    }
    Canvas image(kCardWidth, kCardHeight);
    image.Blit(raster.canvas.Resized(kCardPictureWidth, kCardPictureHeight), kCardPictureX, kCardPictureY);
    image.Blit(CardFrame(card.title, card.number), 0, 0);
    return image;
}

const std::vector<LevelCardInfo>& PlayableLevelCards() {
    // Each looks at its level's first stretch of lights, centred on the row (a row of n posts
    // 200 apart spans 200 (n - 1) from its first), with the floor before it on the left where the
    // player stands: City's safe-and-off lantern posts over a pit with the checkpoint before them,
    // Carnival's first dance floor, Gold's safe-and-deadly lanterns.
    static const std::vector<LevelCardInfo> cards = {
        {"Resources/Levels/TOLVEN - City.xml",
         "NIGHT CITY",
         1,
         &CityTheme(),
         {"Lantern", 240, 20, 1000, -390}},
        {"Resources/Levels/TOLVEN - Carnival.xml",
         "CARNIVAL",
         2,
         &CarnivalTheme(),
         {"DanceFloorTile", 300, 5, 1000, -430}},
        {"Resources/Levels/TOLVEN-Gold.xml", "GOLD TEMPLE", 3, &GoldTheme(), {"Lantern", 370, 0, 1000, -430}},
    };
    return cards;
}

} // namespace assets
