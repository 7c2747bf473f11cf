// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's GUI drawn on a real OpenGL context: pixels read back, and the scene's GL state
// checked before and after the GUI pass.
#include "editor/BeatTimeline.h"
#include "editor/Editor.h"
#include "entities/EntityManager.h"
#include "graphics/FrameCapture.h"
#include "hazards/AlternatingLights.h"
#include "support/GlTestContext.h"
#include "support/TestSupport.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

// Runs the editor's GUI on a 960 by 540 context and judges it by the pixels and GL state it leaves
// behind. EditorGlTest owns the context, the editor and a handful of GL objects that play the
// scene; DrawFrames runs the editor and ReadPixels fetches the result. The two state tests call
// Clear, then SetSceneState, then take a GlState snapshot to compare after the GUI pass; Clear has
// to come first because it changes the viewport and scissor test itself. The other two probe
// single pixels, at positions worked out from the window size or reported by the widgets as they
// are drawn.
constexpr int kWidth = 960;
constexpr int kHeight = 540;

// Every piece of GL state the GUI pass changes and the scene relies on.
struct GlState {
    GLint program = 0;
    GLint activeTexture = 0;
    GLint texture0 = 0;
    GLint texture1 = 0;
    GLint arrayBuffer = 0;
    GLint elementBuffer = 0;
    GLint vertexArray = 0;
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLint blendEquationRgb = 0, blendEquationAlpha = 0;
    std::array<GLint, 4> viewport{};
    std::array<GLint, 4> scissorBox{};
    GLboolean blend = 0, cullFace = 0, depthTest = 0, scissorTest = 0;

    static GlState Read() {
        GlState s;
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture0);
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture1);
        // Texture bindings belong to the active unit, so reading units 0 and 1 means switching to
        // them. Without this line the read would leave unit 1 active and so alter the state it
        // reports.
        glActiveTexture(static_cast<GLenum>(s.activeTexture));
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
        // This binding is stored in the bound vertex array, so it describes the array read on the
        // next line.
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &s.elementBuffer);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEquationRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.blendEquationAlpha);
        glGetIntegerv(GL_VIEWPORT, s.viewport.data());
        glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox.data());
        s.blend = glIsEnabled(GL_BLEND);
        s.cullFace = glIsEnabled(GL_CULL_FACE);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        return s;
    }

    // The flags at the end are cast to int because a GLboolean is a character type and would be
    // streamed as a raw byte. After SetSceneState they read 1110: blend, cull face and depth test
    // on, scissor test off.
    std::string Describe() const {
        std::ostringstream out;
        out << "program " << program << " active " << activeTexture << " tex0 " << texture0 << " tex1 "
            << texture1 << " array " << arrayBuffer << " element " << elementBuffer << " vao " << vertexArray
            << " blend " << blendSrcRgb << "/" << blendDstRgb << "/" << blendSrcAlpha << "/" << blendDstAlpha
            << " eq " << blendEquationRgb << "/" << blendEquationAlpha << " viewport " << viewport[0] << ","
            << viewport[1] << "," << viewport[2] << "," << viewport[3] << " scissor " << scissorBox[0] << ","
            << scissorBox[1] << "," << scissorBox[2] << "," << scissorBox[3] << " enabled " << int(blend)
            << int(cullFace) << int(depthTest) << int(scissorTest);
        return out.str();
    }
    // Compares member by member. A field added above must also be filled in Read, or it keeps its
    // default on both sides and checks nothing.
    bool operator==(const GlState&) const = default;
};

GLuint MakeProgram() {
    const char* vertex = "#version 330\nin vec2 p;\nvoid main() { gl_Position = vec4(p, 0, 1); }\n";
    const char* fragment = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1); }\n";
    const GLuint program = glCreateProgram();
    for (auto [kind, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Deleting an attached shader only marks it; it goes when the program that holds it is
        // deleted.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

class EditorGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        BRISKA_REQUIRE_DISPLAY(gl.Ok(), "no OpenGL context: " << gl.Error());
        editor = std::make_unique<Editor>();
        editor->archetypeFile = test::WriteTempFile("Archetype.xml", "<Object Name=\"Lamp\" ID=\"-1\"/>\n");
        editor->settingsFile = test::TempDir() + "/settings.ini";
        testing::internal::CaptureStdout();
        editor->Initialize();
        // 16 is the control character of Ctrl+P ('P' - 'A' + 1). It toggles the editor: on here,
        // off again when the layout test sends it a second time.
        editor->OnCharacter(16);
        testing::internal::GetCapturedStdout();
        // The same size as the context, so a GUI coordinate is also a pixel coordinate in the
        // image read back.
        editor->SetDisplaySize(kWidth, kHeight);
    }
    void TearDown() override {
        // Destroyed while the context is still alive, since `gl` is a member and outlasts
        // TearDown.
        editor.reset();
        // In tests that never call SetSceneState these names are still 0, which the glDelete calls
        // ignore.
        for (GLuint name : scene.textures) {
            glDeleteTextures(1, &name);
        }
        glDeleteBuffers(2, scene.buffers);
        glDeleteVertexArrays(1, &scene.vertexArray);
        glDeleteProgram(scene.program);
    }

    // The scene renderer's state, with values the GUI pass sets differently.
    void SetSceneState() {
        scene.program = MakeProgram();
        glUseProgram(scene.program);
        glGenTextures(2, scene.textures);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene.textures[0]);
        // Unit 1 stays active from here on, so a pass that returns with unit 0 active is noticed.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, scene.textures[1]);
        glGenVertexArrays(1, &scene.vertexArray);
        // Must be bound before the element buffer, whose binding is recorded in the vertex array.
        glBindVertexArray(scene.vertexArray);
        glGenBuffers(2, scene.buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.buffers[0]);
        glBindBuffer(GL_ARRAY_BUFFER, scene.buffers[1]);
        glEnable(GL_BLEND);
        // Four different factors, and two different equations below, so a restore that swaps
        // source with destination or colour with alpha cannot pass.
        glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_SRC_COLOR, GL_DST_ALPHA);
        glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MAX);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        // The test is off while its box is set to unusual values, so the switch and the box are
        // checked independently.
        glDisable(GL_SCISSOR_TEST);
        glViewport(3, 4, 500, 400);
        glScissor(7, 8, 90, 80);
    }

    void DrawFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // Nothing is cleared between passes here, so translucent parts can blend over their
            // own earlier frames. Checks on them therefore take a range rather than an exact
            // shade.
            editor->Frame(0.01666f);
            editor->Render();
        }
    }

    FrameImage Clear() {
        glViewport(0, 0, kWidth, kHeight);
        // glClear obeys the scissor box; left enabled, it would clear just that rectangle.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return ReadPixels(0, 0, kWidth, kHeight);
    }

    // Members are destroyed in reverse order, so the context outlives the editor, and so do the
    // manager's entities that the editor's selection points to.
    test::GlTestContext gl{kWidth, kHeight};
    EntityManager manager;
    std::unique_ptr<Editor> editor;
    struct {
        GLuint program = 0;
        GLuint textures[2] = {};
        GLuint buffers[2] = {};
        GLuint vertexArray = 0;
    } scene;
};

::testing::AssertionResult Near(const uint8_t* pixel, int r, int g, int b) {
    // Up to 3 steps off per channel passes: an expected 236 accepts 233 to 239.
    if (std::abs(pixel[0] - r) <= 3 && std::abs(pixel[1] - g) <= 3 && std::abs(pixel[2] - b) <= 3) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << int(pixel[0]) << ", " << int(pixel[1]) << ", " << int(pixel[2]) << "), expected ("
           << r << ", " << g << ", " << b << ")";
}

TEST_F(EditorGlTest, TheGuiPassLeavesTheScenesStateAsItWas) {
    Clear();
    SetSceneState();
    const GlState before = GlState::Read();
    DrawFrames(3);
    const GlState after = GlState::Read();
    EXPECT_EQ(after, before) << "before: " << before.Describe() << "\nafter:  " << after.Describe();
    // GL holds an error until it is queried, so this can also catch one raised while setting up or
    // reading the state.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // It did draw: the menu bar is on the window.
    glBindVertexArray(0);
    const FrameImage frame = ReadPixels(0, 0, kWidth, kHeight);
    // Row 0 is the top. Row 5 lies above the scene's viewport, which ends 404 pixels from the
    // bottom, so colour here also shows that the pass set a viewport of its own.
    EXPECT_FALSE(Near(frame.At(kWidth / 2, 5), 0, 0, 0));
}

TEST_F(EditorGlTest, AZeroSizedDisplayDrawsNothingAndTouchesNoState) {
    const FrameImage empty = Clear();
    SetSceneState();
    const GlState before = GlState::Read();
    // One side at a time is zero as well as both, so a check of width or height alone is not
    // enough.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{kWidth, 0}, std::pair{0, kHeight}}) {
        editor->SetDisplaySize(w, h);
        DrawFrames(2);
        EXPECT_EQ(GlState::Read(), before) << w << " x " << h;
    }
    glBindVertexArray(0);
    // An exact comparison of the whole image with the cleared one: a single changed byte fails.
    EXPECT_EQ(ReadPixels(0, 0, kWidth, kHeight).rgba, empty.rgba);
}

// A translucent grey: the three channels alike and clearly above the black behind it.
::testing::AssertionResult TranslucentGrey(const uint8_t* pixel) {
    if (pixel[0] == pixel[1] && pixel[1] == pixel[2] && pixel[0] > 20 && pixel[0] < 200) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << int(pixel[0]) << ", " << int(pixel[1]) << ", "
                                         << int(pixel[2]) << ") is no translucent grey";
}

TEST_F(EditorGlTest, DrawsTheMenuBarAndTheWindowsWhereTheyBelong) {
    Clear();
    DrawFrames(3);
    const FrameImage frame = ReadPixels(0, 0, kWidth, kHeight);
    // The menu bar across the top, right of the three menu titles, one grey all along.
    EXPECT_TRUE(TranslucentGrey(frame.At(kWidth / 2, 8)));
    // The line above has shown the bar to be grey, so its red value serves for all three channels.
    EXPECT_TRUE(Near(frame.At(kWidth - 20, 8), frame.At(kWidth / 2, 8)[0], frame.At(kWidth / 2, 8)[0],
                     frame.At(kWidth / 2, 8)[0]));
    EXPECT_TRUE(Near(frame.At(kWidth / 2, 30), 0, 0, 0)); // below it, the scene
    // The archetype list from (310, 19), W / 6 wide and 4 H / 5 high: its title bar in the
    // editor's opaque blue, past its title text, and its body in the window grey.
    const int right = 310 + kWidth / 6;
    // `right` is 310 + 160 = 470, so this probes x 440, 8 pixels below the window's top edge at
    // 19.
    EXPECT_TRUE(Near(frame.At(right - 30, 27), 25, 76, 140));
    EXPECT_TRUE(TranslucentGrey(frame.At(right - 20, 250)));
    // The list ends at 19 + 432 = 451: row 446 here is inside it, and row 456 further down is
    // outside.
    EXPECT_TRUE(TranslucentGrey(frame.At(320, 19 + 4 * kHeight / 5 - 5)));
    // Left of it, right of it and below it the scene shows through.
    EXPECT_TRUE(Near(frame.At(300, 250), 0, 0, 0));
    EXPECT_TRUE(Near(frame.At(right + 10, 250), 0, 0, 0));
    EXPECT_TRUE(Near(frame.At(right - 20, 19 + 4 * kHeight / 5 + 5), 0, 0, 0));
    // The performance window along the bottom left, 2 W / 6 wide, from 4 H / 5 down.
    const int top = kHeight - kHeight / 5;
    // `top` is 540 - 108 = 432 and the window is 320 wide, so this probes (290, 440) in its title
    // bar.
    EXPECT_TRUE(Near(frame.At(2 * kWidth / 6 - 30, top + 8), 25, 76, 140));
    EXPECT_TRUE(Near(frame.At(2 * kWidth / 6 + 10, kHeight - 10), 0, 0, 0));
    // x 250 is left of the archetype list, so row 427 has neither window over it.
    EXPECT_TRUE(Near(frame.At(250, top - 5), 0, 0, 0));

    // Switched off, the editor draws nothing more.
    editor->OnCharacter(16);
    // Wipes the GUI pixels of the earlier frames, which would otherwise still be there to read.
    Clear();
    editor->Render();
    EXPECT_TRUE(Near(ReadPixels(0, 0, kWidth, kHeight).At(kWidth / 2, 8), 0, 0, 0));
}

// The beat timeline's slots as drawn: a beat in its colour, the warning in the right half of the
// slot before it (near the bottom), every other slot in its bar's colour.
TEST_F(EditorGlTest, TheBeatTimelineDrawsBeatsAndTheirWarnings) {
    manager.entities.push_back(std::make_unique<Entity>());
    Entity* lantern = manager.entities.back().get();
    lantern->name = "Lantern";
    auto lights = std::make_unique<AlternatingLights>();
    // Two slots to a bar, which sets the bar colours probed below.
    lights->TotalBeat = 2;
    lights->beats = {3, 10};
    lantern->AttachComponent(std::move(lights));
    editor->selectedEntity = lantern;
    Editor::beatTimelineOpen = true;
    std::map<std::string, InspectorWidget> slots;
    Editor::inspectorWidgetDrawn = [&slots](const InspectorWidget& widget) {
        if (widget.section == beat_timeline::kWindowTitle) {
            // Later frames overwrite earlier ones, so the map ends up with the rectangles of the
            // last frame that drew each slot.
            slots[widget.id] = widget;
        }
    };
    Clear();
    DrawFrames(3);
    // The hook is static and captures the local `slots` by reference, so it must be cleared before
    // the test returns. Both resets come ahead of the ASSERT, which can leave the test early.
    Editor::inspectorWidgetDrawn = nullptr;
    Editor::beatTimelineOpen = false;
    glBindVertexArray(0);
    const FrameImage frame = ReadPixels(0, 0, kWidth, kHeight);
    // Stops here with a readable message if no slots were drawn, where slots.at below would throw.
    ASSERT_TRUE(slots.count("slot 3") && slots.count("slot 10")) << slots.size() << " slots drawn";
    const auto at = [&](const std::string& slot, float across, float down) {
        const InspectorWidget& widget = slots.at(slot);
        // The fractions run from the slot's top left corner: for a slot from x 100 to 120, 0.75
        // across is x 115.
        return frame.At(static_cast<int>(widget.min.x + (widget.max.x - widget.min.x) * across),
                        static_cast<int>(widget.min.y + (widget.max.y - widget.min.y) * down));
    };
    EXPECT_TRUE(Near(at("slot 3", 0.5f, 0.5f), 236, 120, 40));
    EXPECT_TRUE(Near(at("slot 10", 0.5f, 0.5f), 236, 120, 40));
    // Slots 0 and 1 are the first bar, 2 and 3 the second, 4 and 5 the third: two greys in turn.
    EXPECT_TRUE(Near(at("slot 4", 0.5f, 0.5f), 48, 52, 64));
    EXPECT_TRUE(Near(at("slot 5", 0.5f, 0.5f), 48, 52, 64));
    // Slot 2 is in bar 2 / 2 = 1, an odd one, hence the lighter grey; slot 4 is in bar 2. Probed
    // at 0.3 of the height to stay clear of the warning at the bottom.
    EXPECT_TRUE(Near(at("slot 2", 0.5f, 0.3f), 64, 70, 86));
    // The warnings: the second half of slots 2 and 9, at the bottom; not their first half.
    EXPECT_TRUE(Near(at("slot 2", 0.75f, 0.85f), 250, 220, 60));
    EXPECT_TRUE(Near(at("slot 2", 0.25f, 0.85f), 64, 70, 86));
    EXPECT_TRUE(Near(at("slot 9", 0.75f, 0.85f), 250, 220, 60));
    // Slot 8 is two before the beat at 10, so a warning that began too early would show here.
    EXPECT_TRUE(Near(at("slot 8", 0.75f, 0.85f), 48, 52, 64));
}

} // namespace
