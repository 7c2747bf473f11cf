// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/GuiBackend.h"

#include "engine/FileCheck.h"
#include "graphics/GlLoader.h"
#include "platform/Desktop.h"
#include "platform/InputManager.h"
#include "platform/VirtualKeys.h"

#include <imgui.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>


namespace gui {

namespace {

// Turns GUI positions into clip space with ProjMtx, which RenderDrawData fills in for each call.
// CreateDeviceObjects looks up the uniform and the three inputs by these names, so a name changed
// here must change there too.
constexpr const char* kVertexSource = "#version 330\n"
                                      "uniform mat4 ProjMtx;\n"
                                      "in vec2 Position;\n"
                                      "in vec2 UV;\n"
                                      "in vec4 Color;\n"
                                      "out vec2 Frag_UV;\n"
                                      "out vec4 Frag_Color;\n"
                                      "void main()\n"
                                      "{\n"
                                      "\tFrag_UV = UV;\n"
                                      "\tFrag_Color = Color;\n"
                                      "\tgl_Position = ProjMtx * vec4(Position.xy,0,1);\n"
                                      "}\n";

// Multiplies the vertex colour by the texture. The font atlas is white with the glyph's shape in
// its alpha and has a white spot for plain shapes, so text, filled boxes and images share this one
// shader.
constexpr const char* kFragmentSource = "#version 330\n"
                                        "uniform sampler2D Texture;\n"
                                        "in vec2 Frag_UV;\n"
                                        "in vec4 Frag_Color;\n"
                                        "out vec4 Out_Color;\n"
                                        "void main()\n"
                                        "{\n"
                                        "\tOut_Color = Frag_Color * texture( Texture, Frag_UV.st);\n"
                                        "}\n";

// Two floats of position, two of texture coordinates and four colour bytes: 8 + 8 + 4. The stride
// sizes the uploads and spaces the attributes, so a library built with another vertex layout must
// stop the build here.
static_assert(sizeof(ImDrawVert) == kVertexStride, "the GUI vertex layout is 20 bytes");
// RenderDrawData passes GL_UNSIGNED_SHORT to the draw calls, which wider indices would break.
static_assert(sizeof(ImDrawIdx) == 2, "the GUI draws 16-bit indices");

// The text the GUI last asked for; it keeps the pointer until its next request.
std::string gClipboard;

// The text is stored first so that the returned pointer outlives this call. The parameter is the
// library's user data, which ConfigureContext sets to null.
const char* GetClipboard(void*) {
    gClipboard = GetClipboardText();
    return gClipboard.c_str();
}

// A null text is passed on as an empty one.
void SetClipboard(void*, const char* text) {
    SetClipboardText(text ? text : "");
}

// Each colour names its entry, so the table's order is free and an entry may be left out.
struct StyleColour {
    ImGuiCol entry;
    ImVec4 value;
};

// Must stay above kColours, which copies it: globals of one file are initialised in the order they
// are written.
const ImVec4 kBlue(0.1f, 0.3f, 0.55f, 1.0f);

// The editor's colours; the pop-up background keeps the library's default.
const StyleColour kColours[] = {
    {ImGuiCol_Text, {1.0f, 1.0f, 1.0f, 1.0f}},
    {ImGuiCol_TextDisabled, {1.0f, 1.0f, 1.0f, 0.58f}},
    {ImGuiCol_WindowBg, {0.2f, 0.2f, 0.2f, 0.7f}},
    {ImGuiCol_ChildBg, {0.5f, 0.5f, 0.5f, 0.1f}},
    {ImGuiCol_Border, {1.0f, 1.0f, 1.0f, 0.3f}},
    {ImGuiCol_BorderShadow, {0.0f, 0.0f, 0.0f, 0.0f}},
    {ImGuiCol_FrameBg, {0.5f, 0.5f, 0.5f, 0.5f}},
    {ImGuiCol_FrameBgHovered, {0.1f, 0.3f, 0.55f, 0.68f}},
    {ImGuiCol_FrameBgActive, kBlue},
    {ImGuiCol_TitleBg, kBlue},
    {ImGuiCol_TitleBgActive, kBlue},
    {ImGuiCol_TitleBgCollapsed, {0.1f, 0.3f, 0.55f, 0.4f}},
    {ImGuiCol_MenuBarBg, {0.5f, 0.5f, 0.5f, 0.57f}},
    {ImGuiCol_ScrollbarBg, {0.5f, 0.5f, 0.5f, 1.0f}},
    {ImGuiCol_ScrollbarGrab, {0.1f, 0.3f, 0.55f, 0.31f}},
    {ImGuiCol_ScrollbarGrabHovered, {0.1f, 0.3f, 0.55f, 0.78f}},
    {ImGuiCol_ScrollbarGrabActive, kBlue},
    {ImGuiCol_CheckMark, {0.1f, 0.3f, 0.55f, 0.8f}},
    {ImGuiCol_SliderGrab, {0.1f, 0.3f, 0.55f, 0.24f}},
    {ImGuiCol_SliderGrabActive, kBlue},
    {ImGuiCol_Button, {0.1f, 0.3f, 0.55f, 0.44f}},
    {ImGuiCol_ButtonHovered, {0.1f, 0.3f, 0.55f, 0.86f}},
    {ImGuiCol_ButtonActive, kBlue},
    {ImGuiCol_Header, {0.1f, 0.3f, 0.55f, 0.76f}},
    {ImGuiCol_HeaderHovered, {0.1f, 0.3f, 0.55f, 0.86f}},
    {ImGuiCol_HeaderActive, kBlue},
    {ImGuiCol_Separator, {1.0f, 1.0f, 1.0f, 0.32f}},
    {ImGuiCol_SeparatorHovered, {1.0f, 1.0f, 1.0f, 0.78f}},
    {ImGuiCol_SeparatorActive, {1.0f, 1.0f, 1.0f, 1.0f}},
    {ImGuiCol_ResizeGrip, {0.1f, 0.3f, 0.55f, 0.2f}},
    {ImGuiCol_ResizeGripHovered, {0.1f, 0.3f, 0.55f, 0.78f}},
    {ImGuiCol_ResizeGripActive, kBlue},
    {ImGuiCol_PlotLines, {1.0f, 1.0f, 1.0f, 0.63f}},
    {ImGuiCol_PlotLinesHovered, kBlue},
    {ImGuiCol_PlotHistogram, {1.0f, 1.0f, 1.0f, 0.63f}},
    {ImGuiCol_PlotHistogramHovered, kBlue},
    {ImGuiCol_TextSelectedBg, {0.1f, 0.3f, 0.55f, 0.43f}},
    {ImGuiCol_ModalWindowDimBg, {0.2f, 0.2f, 0.2f, 0.35f}},
};

// The virtual key serves as an index into the GUI's KeysDown array.
struct KeyMapping {
    ImGuiKey key;
    int virtualKey;
};

// The keys the library itself acts on: moving and deleting in text fields, and the letters for
// select all, copy, paste, cut, redo and undo. Escape and Space are not listed, so the library
// doesn't react to them as its own keys.
const KeyMapping kKeyMap[] = {
    {ImGuiKey_Tab, VK_TAB},
    {ImGuiKey_LeftArrow, VK_LEFT},
    {ImGuiKey_RightArrow, VK_RIGHT},
    {ImGuiKey_UpArrow, VK_UP},
    {ImGuiKey_DownArrow, VK_DOWN},
    {ImGuiKey_PageUp, VK_PRIOR},
    {ImGuiKey_PageDown, VK_NEXT},
    {ImGuiKey_Home, VK_HOME},
    {ImGuiKey_End, VK_END},
    {ImGuiKey_Delete, VK_DELETE},
    {ImGuiKey_Backspace, VK_BACK},
    {ImGuiKey_Enter, VK_RETURN},
    {ImGuiKey_A, 'A'},
    {ImGuiKey_C, 'C'},
    {ImGuiKey_V, 'V'},
    {ImGuiKey_X, 'X'},
    {ImGuiKey_Y, 'Y'},
    {ImGuiKey_Z, 'Z'},
};

// The null lengths tell GL that the source ends at its zero. The caller owns the returned shader,
// which is kept in the device and deleted by DestroyDeviceObjects.
GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

} // namespace

// A file that is missing or can't be opened reads as empty text and leaves the library's settings
// as they are.
void LoadSettings(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string settings = text.str();
    // The library reads an empty text as a C string and runs past its end; it gets none.
    if (!settings.empty()) {
        ImGui::LoadIniSettingsFromMemory(settings.data(), settings.size());
    }
}

// The text belongs to the library and is written out at once. The result is that of the write, so
// a caller can tell when the settings were not saved.
bool SaveSettings(const std::string& path) {
    size_t size = 0;
    const char* settings = ImGui::SaveIniSettingsToMemory(&size);
    // Renamed over the old file: a reader (another game running here) never sees half a file.
    return files::WriteAtomically(path, std::string_view(settings, size));
}

// Slots are set to -1 first because 0 is a valid index into KeysDown; the library takes a negative
// one as "no such key". After the second loop, the slot for ImGuiKey_A holds 'A', which is 65.
void FillKeyMap(ImGuiIO& io) {
    for (int& slot : io.KeyMap) {
        slot = -1;
    }
    for (const KeyMapping& mapping : kKeyMap) {
        io.KeyMap[mapping.key] = mapping.virtualKey;
    }
}

// Overwrites only the entries in kColours; the others keep what the style came with.
void ApplyStyle(ImGuiStyle& style) {
    style.WindowRounding = 0.0f;
    for (const StyleColour& colour : kColours) {
        style.Colors[colour.entry] = colour.value;
    }
}

// The part of the setup that makes no GL calls. It must run before the first NewFrame, which needs
// the key map and a built font atlas.
void ConfigureContext(ImGuiIO& io, ImGuiStyle& style) {
    // The editor reads and writes the settings file itself (LoadSettings, SaveSettings).
    io.IniFilename = nullptr;
    io.GetClipboardTextFn = GetClipboard;
    io.SetClipboardTextFn = SetClipboard;
    io.ClipboardUserData = nullptr;
    FillKeyMap(io);
    ApplyStyle(style);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Called for its effect, not its results: asking for the pixels builds the atlas.
    // CreateDeviceObjects asks again when it uploads them.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// Needs a current GL context with its functions loaded. It writes over the handles in device, so
// one that already holds objects must go through DestroyDeviceObjects first or they are lost. The
// texture, array buffer and vertex array bound before are put back at the end.
void CreateDeviceObjects(GuiDeviceObjects& device, ImGuiIO& io) {
    GLint lastTexture = 0;
    GLint lastArrayBuffer = 0;
    GLint lastVertexArray = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastArrayBuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVertexArray);

    device.shaderProgram = glCreateProgram();
    device.vertexShader = CompileShader(GL_VERTEX_SHADER, kVertexSource);
    device.fragmentShader = CompileShader(GL_FRAGMENT_SHADER, kFragmentSource);
    glAttachShader(device.shaderProgram, device.vertexShader);
    glAttachShader(device.shaderProgram, device.fragmentShader);
    glLinkProgram(device.shaderProgram);
    // Locations exist only once the program is linked, so the lookups come after it.
    device.textureLocation = glGetUniformLocation(device.shaderProgram, "Texture");
    device.projectionLocation = glGetUniformLocation(device.shaderProgram, "ProjMtx");
    device.positionLocation = glGetAttribLocation(device.shaderProgram, "Position");
    device.uvLocation = glGetAttribLocation(device.shaderProgram, "UV");
    device.colorLocation = glGetAttribLocation(device.shaderProgram, "Color");

    glGenBuffers(1, &device.vertexBuffer);
    glGenBuffers(1, &device.elementBuffer);
    glGenVertexArrays(1, &device.vertexArray);
    // Bound before the attributes are set: the vertex array records them, along with the buffer
    // bound at each glVertexAttribPointer call. RenderDrawData then only has to bind the array.
    glBindVertexArray(device.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, device.vertexBuffer);
    // A location the linker dropped is -1; enabling it would be an error.
    const struct {
        GLint location;
        GLint size;
        GLenum type;
        // For the colour, whose bytes 0 to 255 then reach the shader as 0.0 to 1.0.
        GLboolean normalised;
        size_t offset;
    } attributes[] = {
        {device.positionLocation, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, pos)},
        {device.uvLocation, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, uv)},
        {device.colorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(ImDrawVert, col)},
    };
    for (const auto& attribute : attributes) {
        if (attribute.location < 0) {
            continue;
        }
        glEnableVertexAttribArray(static_cast<GLuint>(attribute.location));
        glVertexAttribPointer(static_cast<GLuint>(attribute.location), attribute.size, attribute.type,
                              attribute.normalised, kVertexStride, reinterpret_cast<void*>(attribute.offset));
    }

    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The pixels stay the atlas's own and are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &device.fontTexture);
    glBindTexture(GL_TEXTURE_2D, device.fontTexture);
    // GL's default filter for shrinking expects mipmaps; with the single level uploaded below, the
    // texture would be incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A row of four-byte pixels is a multiple of four at any width, so no padding is read between
    // rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The handle travels as the library's pointer-sized texture ID, and RenderDrawData casts it
    // back for each draw command.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(device.fontTexture)));

    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(lastArrayBuffer));
    glBindVertexArray(static_cast<GLuint>(lastVertexArray));
}

// Handles that are zero are skipped, and device is emptied at the end, so a second call or one on
// a device never filled deletes nothing.
void DestroyDeviceObjects(GuiDeviceObjects& device) {
    // Without loaded GL functions the delete calls can't be made, so the handles are just
    // forgotten.
    if (!GlLoaded()) {
        device = {};
        return;
    }
    if (device.vertexArray) {
        glDeleteVertexArrays(1, &device.vertexArray);
    }
    if (device.vertexBuffer) {
        glDeleteBuffers(1, &device.vertexBuffer);
    }
    if (device.elementBuffer) {
        glDeleteBuffers(1, &device.elementBuffer);
    }
    if (device.shaderProgram) {
        glDeleteProgram(device.shaderProgram);
    }
    if (device.vertexShader) {
        glDeleteShader(device.vertexShader);
    }
    if (device.fragmentShader) {
        glDeleteShader(device.fragmentShader);
    }
    if (device.fontTexture) {
        glDeleteTextures(1, &device.fontTexture);
    }
    device = {};
}

// Starts the GUI's frame. Modifiers count from this frame on, while the mouse copied at the end
// reaches the library one frame later.
void NewFrame(ImGuiIO& io) {
    // The modifiers go in before the frame starts: this library checks at the frame's end that
    // they still match the merged flags it computed at its start.
    const ModifierKeys modifiers = CurrentModifierKeys();
    io.KeyCtrl = modifiers.control;
    io.KeyShift = modifiers.shift;
    io.KeyAlt = modifiers.alt;
    io.KeySuper = false;
    ImGui::NewFrame();
    // Copied after the frame starts: the GUI sees this input when the next frame starts, and
    // the editor's mouse tests compare the new position with the one the GUI used.
    if (InputManager* input = InputManager::instance) {
        // Without an input manager the last position and buttons stay. The library's order is
        // left, right, middle.
        io.MousePos = ImVec2(input->mouseX, input->mouseY);
        io.MouseDown[0] = input->mouseButtons[0];
        io.MouseDown[1] = input->mouseButtons[1];
        io.MouseDown[2] = input->mouseButtons[2];
    }
}

// Draws the finished GUI over whatever is in the framebuffer. The GL state is read first, then set
// for the GUI, and put back after the last draw so that other rendering finds it as it was.
void RenderDrawData(const GuiDeviceObjects& device, ImDrawData* drawData) {
    if (!drawData || !GlLoaded()) {
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    // From the GUI's units to pixels: a display of 1280 by 720 at scale 2 gives 2560 by 1440.
    const int framebufferWidth = static_cast<int>(io.DisplaySize.x * io.DisplayFramebufferScale.x);
    const int framebufferHeight = static_cast<int>(io.DisplaySize.y * io.DisplayFramebufferScale.y);
    // A minimised window can have no size; the projection below would divide by zero.
    if (framebufferWidth == 0 || framebufferHeight == 0) {
        return;
    }
    // Changes the draw data in place, so the same data must not be drawn twice when the scale
    // isn't 1. From here on the clip rectangles are in pixels, as glScissor needs.
    drawData->ScaleClipRects(io.DisplayFramebufferScale);

    GLint lastProgram = 0;
    GLint lastTexture = 0;
    GLint lastActiveTexture = 0;
    GLint lastArrayBuffer = 0;
    GLint lastElementBuffer = 0;
    GLint lastVertexArray = 0;
    GLint lastBlendSrcRgb = 0;
    GLint lastBlendDstRgb = 0;
    GLint lastBlendSrcAlpha = 0;
    GLint lastBlendDstAlpha = 0;
    GLint lastBlendEquationRgb = 0;
    GLint lastBlendEquationAlpha = 0;
    GLint lastViewport[4] = {};
    GLint lastScissorBox[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram);
    // Read before the switch to unit 0, or the caller's active unit would be lost.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &lastActiveTexture);
    // The texture bound on the unit the GUI draws with, which may not be the active one.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastArrayBuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVertexArray);
    // The element buffer belongs to the bound vertex array; it is read before that changes.
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &lastElementBuffer);
    glGetIntegerv(GL_BLEND_SRC_RGB, &lastBlendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &lastBlendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &lastBlendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &lastBlendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &lastBlendEquationRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &lastBlendEquationAlpha);
    glGetIntegerv(GL_VIEWPORT, lastViewport);
    glGetIntegerv(GL_SCISSOR_BOX, lastScissorBox);
    const GLboolean lastBlend = glIsEnabled(GL_BLEND);
    const GLboolean lastCullFace = glIsEnabled(GL_CULL_FACE);
    const GLboolean lastDepthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean lastScissorTest = glIsEnabled(GL_SCISSOR_TEST);

    // Blending lets the see-through windows show the scene. With depth testing off, what is drawn
    // later lies on top, and with culling off the winding of the triangles doesn't matter.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferWidth, framebufferHeight);

    const float w = io.DisplaySize.x;
    const float h = io.DisplaySize.y;
    // Stored column by column: x becomes 2x/w - 1 and y becomes 1 - 2y/h, which turns the GUI's
    // downward y into GL's upward one. At 800 by 600, (0, 0) goes to (-1, 1), (400, 300) to (0, 0)
    // and (800, 600) to (1, -1).
    const float projection[16] = {
        2.0f / w, 0.0f, 0.0f,  0.0f, 0.0f,  -2.0f / h, 0.0f, 0.0f,
        0.0f,     0.0f, -1.0f, 0.0f, -1.0f, 1.0f,      0.0f, 1.0f,
    };
    glUseProgram(device.shaderProgram);
    // The sampler reads texture unit 0, the one made active above.
    glUniform1i(device.textureLocation, 0);
    glUniformMatrix4fv(device.projectionLocation, 1, GL_FALSE, projection);
    glBindVertexArray(device.vertexArray);
    // The element buffer binding is the vertex array's; bound once it is current.
    glBindBuffer(GL_ARRAY_BUFFER, device.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, device.elementBuffer);

    // The lists are drawn in the order given, which is what puts one window over another.
    for (int n = 0; n < drawData->CmdListsCount; ++n) {
        const ImDrawList* list = drawData->CmdLists[n];
        // Each list replaces the whole contents of both buffers, so its indices count from its own
        // first vertex.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * kVertexStride,
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        // Counted in indices, not bytes, and started again for each list.
        size_t offset = 0;
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& command = list->CmdBuffer[c];
            if (command.UserCallback) {
                // The callback takes the place of this command's draw call.
                command.UserCallback(list, &command);
            } else {
                glBindTexture(GL_TEXTURE_2D,
                              static_cast<GLuint>(reinterpret_cast<intptr_t>(command.GetTexID())));
                // Clip rectangles count from the top and glScissor from the bottom. With a height
                // of 600, a rectangle from y 100 to 300 gives a scissor box starting at 300 and
                // 200 high.
                glScissor(static_cast<int>(command.ClipRect.x),
                          static_cast<int>(framebufferHeight - command.ClipRect.w),
                          static_cast<int>(command.ClipRect.z - command.ClipRect.x),
                          static_cast<int>(command.ClipRect.w - command.ClipRect.y));
                // With an element buffer bound, the last argument is a byte offset into it: index
                // 6 starts at byte 12.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), GL_UNSIGNED_SHORT,
                               reinterpret_cast<void*>(offset * sizeof(ImDrawIdx)));
            }
            // Commands follow each other in the index buffer: after counts of 6 and 12, the third
            // starts at 18.
            offset += command.ElemCount;
        }
    }

    glUseProgram(static_cast<GLuint>(lastProgram));
    // Must come before the active unit is put back: the saved texture was the one on unit 0.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    glActiveTexture(static_cast<GLenum>(lastActiveTexture));
    // Comes before the element buffer below, which would otherwise be bound into the GUI's own
    // vertex array.
    glBindVertexArray(static_cast<GLuint>(lastVertexArray));
    // Restored into the vertex array it belongs to; without one there is none to restore.
    if (lastVertexArray != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(lastElementBuffer));
    }
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(lastArrayBuffer));
    // The separate forms, since the state found may have had different settings for colour and
    // alpha.
    glBlendEquationSeparate(static_cast<GLenum>(lastBlendEquationRgb),
                            static_cast<GLenum>(lastBlendEquationAlpha));
    glBlendFuncSeparate(static_cast<GLenum>(lastBlendSrcRgb), static_cast<GLenum>(lastBlendDstRgb),
                        static_cast<GLenum>(lastBlendSrcAlpha), static_cast<GLenum>(lastBlendDstAlpha));
    // glIsEnabled gives a flag, but GL has no call that takes one, so each capability goes back
    // through enable or disable.
    const auto restore = [](GLenum capability, GLboolean enabled) {
        if (enabled) {
            glEnable(capability);
        } else {
            glDisable(capability);
        }
    };
    restore(GL_BLEND, lastBlend);
    restore(GL_CULL_FACE, lastCullFace);
    restore(GL_DEPTH_TEST, lastDepthTest);
    restore(GL_SCISSOR_TEST, lastScissorTest);
    glViewport(lastViewport[0], lastViewport[1], lastViewport[2], lastViewport[3]);
    glScissor(lastScissorBox[0], lastScissorBox[1], lastScissorBox[2], lastScissorBox[3]);
}

} // namespace gui
