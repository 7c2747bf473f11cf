// SPDX-License-Identifier: GPL-3.0-or-later
// The level checker: each small broken level gives exactly its one finding, naming the entity; a
// sound level and every shipped level and archetype file give none.
#include "LevelChecker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

// Nearly all fixtures carry this transform, because an entity whose components have no
// "TransformID" is itself a finding and would add a second one to the case. It stays on one line,
// since some expected texts name the line of the XML.
const char* const kTransform =
    R"(<Component Name="TransformID" PosX="10" PosY="-20" PosZ="0" RotX="0" RotY="0" RotZ="0" ScaleX="64" ScaleY="64" ScaleZ="1"/>)";

// Animation i starts and ends on frame i, so two animations are A0 with frames 0 to 0 and A1 with
// frames 1 to 1. None of them runs backwards, which the checker reports, and a count of 0 gives an
// empty string.
std::string Animations(int count) {
    std::string xml;
    for (int i = 0; i < count; ++i) {
        xml += R"(<Animation Name="A)" + std::to_string(i) + R"(" StartFrame=")" + std::to_string(i) +
               R"(" EndFrame=")" + std::to_string(i) + R"(" AnimationSpeed="0.1" Looping="true"/>)";
    }
    return xml;
}

// The defaults are sound for one or more animations: the texture is in Lists() and animation 0
// exists. The start is an index and so must stay below the count; with two animations, 0 and 1 are
// allowed and 2 is a finding.
std::string Sprite(int animations, const std::string& texture = "Ground_Floor.png", int start = 0) {
    return R"(<Component Name="SpriteID" TextureName=")" + texture + R"(" StartAnimation=")" +
           std::to_string(start) + R"(">)" + Animations(animations) + "</Component>";
}

// The two literals join into one element on one line. Platform, ground and player need this body;
// a case that tests for its absence leaves the constant out rather than altering it.
const char* const kBody =
    R"(<Component Name="RigidBodyID" mass="10" restitution="0" staticFriction="0" )"
    R"(dynamicFriction="0" gravity="false" kinematics="false" staticObj="true" discreteCollision="true"/>)";
// Appending this twice is how the "second component of a class" case gets its duplicate. Leaving
// it out gives the findings about a one-way or a ground without a box.
const char* const kBox = R"(<Component Name="AABBColliderID" width="32" height="16" ghost="false"/>)";

std::string Object(const std::string& name, const std::string& components) {
    return R"(<Object Name=")" + name + R"(">)" + components + "</Object>\n";
}

// A level needs this entity with its "CameraID", and with obstacles on a beat it needs the music
// too, or the finding is "no beat clock". The default file is in the music list of Lists().
// Passing an effect's name or an unknown one gives two different findings, "not in the music list"
// and "is in neither".
std::string Camera(const std::string& music = "01.Base_Loop_96bpm.ogg") {
    return Object("CAMERA", std::string(kTransform) + R"(<Component Name="CameraID" Target="PLAYER"/>)" +
                                R"(<Component Name="AudioID" filename=")" + music + R"(" OneShot="1"/>)");
}

// Sound in itself, so Camera() + Ground() is the smallest level here with no findings, while
// Ground() alone has just the missing camera.
std::string Ground() {
    return Object("Ground", std::string(kTransform) + Sprite(1) + kBody + kBox);
}

// The values are written in the order given and unchecked, so a case can pass -1 or 32 to leave
// the loop. A beat too large for an int cannot go through this list; the "beat past an int" case
// writes its element by hand.
std::string Beats(std::initializer_list<int> beats) {
    std::string xml;
    for (int beat : beats) {
        xml += R"(<Beat Name="Beat" Beat=")" + std::to_string(beat) + R"("/>)";
    }
    return xml;
}

// Waypoints lie 100 apart on one line: two give x = 0 and x = 100. A count of 0 gives an empty
// string, which is how a platform ends up without a path.
std::string Waypoints(int count) {
    std::string xml;
    for (int i = 0; i < count; ++i) {
        xml += R"(<Waypoint Name="Waypoint" PosX=")" + std::to_string(100 * i) + R"(" PosY="0"/>)";
    }
    return xml;
}

// The attributes go in as raw text and must be complete key="value" pairs, closing quote included.
// Beats and waypoints are passed as children, inside the component's element and not beside it.
std::string Hazard(const std::string& id, const std::string& attributes, const std::string& children) {
    return R"(<Component Name=")" + id + R"(" )" + attributes + ">" + children + "</Component>";
}

// The hazard is a whole component element, as Hazard() returns it. The start is the sprite's
// StartAnimation and must show the same state as the light's InitialLightState: start 0 with state
// 2 is a finding, start 1 with state 1 is sound.
std::string Lantern(int animations, const std::string& hazard, int start = 0) {
    return Object("Lantern",
                  std::string(kTransform) + Sprite(animations, "Ground_Floor.png", start) + kBox + hazard);
}

// Cat and Pingu both need this entity in the level. When it is absent the finding names "Bullet",
// the entity that is lacking, and not the one that cannot fire.
std::string Bullet() {
    return Object("Bullet", std::string(kTransform) + Sprite(1, "Bullet.png") + kBody + kBox +
                                R"(<Component Name="BulletID"/>)");
}

// The attribute text ends inside the value of BulletPicName, so the picture and the closing quote
// are added here. Lists() knows "Bullet.png"; any other name given here must be one of its
// textures or it becomes a finding. The cat goes without body and box, which the checker accepts.
std::string Cat(const std::string& picture, const std::string& beats) {
    return Object("Cat",
                  std::string(kTransform) + Sprite(3, "Cat.png") +
                      Hazard("ElectricCatID",
                             R"(TotalBeat="4" Direction="0" BulletPicName=")" + picture + "\"", beats));
}

// Sound with two waypoints, the ends of the patrol, and five beats, of which the fifth fires. The
// cases go one below each limit in turn. Beats and waypoints are children of the same component.
std::string Pingu(int waypoints, const std::string& beats) {
    return Object("PINGU", std::string(kTransform) + Sprite(4, "Cat.png") + kBody + kBox +
                               Hazard("PINGUID", R"(TotalBeat="4" Direction="1" walkSpeed="50")",
                                      beats + Waypoints(waypoints)));
}

// The beats 0 and 4 are fixed and valid, so only the name, the body and the number of waypoints
// can cause a finding. Under a name other than "MovingPlatform" the same entity is reported, as
// the player knows platforms by name.
std::string Platform(const std::string& name, bool body, int waypoints) {
    return Object(name, std::string(kTransform) + Sprite(1) + (body ? kBody : "") + kBox +
                            Hazard("MovingPlatformID", R"(TotalBeat="4" MoveSpeed="100")",
                                   Beats({0, 4}) + Waypoints(waypoints)));
}

// Without the component only transform and box remain and the music argument is not used.
// TransitionMusicFileName is left blank in every fixture, and the sound level shows that this is
// accepted; NewBGMFileName must be in the music list.
std::string Transition(const std::string& name, const std::string& music, bool component = true) {
    return Object(name, std::string(kTransform) + kBox +
                            (component ? Hazard("TransitionMusicID",
                                                R"(TransitionMusicFileName="" NewBGMFileName=")" + music +
                                                    R"(" DelayTime="0" TotalBeat="4")",
                                                Beats({0}))
                                       : ""));
}

// The player needs three animations, for idle, run and jump, so 2 is the nearest count that fails.
// Without the controller the entity keeps its name and the rest of its parts, which leaves that
// one finding.
std::string Player(int animations, bool controller) {
    return Object(
        "PLAYER",
        std::string(kTransform) + Sprite(animations, "Player.png") + kBody + kBox +
            (controller ? R"(<Component Name="PlayerControllerID" MoveSpeed="150" JumpForce="3000"/>)" : ""));
}

// What to break in PauseMenu(), by entity name. A text that matches no entity changes nothing, so
// one case can use either field alone and the sound level uses neither.
struct PauseSet {
    std::string missing;
    // Only buttons are compared with this. "ResumeButton" would change nothing, because its right
    // id is already the 0 that is written as the wrong one.
    std::string wrongId;
};

// Builds the entity with "PauseID" and the eleven entities it looks up by name, four panels and
// seven buttons. Leaving one out gives a finding under the name of the absent entity, not under
// "Pause".
std::string PauseMenu(const PauseSet& set) {
    std::string xml = Object("Pause", std::string(kTransform) + R"(<Component Name="PauseID"/>)");
    // Panels need no box and no "ButtonID", so they are built apart from the buttons.
    for (const char* panel : {"howToPlayScreen", "PauseMenu", "quitGame", "rectangleUI"}) {
        if (set.missing != panel) {
            xml += Object(panel, std::string(kTransform) + Sprite(1));
        }
    }
    // The order is the rule: a button's place in this array is the buttonID the checker expects
    // for its name. "YesButton" is at index 3, hence the expected text "acts on buttonID 3".
    // Moving an entry breaks the sound level.
    const char* buttons[] = {"ResumeButton", "QuitButton", "HowToPlayButton", "YesButton",
                             "NoButton",     "BackButton", "OptionsButton"};
    // The 7 is the length of the array above and has to change with it.
    for (int id = 0; id < 7; ++id) {
        // Skipping keeps the ids of the later buttons. With "NoButton" (4) left out, "BackButton"
        // is still written as 5, so the gap is the only finding.
        if (set.missing == buttons[id]) {
            continue;
        }
        // For "YesButton" this writes 0 in place of 3, an id that exists but belongs to another
        // button.
        const int written = set.wrongId == buttons[id] ? 0 : id;
        // Two animations, because a button shows a normal and a hover look; with one, each button
        // would add a finding of its own.
        xml += Object(buttons[id], std::string(kTransform) + Sprite(2) + kBox +
                                       R"(<Component Name="ButtonID" buttonID=")" + std::to_string(written) +
                                       R"(" visibility="0"/>)");
    }
    return xml;
}

// The names the fixtures may use. A new fixture with another picture or sound must add it here, or
// its case gets a second finding. The effect's name is deliberately absent from the music, since
// one case plays it as music.
ResourceLists Lists() {
    ResourceLists lists;
    lists.textures = {"Ground_Floor.png", "Player.png", "Cat.png", "Bullet.png"};
    lists.music = {"01.Base_Loop_96bpm.ogg", "05.Section2_Loop_96bpm.ogg"};
    lists.effects = {"placeholder_JUMP.ogg"};
    // The lists are filled by hand and not read from files, so the flags that say they are there
    // are set by hand as well.
    lists.haveTextures = lists.haveMusic = lists.haveEffects = true;
    return lists;
}

// No findings give an empty string, so comparing the result with "" tests for a sound level and
// prints each finding when the test fails.
std::string Describe(const std::vector<LevelFinding>& findings) {
    std::ostringstream text;
    for (const LevelFinding& finding : findings) {
        text << finding.entity << ": " << finding.text << "\n";
    }
    return text.str();
}

struct BrokenLevel {
    // Becomes the test's name through test::ParamName. GoogleTest requires the names within one
    // suite to differ, so labels must too.
    const char* label;
    std::string xml;
    // Compared as a whole. It is the entity reported, which need not be in the XML: a level
    // without a camera is reported under "CAMERA". An unnamed entity is known by its number in
    // document order, nested ones included: after CAMERA and Sign, the nested one is "(entity 3)".
    // Faults of the whole file use "(file)".
    std::string entity;
    // Only searched for within the finding, so the rest of the wording may change without breaking
    // the case.
    std::string textPart;
};

// Each XML must have one fault and no side effects: Lantern() names a listed texture and carries a
// box so that only the light under test can be wrong. A new check in the level checker may
// therefore show up here as a second finding in old cases.
const std::vector<BrokenLevel>& BrokenLevels() {
    // The beat limits follow from eight bars: TotalBeat 4 gives 4 * 8 = 32 slots, numbered 0 to
    // 31, so 32 and -1 are the nearest beats outside. TotalBeat 300000000 would give 2400000000,
    // above the int limit of 2147483647. A TotalBeat that is absent is reported like a written 0.
    static const std::vector<BrokenLevel> cases = {
        {"misspelt key",
         Camera() + Object("Ground", R"(<Component Name="TransformID" PosXX="3" PosY="0"/>)" + Sprite(1) +
                                         kBody + kBox),
         "Ground", "\"TransformID\" has no key \"PosXX\""},
        {"value that is no number",
         Camera() +
             Object("Ground",
                    std::string(kTransform) + Sprite(1) + kBody +
                        R"(<Component Name="AABBColliderID" width="wide" height="16" ghost="false"/>)"),
         "Ground", "cannot read width=\"wide\""},
        {"misspelt key of a child",
         Camera() +
             Object("Ground",
                    std::string(kTransform) +
                        R"(<Component Name="SpriteID" TextureName="Ground_Floor.png" StartAnimation="0">)"
                        R"(<Animation Name="Still" StartFrame="0" EndFrme="0"/></Component>)" +
                        kBody + kBox),
         "Ground", "child <Animation Name=\"Still\"> has no key \"EndFrme\""},
        {"unknown component",
         Camera() +
             Object("Sign", std::string(kTransform) + R"(<Component Name="SpritID" TextureName="x"/>)"),
         "Sign", "unknown component \"SpritID\""},
        {"the transform's own misspelling",
         Camera() + Object("Sign", std::string(kTransform) + R"(<Component Name="TransfromID" PosX="0"/>)"),
         "Sign", "unknown component \"TransfromID\""},
        {"component without a name",
         Camera() + Ground() + Object("Sign", std::string(kTransform) + "<Component/>"), "Sign",
         "without \"Name\" is ignored"},
        {"second component of a class",
         Camera() + Object("Ground", std::string(kTransform) + Sprite(1) + kBody + kBox + kBox), "Ground",
         "a second \"AABBColliderID\""},
        {"no transform", Camera() + Ground() + Object("Sign", Sprite(1)), "Sign", "no \"TransformID\""},
        {"nested entity without a name",
         Camera() + R"(<Object Name="Sign">)" + kTransform + R"(<Object>)" + Sprite(1) + "</Object></Object>",
         "(entity 3)", "no \"TransformID\""},
        {"no camera", Ground(), "CAMERA", "no \"CAMERA\" entity"},
        {"camera without camera component",
         Object("CAMERA", std::string(kTransform) +
                              R"(<Component Name="AudioID" filename="01.Base_Loop_96bpm.ogg"/>)") +
             Ground(),
         "CAMERA", "\"CAMERA\" without \"CameraID\""},
        {"camera without music and obstacles",
         Object("CAMERA", std::string(kTransform) + R"(<Component Name="CameraID"/>)") +
             Lantern(3, Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="4")", Beats({0, 4}))),
         "CAMERA", "no beat clock"},
        {"texture not listed",
         Camera() + Object("Ground", std::string(kTransform) + Sprite(1, "Nope.png") + kBody + kBox),
         "Ground", "texture \"Nope.png\" is not in the texture list"},
        {"start animation past the list",
         Camera() +
             Object("Ground",
                    std::string(kTransform) +
                        R"(<Component Name="SpriteID" TextureName="Ground_Floor.png" StartAnimation="2">)" +
                        Animations(2) + "</Component>" + kBody + kBox),
         "Ground", "StartAnimation 2 but the sprite has 2 animations"},
        {"animation running backwards",
         Camera() +
             Object("Ground",
                    std::string(kTransform) +
                        R"(<Component Name="SpriteID" TextureName="Ground_Floor.png" StartAnimation="0">)"
                        R"(<Animation Name="Back" StartFrame="5" EndFrame="2"/></Component>)" +
                        kBody + kBox),
         "Ground", "runs from frame 5 to 2"},
        {"sound in no list", Camera("missing.ogg") + Ground(), "CAMERA", "\"missing.ogg\" is in neither"},
        {"camera plays an effect", Camera("placeholder_JUMP.ogg") + Ground(), "CAMERA",
         "not in the music list"},
        {"lantern without lights", Camera() + Object("Lantern", std::string(kTransform) + Sprite(3) + kBox),
         "Lantern", "\"Lantern\" without \"AlternatingLightsID\""},
        {"dance floor without lights",
         Camera() + Object("DanceFloorTile", std::string(kTransform) + Sprite(3) + kBox), "DanceFloorTile",
         "without \"AlternatingLightsID\""},
        {"lights with too few animations",
         Camera() + Lantern(2, Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="4")", Beats({0, 4}))),
         "Lantern", "shows 3 light states but the sprite has 2"},
        {"pattern that swaps off and safe, one animation",
         Camera() + Lantern(1, Hazard("AlternatingLightsID", R"(Type="0" TotalBeat="4")", Beats({0, 4}))),
         "Lantern", "shows 2 light states but the sprite has 1"},
        {"light starting on the safe picture in its deadly state",
         Camera() + Lantern(3, Hazard("AlternatingLightsID",
                                      R"(Type="1" TotalBeat="4" InitialLightState="2")", Beats({0, 4}))),
         "Lantern", "StartAnimation 0 shows another light state than InitialLightState 2"},
        {"no such pattern",
         Camera() + Lantern(3, Hazard("AlternatingLightsID", R"(Type="3" TotalBeat="4")", Beats({0, 4}))),
         "Lantern", "Type 3 is no pattern"},
        {"button with one look",
         Camera() + Ground() +
             Object("Start", std::string(kTransform) + Sprite(1) + kBox +
                                 R"(<Component Name="ButtonID" buttonID="1"/>)"),
         "Start", "\"ButtonID\" shows 2 animations (normal and hover) but the sprite has 1"},
        {"lights not named for the player",
         Camera() +
             Object("Lamp", std::string(kTransform) + Sprite(3) + kBox +
                                Hazard("AlternatingLightsID", R"(Type="2" TotalBeat="4")", Beats({0, 4}))),
         "Lamp", "only when named \"Lantern\" or \"DanceFloorTile\""},
        {"total beat zero",
         Camera() + Lantern(3, Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="0")", Beats({0}))),
         "Lantern", "has TotalBeat 0"},
        {"total beat absent", Camera() + Lantern(3, Hazard("AlternatingLightsID", R"(Type="1")", Beats({0}))),
         "Lantern", "has TotalBeat 0"},
        // Eight bars of it would overflow an int.
        {"total beat out of range",
         Camera() +
             Lantern(3, Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="300000000")", Beats({0}))),
         "Lantern",
         "line 2: \"AlternatingLightsID\" TotalBeat 300000000 is out of range (0 to 1000); it keeps 0"},
        // Every number of a component's table, with the line the game names at load.
        {"section out of range",
         Camera() + Lantern(3, Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="4" Section="5000")",
                                      Beats({0}))),
         "Lantern", "line 2: \"AlternatingLightsID\" Section 5000 is out of range (0 to 1000); it keeps 0"},
        {"colour past its end",
         Camera() + Object("Sparks", std::string(kTransform) + R"(<Component Name="EmitterID" alpha="2"/>)"),
         "Sparks", "\"EmitterID\" alpha 2 is out of range (0 to 1); it is set to 1"},
        {"beat past an int",
         Camera() + Lantern(3, Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="4")",
                                      Beats({0, 4}) + R"(<Beat Name="Beat" Beat="99999999999"/>)")),
         "Lantern", "beat 99999999999 is outside the loop's slots 0..31"},
        {"no beats", Camera() + Lantern(3, Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="4")", "")),
         "Lantern", "has no beats"},
        {"beat past the loop",
         Camera() + Lantern(3, Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="4")", Beats({0, 32}))),
         "Lantern", "beat 32 is outside the loop's slots 0..31"},
        {"negative beat",
         Camera() + Lantern(3, Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="4")", Beats({-1, 4}))),
         "Lantern", "beat -1 is outside"},
        {"cat without bullet template", Camera() + Cat("Bullet.png", Beats({0, 8})), "Bullet", "cannot fire"},
        {"cat's bullet picture not listed", Camera() + Bullet() + Cat("Shot.png", Beats({0, 8})), "Cat",
         "BulletPicName \"Shot.png\" is not in the texture list"},
        {"cat without bullet picture", Camera() + Bullet() + Cat("", Beats({0, 8})), "Cat",
         "has no BulletPicName"},
        {"bullet template without bullet component",
         Camera() + Object("Bullet", std::string(kTransform) + Sprite(1, "Bullet.png") + kBody + kBox),
         "Bullet", "\"Bullet\" without \"BulletID\""},
        {"pingu with one waypoint", Camera() + Bullet() + Pingu(1, Beats({0, 4, 8, 12, 16})), "PINGU",
         "needs two waypoints (its patrol bounds), has 1"},
        {"pingu with four beats", Camera() + Bullet() + Pingu(2, Beats({0, 4, 8, 12})), "PINGU",
         "needs five beats (the fifth fires), has 4"},
        {"pingu without bullet template", Camera() + Pingu(2, Beats({0, 4, 8, 12, 16})), "Bullet",
         "cannot fire"},
        {"transition trigger without transition", Camera() + Transition("TransitionSave", "", false),
         "TransitionSave", "\"TransitionSave\" without \"TransitionMusicID\""},
        {"transition to unlisted music", Camera() + Transition("TransitionSave", "06.Nope.ogg"),
         "TransitionSave", "NewBGMFileName \"06.Nope.ogg\" is not in the music list"},
        {"transition not named for the player",
         Camera() + Transition("Trigger", "05.Section2_Loop_96bpm.ogg"), "Trigger",
         "only when it is named \"TransitionSave\""},
        {"platform without body", Camera() + Platform("MovingPlatform", false, 2), "MovingPlatform",
         "\"MovingPlatform\" without \"RigidBodyID\""},
        {"platform without waypoints", Camera() + Platform("MovingPlatform", true, 0), "MovingPlatform",
         "has no waypoints"},
        {"platform not named for the player", Camera() + Platform("Lift", true, 2), "Lift",
         "only when it is named \"MovingPlatform\""},
        {"one-way without box", Camera() + Object("OneWay", std::string(kTransform) + Sprite(1) + kBody),
         "OneWay", "\"OneWay\" without \"AABBColliderID\""},
        {"ground without box", Camera() + Object("Ground", std::string(kTransform) + Sprite(1) + kBody),
         "Ground", "\"Ground\" without \"AABBColliderID\""},
        {"player without controller", Camera() + Ground() + Player(3, false), "PLAYER",
         "\"PLAYER\" without \"PlayerControllerID\""},
        {"player with too few animations", Camera() + Ground() + Player(2, true), "PLAYER",
         "shows 3 animations (idle, run and jump) but the sprite has 2"},
        {"controller on another entity",
         Camera() + Ground() +
             Object("Hero", std::string(kTransform) + Sprite(3, "Player.png") + kBody + kBox +
                                R"(<Component Name="PlayerControllerID"/>)"),
         "PLAYER", "without a \"PLAYER\" entity"},
        {"pause menu without a button", Camera() + Ground() + PauseMenu({"NoButton", ""}), "NoButton",
         "\"PauseID\" needs an entity named \"NoButton\""},
        {"pause menu panel missing", Camera() + Ground() + PauseMenu({"quitGame", ""}), "quitGame",
         "needs an entity named \"quitGame\""},
        {"pause button with the wrong id", Camera() + Ground() + PauseMenu({"", "YesButton"}), "YesButton",
         "acts on buttonID 3 for it, the file gives 0"},
        {"not XML", "<Object Name=\"CAMERA\"><Component", "(file)", "cannot read the XML"},
        {"no entities", "<!-- nothing -->", "(file)", "no entities"},
    };
    // The table lives until the program ends, so the reference stays valid for its callers.
    return cases;
}

class BrokenLevelTest : public testing::TestWithParam<BrokenLevel> {};

TEST_P(BrokenLevelTest, GivesItsOneFindingOnItsEntity) {
    const BrokenLevel& c = GetParam();
    // A default role asks for no menus but does ask for a camera, which is why the fixtures start
    // with Camera() unless the camera itself is the fault.
    const std::vector<LevelFinding> findings = CheckLevelText(c.xml, LevelRole{}, Lists());
    // Must stop the test on failure, since the next lines read findings[0]. A count above one
    // usually means the fixture broke a second rule; the printed findings tell which.
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].entity, c.entity);
    EXPECT_NE(findings[0].text.find(c.textPart), std::string::npos) << findings[0].text;
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenLevelTest, testing::ValuesIn(BrokenLevels()),
                         [](const auto& param) { return test::ParamName(param.param.label); });

// The broken fixtures are these sound levels with one thing changed.
TEST(LevelCheckerTest, SoundLevelsGiveNoFindings) {
    // The second level puts the limits on their valid side: beat 31 of slots 0 to 31, a pingu with
    // just two waypoints and five beats, and all pause entities. Its lanterns show that the
    // animations needed depend on the pattern and the first state: Type 1 starting in state 1 is
    // content with two, while Type 1 without InitialLightState needs three.
    const std::string sound[] = {
        Camera() + Ground(),
        Camera() + Ground() + Player(3, true) + Bullet() + Cat("Bullet.png", Beats({0, 8, 16, 24})) +
            Pingu(2, Beats({0, 4, 8, 12, 16})) + Platform("MovingPlatform", true, 2) +
            Lantern(3, Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="4" Hazardous="yes")",
                              Beats({0, 4, 31}))) +
            Lantern(2, Hazard("AlternatingLightsID", R"(Type="0" TotalBeat="4" InitialLightState="0")",
                              Beats({0}))) +
            Lantern(
                2,
                Hazard("AlternatingLightsID", R"(Type="1" TotalBeat="4" InitialLightState="1")", Beats({0})),
                1) +
            Transition("TransitionSave", "05.Section2_Loop_96bpm.ogg") + PauseMenu({"", ""}),
    };
    for (const std::string& xml : sound) {
        EXPECT_EQ(Describe(CheckLevelText(xml, LevelRole{}, Lists())), "");
    }
    // Archetype files are lists of entities to stamp: no camera needed there.
    LevelRole archetypes;
    // Lifts the need for a camera only through the role; the entities themselves are still
    // checked.
    archetypes.archetypes = true;
    EXPECT_EQ(Describe(CheckLevelText(Ground() + Bullet(), archetypes, Lists())), "");
    // The same ground under the default role gives one finding again, so the silence above comes
    // from the role and not from the entities.
    EXPECT_EQ(CheckLevelText(Ground(), LevelRole{}, Lists()).size(), 1u);
}

// The role is found from the path alone, and a leading "./" makes no difference. Playable and
// pauseMenu are separate: the end screen has a pause menu but is not a level to play.
TEST(LevelCheckerTest, FilesAreKnownByTheirPlaceInTheGame) {
    EXPECT_TRUE(RoleForPath("Resources/Archetype/Archetype.xml").archetypes);
    const LevelRole city = RoleForPath("./Resources/Levels/TOLVEN - City.xml");
    EXPECT_TRUE(city.playable);
    EXPECT_TRUE(city.pauseMenu);
    EXPECT_EQ(city.tempo, 96);
    EXPECT_EQ(RoleForPath("Resources/Levels/TOLVEN-Gold.xml").tempo, 118);
    EXPECT_TRUE(RoleForPath("Resources/Levels/EndScreen.xml").pauseMenu);
    EXPECT_FALSE(RoleForPath("Resources/Levels/EndScreen.xml").playable);
    EXPECT_TRUE(RoleForPath("Resources/Levels/MainMenu.xml").mainMenu);
    EXPECT_TRUE(RoleForPath("Resources/Levels/LevelSelection.xml").levelSelection);
    // A file the game does not know still gets a usable role: no special demands and a tempo of
    // 120.
    const LevelRole other = RoleForPath("Resources/Levels/New.xml");
    EXPECT_FALSE(other.playable || other.archetypes || other.pauseMenu);
    EXPECT_EQ(other.tempo, 120);
}

TEST(LevelCheckerTest, PrintsOneLinePerFindingWithFileAndEntityAndFailsOnAny) {
    // Two faults in one file, an entity without transform and no camera, to show that a file can
    // give several lines.
    const std::string broken = test::WriteTempFile("broken.xml", Ground() + Object("Sign", Sprite(1)));
    const std::string sound = test::WriteTempFile("sound.xml", Camera() + Ground());
    std::ostringstream out;
    // The result is a status and not a count: three findings still give 1. The file that cannot be
    // read is last here, and the findings of the earlier one are printed all the same.
    EXPECT_EQ(CheckLevelFiles({sound, broken, test::TempDir() + "/missing.xml"}, out), 1);
    // The whole output is compared, so it also fixes the order: files as passed in, and within a
    // file the entity's finding before the missing camera. The sound file gives no line, and no
    // summary follows when there are findings.
    EXPECT_EQ(out.str(),
              broken + ": Sign: no \"TransformID\": its components have no position\n" + broken +
                  ": CAMERA: no \"CAMERA\" entity: the level is not drawn and has no beat clock\n" +
                  test::TempDir() +
                  "/missing.xml: (file): cannot read the file: missing (No such file or directory)\n");
    std::ostringstream clean;
    // Only a run without findings prints the summary line, with the number of files.
    EXPECT_EQ(CheckLevelFiles({sound}, clean), 0);
    EXPECT_EQ(clean.str(), "Checked 1 file: no findings\n");
}

// --check decodes every file the lists name, as the game's start-up would: one that does not
// decode is named with its list and entry, and the good ones give nothing.
TEST(LevelCheckerTest, DecodesEveryFileOfTheTextureAndSoundLists) {
    // Only the file entries are filled, each a name in the list and the path to decode. Each list
    // starts with a good file, so a checker that reported everything would fail as well.
    ResourceLists lists;
    lists.textureFiles = {{"Bullet.png", "Resources/Images/Bullet.png"},
                          {"Huge.png", "tests/data/bad/image_huge_dimensions.png"},
                          {"Gone.png", test::TempDir() + "/gone.png"}};
    lists.musicFiles = {{"01.Base_Loop_96bpm.ogg", "Resources/Audio/01.Base_Loop_96bpm.ogg"},
                        {"sound_unknown_length.ogg", "tests/data/bad/sound_unknown_length.ogg"}};
    lists.effectFiles = {{"MenuSFX_Select.wav", "Resources/Audio/MenuSFX_Select.wav"},
                         {"sound_truncated.wav", "tests/data/bad/sound_truncated.wav"}};
    // What decoding prints to stderr is taken away and dropped, to keep expected failures out of
    // the test's output; the findings alone are compared.
    testing::internal::CaptureStderr();
    const auto findings = CheckListedFiles(lists);
    testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    // Each finding comes paired with the path of the list it belongs to, and its entity is the
    // entry's name in that list, not the file's path.
    for (const auto& [list, finding] : findings) {
        lines.push_back(list + ": " + finding.entity + ": " + finding.text);
    }
    // The order is part of the expectation: textures, music, effects, and within a list the order
    // of its entries. The reasons are compared in full, so a change in a decoder's wording shows
    // here too.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "Resources/Images/TextureList.xml: Huge.png: cannot decode "
                  "\"tests/data/bad/image_huge_dimensions.png\": "
                  "100000 x 1 pixels is larger than the largest texture (16384 pixels a side)",
                  "Resources/Images/TextureList.xml: Gone.png: cannot decode \"" + test::TempDir() +
                      "/gone.png\": cannot read the file: missing (No such file or directory)",
                  "Resources/Audio/AudioList.xml: sound_unknown_length.ogg: cannot decode "
                  "\"tests/data/bad/sound_unknown_length.ogg\": no samples",
                  "Resources/Audio/SFXList.xml: sound_truncated.wav: cannot decode "
                  "\"tests/data/bad/sound_truncated.wav\": Error in WAV file. No 'data' chunk marker."}));
    // The shipped lists read from the repository root name only files that decode.
    std::ostringstream report;
    // Reads the lists by relative paths, so the working directory must be the repository root.
    const ResourceLists shipped = LoadResourceLists(report);
    EXPECT_EQ(report.str(), "");
    // Lower bounds and not exact counts, so that adding a picture or a sound needs no change here.
    EXPECT_GT(shipped.textureFiles.size(), 10u);
    EXPECT_GT(shipped.musicFiles.size(), 10u);
    EXPECT_FALSE(shipped.effectFiles.empty());
}

TEST(ShippedLevelsTest, EveryLevelAndArchetypeFileHasNoFindings) {
    std::vector<std::string> files;
    for (const char* folder : {"Resources/Levels", "Resources/Archetype"}) {
        // With an error code, a folder that cannot be opened gives an empty loop and no exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() == ".xml") {
                files.push_back(entry.path().string());
            }
        }
    }
    // Guards against passing on nothing: from another directory the list would be empty and there
    // would be no level to find fault with. The order of a directory listing is unspecified, so
    // the known level is searched for and not expected first.
    ASSERT_NE(std::find(files.begin(), files.end(), "Resources/Levels/TOLVEN - City.xml"), files.end())
        << "run from the repository root";
    std::ostringstream out;
    const int status = CheckLevelFiles(files, out);
    EXPECT_EQ(status, 0) << out.str();
}

} // namespace
