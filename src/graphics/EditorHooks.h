// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

class Entity;

// What the renderer needs of the in-game editor, and hands on to it from the window.
// The editor implements it; the renderer owns the one instance, made by the factory the
// composition root installs, so nothing below the editor includes it.
class EditorHooks {
public:
    virtual ~EditorHooks() = default;

    // Called once from the renderer's Initialize, after the shaders and textures are loaded.
    virtual void Initialize() = 0;
    // The editor's step, called by the renderer's Update before culling while the editor is on.
    virtual void Frame(float dt) = 0;
    // Finishes the GUI frame that Frame started and draws it over the window; called after the
    // scene and the debug outlines while the editor is on.
    virtual void Render() = 0;
    // The window's client size in pixels.
    virtual void SetDisplaySize(int width, int height) = 0;
    // Every character the window receives, as one UTF-16 unit (16 is Ctrl+P, the toggle).
    virtual void OnCharacter(uint16_t character) = 0;
    // Every key press and release, by virtual-key code.
    virtual void SetKeyDown(int virtualKey, bool down) = 0;
    // The level's "CAMERA" entity, or null, after every level load.
    virtual void SetCameraEntity(Entity* entity) = 0;
    virtual bool IsEnabled() const = 0;
};

using EditorFactory = std::unique_ptr<EditorHooks> (*)();
