// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

struct ImDrawData;
struct ImGuiIO;
struct ImGuiStyle;

// The GL objects the editor's GUI draws with.
struct GuiDeviceObjects {
    uint32_t fontTexture = 0;
    uint32_t shaderProgram = 0;
    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    int32_t textureLocation = 0;
    int32_t projectionLocation = 0;
    int32_t positionLocation = 0;
    int32_t uvLocation = 0;
    int32_t colorLocation = 0;
    uint32_t vertexBuffer = 0;
    uint32_t vertexArray = 0;
    uint32_t elementBuffer = 0;
};

// The editor's own glue around Dear ImGui: its GL 3.3 renderer and the input it is fed.
namespace gui {

// The GUI vertex: position, texture coordinate, colour as four normalised bytes.
inline constexpr int kVertexStride = 20;

// Fills the key map and the style, hands the clipboard to the desktop's, leaves the settings file
// to the editor and builds the font atlas' pixels (no GL needed).
void ConfigureContext(ImGuiIO& io, ImGuiStyle& style);
// The windows' saved places from the settings file; a missing or empty file is no settings.
void LoadSettings(const std::string& path);
// Writes the settings beside the file and renames them over it; false when that fails.
bool SaveSettings(const std::string& path);
// Fills the key map: GUI keys to Windows virtual-key codes. Escape stays unmapped, since it
// pauses the game.
void FillKeyMap(ImGuiIO& io);
// Square corners and the editor's colour table.
void ApplyStyle(ImGuiStyle& style);

// Builds the program, buffers, vertex array and font texture, leaving the bindings it found.
// Needs a current context with GL loaded.
void CreateDeviceObjects(GuiDeviceObjects& device, ImGuiIO& io);
void DestroyDeviceObjects(GuiDeviceObjects& device);
// Starts the GUI frame, then copies the mouse, its buttons and the modifier keys for the next.
void NewFrame(ImGuiIO& io);
// Draws the finished frame, saving and restoring every piece of GL state it changes. A display of
// zero width or height draws nothing and touches nothing.
void RenderDrawData(const GuiDeviceObjects& device, ImDrawData* drawData);

} // namespace gui
