// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/LevelCards.h"
#include "assets/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// Textures of one flat colour each, a strip of three frames (red, green, blue) and one frame
// that is red on the left and blue on the right.
class FlatTextures {
public:
    // The flat sheets are one colour edge to edge, so the exact texel a card samples cannot change
    // the result. The strip's frames are 2 x 2 blocks at x 0, 2 and 4, in the order red, green,
    // blue, which the start animation cases rely on.
    FlatTextures() {
        solid["Red.png"] = assets::Canvas(4, 4, assets::Rgba{255, 0, 0, 255});
        solid["Blue.png"] = assets::Canvas(4, 4, assets::Rgba{0, 0, 255, 255});
        solid["Clear.png"] = assets::Canvas(4, 4, assets::Rgba{0, 0, 0, 0});
        assets::Canvas strip(6, 2);
        strip.FillRect(0, 0, 2, 2, assets::Rgba{255, 0, 0, 255});
        strip.FillRect(2, 0, 2, 2, assets::Rgba{0, 255, 0, 255});
        strip.FillRect(4, 0, 2, 2, assets::Rgba{0, 0, 255, 255});
        solid["Strip.png"] = strip;
        assets::Canvas halves(2, 1, assets::Rgba{0, 0, 255, 255});
        halves.Set(0, 0, assets::Rgba{255, 0, 0, 255});
        solid["Halves.png"] = halves;
    }
    // The returned function captures this object and hands out pointers into its map, so it must
    // not outlive the fixture's textures. An unknown name gives nullptr; find is used because
    // operator[] would add an empty canvas, and does not compile in a const method.
    assets::TextureLookup Lookup() const {
        return [this](const std::string& name) -> const assets::Canvas* {
            auto found = solid.find(name);
            return found == solid.end() ? nullptr : &found->second;
        };
    }

private:
    std::map<std::string, assets::Canvas> solid;
};

// A sprite entity as a level file writes it.
std::string Sprite(const std::string& name, double x, double y, double z, double sx, double sy,
                   const std::string& texture, const std::string& extra = "", double rot = 0,
                   const std::string& children = "") {
    // The fixed text takes 112 characters and each of the six %g numbers at most 13, so 190 plus
    // the terminator fit. %g keeps six significant digits: 5000.25 survives, while 1234567 would
    // be written as 1.23457e+06.
    char transform[256];
    std::snprintf(transform, sizeof transform,
                  "<Component Name=\"TransformID\" PosX=\"%g\" PosY=\"%g\" PosZ=\"%g\" RotX=\"0\" RotY=\"0\" "
                  "RotZ=\"%g\" ScaleX=\"%g\" ScaleY=\"%g\" ScaleZ=\"1\"/>",
                  x, y, z, rot, sx, sy);
    std::string sprite;
    // An empty texture name leaves the sprite component out, so the object has a place but no
    // picture. Anchor and the turned parent in the child test depend on this.
    if (!texture.empty()) {
        sprite = "<Component Name=\"SpriteID\" TextureName=\"" + texture +
                 "\" StartAnimation=\"0\"><Animation Name=\"Still\" StartFrame=\"0\" EndFrame=\"0\" "
                 "AnimationSpeed=\"1\" Looping=\"true\"/></Component>";
    }
    // The pieces are pasted in unescaped, so names must not hold quotes or ampersands. Children go
    // inside the parent's element, which is what makes them follow its transform.
    return "<Object Name=\"" + name + "\" ID=\"1\">" + transform + sprite + extra + children + "</Object>\n";
}

// The anchor the card's view is centred on, with nothing to draw.
std::string Anchor(double x, double y) {
    // The name must equal the one in info.view, set in SetUp; otherwise the card falls back to the
    // level's origin and prints a warning.
    return Sprite("Mark", x, y, 0, 1, 1, "");
}

class LevelCard : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, so a machine without the fonts reports that
    // cause and not a row of pixel mismatches.
    void SetUp() override {
        assets::SetFontFolder(assets::kDefaultFontFolder);
        ASSERT_TRUE(assets::LabelFont().Ok()) << "the card titles need fonts-dejavu-core";
        folder = test::TempDir();
        info.file = "level.xml";
        info.title = "TEST";
        info.number = 4;
        info.theme = &assets::CarnivalTheme();
        // The view is 1000 units wide, the same 1000 that kScale divides by, and -400 is where the
        // player test expects the player, relative to the anchor. Changing either number means
        // changing those expectations too.
        info.view = {"Mark", 0, 0, 1000, -400};
    }
    void TearDown() override { fs::remove_all(folder); }

    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the level is read back. Each call overwrites the same file, which lets one test draw several
    // cards.
    assets::Canvas Card(const std::string& level) {
        const std::string path = (fs::path(folder) / "level.xml").string();
        std::ofstream(path) << level;
        return assets::DrawLevelCard(info, path, textures.Lookup());
    }

    FlatTextures textures;
    assets::LevelCardInfo info;
    std::string folder;
};

// Pixels per world unit at z = 0: the picture spans the view's width.
constexpr double kScale = assets::kCardPictureWidth / 1000.0;
constexpr double kMidX = assets::kCardPictureX + assets::kCardPictureWidth / 2.0;
// Rows count downwards while world y goes up, so the expectations subtract world heights from this
// middle row.
constexpr double kMidY = assets::kCardPictureY + assets::kCardPictureHeight / 2.0;

// The number of matching pixels, their mean position and their bounds. The bounds are inclusive,
// so a width is right - left + 1. They start out inverted, for the first match to replace, and
// mean nothing while count is 0; tests check count before using them.
struct Blob {
    int count = 0;
    double x = 0;
    double y = 0;
    int left = 1 << 20;
    int right = -1;
    int top = 1 << 20;
    int bottom = -1;
};

// Where the pixels of one colour are (within a little of it: the picture is averaged).
Blob Find(const assets::Canvas& c, assets::Rgba colour, int tolerance = 40) {
    Blob b;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const assets::Rgba p = c.At(x, y);
            // Each channel is compared on its own and alpha is ignored. With the default tolerance
            // pure red accepts r from 215 up and g and b up to 40, so an edge pixel mixed half
            // with another colour is left out.
            if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                std::abs(p.b - colour.b) <= tolerance) {
                ++b.count;
                // Half a pixel is added to measure from pixel centres: a lone match in column 10
                // has its middle at 10.5, on the same scale as kMidX.
                b.x += x + 0.5;
                b.y += y + 0.5;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
    }
    // Without a match the means stay 0 and nothing is divided by zero.
    if (b.count) {
        b.x /= b.count;
        b.y /= b.count;
    }
    return b;
}

bool SamePixels(const assets::Canvas& a, const assets::Canvas& b) {
    // Sizes come first: a 4 x 2 and a 2 x 4 canvas have equally many pixels, and the loop below
    // indexes b by a's count.
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        return false;
    }
    for (size_t i = 0; i < a.Pixels().size(); ++i) {
        const assets::Rgba p = a.Pixels()[i];
        const assets::Rgba q = b.Pixels()[i];
        if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) {
            return false;
        }
    }
    return true;
}

const assets::Rgba kRed{255, 0, 0, 255};
const assets::Rgba kGreen{0, 255, 0, 255};
const assets::Rgba kBlue{0, 0, 255, 255};

TEST_F(LevelCard, SpriteShowsWhereItStandsInTheViewAndMovesWithIt) {
    struct Case {
        double dx, dy, z, size;
    };
    // Offsets from the anchor in world units; a layer at z = -351 is twice as far from the eye as
    // z = 0, so it shows at half the offset and half the size.
    for (const Case& c :
         {Case{0, 0, 0, 100}, Case{200, 0, 0, 100}, Case{-300, 100, 0, 60}, Case{300, 100, -351, 100}}) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " at z " << c.z);
        // The anchor stands well away from the origin, so a view centred on the origin would miss
        // the box.
        const assets::Canvas card =
            Card(Anchor(5000, 40) + Sprite("Box", 5000 + c.dx, 40 + c.dy, c.z, c.size, c.size, "Red.png"));
        ASSERT_EQ(card.Width(), assets::kCardWidth);
        ASSERT_EQ(card.Height(), assets::kCardHeight);
        // The eye is 351 units in front of z = 0. At z = -351 the distance is 702, so depth is 351
        // / 702 = 0.5 and the offset of 300 shows as 150.
        const double depth = 351.0 / (351.0 - c.z);
        const Blob red = Find(card, kRed);
        ASSERT_GT(red.count, 0);
        EXPECT_NEAR(red.x, kMidX + c.dx * kScale * depth, 1.0);
        EXPECT_NEAR(red.y, kMidY - c.dy * kScale * depth, 1.0);
        EXPECT_NEAR(red.right - red.left + 1, c.size * kScale * depth, 2.0);
    }
}

TEST_F(LevelCard, AChildFollowsItsParentsTurnAndScale) {
    // Turned a quarter and doubled: the child's (50, 0) lands 100 units above the parent, twice its size.
    const std::string child = Sprite("Child", 50, 0, 0, 30, 30, "Red.png");
    // Scale applies before the turn: (50, 0) doubles to (100, 0), and 90 degrees takes that to (0,
    // 100). The child's side of 30 becomes 60.
    const assets::Canvas card = Card(Anchor(0, 0) + Sprite("Arm", 0, 0, 0, 2, 2, "", "", 90, child));
    const Blob red = Find(card, kRed);
    ASSERT_GT(red.count, 0);
    EXPECT_NEAR(red.x, kMidX, 1.0);
    EXPECT_NEAR(red.y, kMidY - 100 * kScale, 1.0);
    EXPECT_NEAR(red.bottom - red.top + 1, 60 * kScale, 2.0);
}

TEST_F(LevelCard, OverlapFollowsTheDepthTestThenTheFileOrder) {
    struct Case {
        const char* what;
        double firstZ, secondZ;
        assets::Rgba inFront;
    };
    // Both sprites cover the middle pixel and are drawn in file order. At equal depth the second
    // must fail the test, so blue may replace red there only when it is strictly nearer.
    for (const Case& c :
         {Case{"same depth: the earlier stays in front", 0.3, 0.3, kRed},
          Case{"the later is nearer", 0.0, 0.5, kBlue}, Case{"the earlier is nearer", 0.5, 0.0, kRed}}) {
        SCOPED_TRACE(c.what);
        const assets::Canvas card = Card(Anchor(0, 0) + Sprite("A", 0, 0, c.firstZ, 200, 200, "Red.png") +
                                         Sprite("B", 0, 0, c.secondZ, 200, 200, "Blue.png"));
        const assets::Rgba mid = card.At(static_cast<int>(kMidX), static_cast<int>(kMidY));
        EXPECT_EQ(mid.r, c.inFront.r);
        EXPECT_EQ(mid.b, c.inFront.b);
    }
    // Transparent texels leave no depth behind: what is drawn later and further back shows through.
    const assets::Canvas card = Card(Anchor(0, 0) + Sprite("Glass", 0, 0, 0.5, 200, 200, "Clear.png") +
                                     Sprite("B", 0, 0, 0.0, 200, 200, "Blue.png"));
    // Had the clear sprite stored its depth of 0.5, the blue one at 0.0 would have been rejected
    // here.
    EXPECT_EQ(card.At(static_cast<int>(kMidX), static_cast<int>(kMidY)).b, 255);
}

TEST_F(LevelCard, ShowsTheFrameAndTintTheEntityStartsWith) {
    const std::string animations =
        "<Animation Name=\"A\" StartFrame=\"0\" EndFrame=\"0\"/><Animation Name=\"B\" StartFrame=\"1\" "
        "EndFrame=\"1\"/><Animation Name=\"C\" StartFrame=\"2\" EndFrame=\"2\"/>";
    // Built by hand because Sprite fixes the start animation at 0. Each animation holds a single
    // frame, so animation 0 shows red, 1 green and 2 blue; any other texture gets no animations.
    auto strip = [&](int start, const std::string& component, const std::string& texture = "Strip.png") {
        return "<Object Name=\"S\"><Component Name=\"TransformID\" PosX=\"0\" PosY=\"0\" PosZ=\"0\" "
               "ScaleX=\"200\" "
               "ScaleY=\"200\" ScaleZ=\"1\"/><Component Name=\"SpriteID\" TextureName=\"" +
               texture + "\" StartAnimation=\"" + std::to_string(start) + "\">" +
               (texture == "Strip.png" ? animations : "") + "</Component>" + component + "</Object>";
    };
    struct Case {
        const char* what;
        std::string object;
        assets::Rgba shown;
    };
    // A component can overrule the start animation: the light is given 0 but shows state 2, blue,
    // and the cat is given 2 but shows the red frame. Its tint turns 255 into 153, a factor of
    // 0.6; the tint's green and blue cannot show on pure red.
    const Case cases[] = {
        {"its start animation", strip(1, ""), kGreen},
        {"a start animation it lacks plays the first", strip(7, ""), kRed},
        {"a light in the state its file gives",
         strip(0, "<Component Name=\"AlternatingLightsID\" InitialLightState=\"2\"/>"), kBlue},
        {"an electric cat idles, tinted cold", strip(2, "<Component Name=\"ElectricCatID\"/>"),
         assets::Rgba{153, 0, 0, 255}},
        {"a PINGU walking left shows its art as drawn",
         strip(0, "<Component Name=\"PINGUID\" Direction=\"-1\"/>", "Halves.png"), kRed},
        {"a PINGU walking right is mirrored",
         strip(0, "<Component Name=\"PINGUID\" Direction=\"1\"/>", "Halves.png"), kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The left third of the sprite shows the first column of its frame.
        const assets::Canvas card = Card(Anchor(0, 0) + c.object);
        const assets::Rgba left = card.At(static_cast<int>(kMidX - 30), static_cast<int>(kMidY));
        EXPECT_NEAR(left.r, c.shown.r, 2);
        EXPECT_NEAR(left.g, c.shown.g, 2);
        EXPECT_NEAR(left.b, c.shown.b, 2);
    }
}

TEST_F(LevelCard, ClosedMenusAndHiddenButtonsAreNotDrawn) {
    // Both red squares would fill the middle of the view if drawn. The menu is hidden through its
    // parent's component, the button through its own visibility attribute.
    const std::string menus = Sprite("InGameMenus", 0, 0, 0, 1, 1, "", "<Component Name=\"PauseID\"/>", 0,
                                     Sprite("PauseMenu", 0, 0, 5, 300, 300, "Red.png")) +
                              Sprite("QuitButton", 0, 0, 5, 300, 300, "Red.png",
                                     "<Component Name=\"ButtonID\" visibility=\"false\"/>");
    const assets::Canvas hidden = Card(Anchor(0, 0) + menus);
    EXPECT_EQ(Find(hidden, kRed).count, 0);
    // Shown buttons are drawn.
    const assets::Canvas shown =
        Card(Anchor(0, 0) + Sprite("Play", 0, 0, 5, 300, 300, "Red.png",
                                   "<Component Name=\"ButtonID\" visibility=\"true\"/>"));
    EXPECT_GT(Find(shown, kRed).count, 0);
}

TEST_F(LevelCard, ThePlayerStandsOnTheFloorWhereTheStretchBegins) {
    // A floor box whose top is at y 20 (centre -12, half height 32) from x -1000 to 1000; the
    // player starts far away, in the air.
    const std::string floor =
        "<Object Name=\"Ground\"><Component Name=\"TransformID\" PosX=\"0\" PosY=\"-12\" "
        "PosZ=\"0\" ScaleX=\"1\" ScaleY=\"1\" ScaleZ=\"1\"/><Component "
        "Name=\"AABBColliderID\" width=\"1000\" height=\"32\"/></Object>";
    // The player's file position, 8000 units to the right, is far outside the 1000 unit view, so
    // any red on the card means the player was moved there.
    const assets::Canvas card =
        Card(Anchor(0, 0) + floor + Sprite("PLAYER", 8000, 900, 1, 64, 96, "Red.png"));
    const Blob red = Find(card, kRed);
    ASSERT_GT(red.count, 0);
    EXPECT_NEAR(red.x, kMidX - 400 * kScale, 1.0);
    // The last red row is inclusive, so one more gives the edge of the feet, which must meet the
    // floor's top at -12 + 32 = 20.
    EXPECT_NEAR(red.bottom + 1, kMidY - 20 * kScale, 1.0);
}

TEST_F(LevelCard, WithoutItsAnchorTheCardShowsTheLevelsOriginAndSaysSo) {
    testing::internal::CaptureStderr();
    // The box stands at the origin, so finding it in the middle shows where the view fell back to.
    const assets::Canvas card = Card(Sprite("Box", 0, 0, 0, 100, 100, "Red.png"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("has no \"Mark\"; its card shows where it starts"), std::string::npos) << err;
    const Blob red = Find(card, kRed);
    ASSERT_GT(red.count, 0);
    EXPECT_NEAR(red.x, kMidX, 1.0);
    EXPECT_NEAR(red.y, kMidY, 1.0);
}

TEST_F(LevelCard, UnreadableLevelGivesThePlainCardAndSaysSo) {
    const assets::Canvas plain = assets::PlainLevelCard(*info.theme, info.title, info.number);
    ASSERT_EQ(plain.Width(), assets::kCardWidth);
    ASSERT_EQ(plain.Height(), assets::kCardHeight);
    struct Case {
        const char* what;
        bool write;
        std::string text;
    };
    // Each case has its own file name, so the missing one is not satisfied by a file an earlier
    // case wrote.
    for (const Case& c : {Case{"missing", false, ""}, Case{"not XML", true, "<Object Name=\"x\"><Comp"},
                          Case{"empty", true, ""}}) {
        SCOPED_TRACE(c.what);
        const std::string path = (fs::path(folder) / (std::string(c.what) + ".xml")).string();
        if (c.write) {
            std::ofstream(path) << c.text;
        }
        testing::internal::CaptureStderr();
        const assets::Canvas card = assets::DrawLevelCard(info, path, textures.Lookup());
        const std::string err = testing::internal::GetCapturedStderr();
        // Comparing the whole text also proves that nothing else was printed, such as a second
        // warning about the anchor.
        EXPECT_EQ(err, "Assets: cannot read level \"" + path + "\", drawing a plain card\n");
        EXPECT_TRUE(SamePixels(card, plain));
    }
    // A readable level is not the plain card.
    testing::internal::CaptureStderr();
    // The counterpart to the cases above: a level that can be read, with its anchor present,
    // prints nothing and changes the picture.
    const assets::Canvas drawn = Card(Anchor(0, 0) + Sprite("Box", 0, 0, 0, 100, 100, "Red.png"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(SamePixels(drawn, plain));
}

} // namespace
