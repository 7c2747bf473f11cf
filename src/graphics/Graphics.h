#pragma once

#include "engine/System.h"
#include "graphics/EditorHooks.h"
#include "graphics/FrameCapture.h"

#include <cstdint>
#include <memory>
#include <vector>

class CameraComponent;
class DebugDrawList;
class ShaderTable;
class Sprite;
class TextureManager;

// The renderer: culls and draws the sprites into the off-screen framebuffer, copies that to the
// window, draws the debug outlines over it while the editor is on, and presents the frame.
class Graphics : public System {
public:
    // Creates the owned tables; touches no OpenGL state (that waits for Initialize).
    Graphics();
    // Prints "ENDING GRAPHICSMANAGER" and releases everything it owns.
    ~Graphics() override;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The pause message shows the cursor while paused or unfocused and hides it otherwise; the
    // editor's on/off message switches the editor flag.
    void SendMessage(Message& message) override;
    // Culls the sprites, gives the visible ones their second animation step and draws the frame.
    void Update(float dt) override;
    std::string GetName() override { return "Graphics"; }
    // Loads GL, builds the shared GL objects, textures and shaders, sets up the sprites that
    // exist and finds the camera. Runs after every system before it has initialised.
    void Initialize() override;

    // The window's new client size in drawable pixels. The off-screen buffer keeps the size it
    // was made with: a smaller window shows the scene shrunk into its lower-left part.
    void Resize(int newWidth, int newHeight);
    // Scene pass, copy to the window, editor overlays, buffer swap.
    void RenderFrame();

    // The level's camera; null draws no scene (one line on standard error says so).
    void SetCamera(CameraComponent* newCamera);
    // The editor switches this (directly or by its on/off message); it gates the debug outlines
    // and the draw-time measurement, and stops the camera following.
    void SetEditorOn(bool on) { editorOn = on; }
    bool IsEditorOn() const { return editorOn; }
    // Whether the renderer exists and the editor is on; for components.
    static bool EditorOn() { return instance && instance->editorOn; }

    // Keeps a copy of every presented frame in lastFrame (tests and tools; costs a read-back).
    bool captureFrames = false;
    FrameImage lastFrame;

    float drawTime = 0.0f;
    std::vector<Sprite*> sprites;      // registration order, not owned
    CameraComponent* camera = nullptr; // not owned
    std::unique_ptr<TextureManager> textures;
    std::unique_ptr<ShaderTable> shaders;
    std::unique_ptr<DebugDrawList> debugDrawList;
    // The in-game editor, made by the factory when one is installed; null otherwise.
    std::unique_ptr<EditorHooks> editor;
    uint32_t framebuffer = 0;
    uint32_t framebufferTexture = 0;
    uint32_t depthStencilBuffer = 0;
    uint32_t screenVertexArray = 0;
    uint32_t screenVertexBuffer = 0;
    bool editorOn = false;
    int spritesDrawn = 0;
    bool cursorShown = false;
    int height = 0;
    int width = 0;

    static inline Graphics* instance = nullptr;
    // Installed by the composition root before the renderer is made; tests may leave it null.
    static inline EditorFactory editorFactory = nullptr;

private:
    void CreateScreenQuad();
    void CreateFramebuffer();
    void CullAndStep();
    // The missing-camera line, once until a camera is set again.
    void ReportMissingCamera();

    bool missingCameraReported = false;
    bool initialized = false;
};
