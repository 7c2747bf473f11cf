#pragma once

#include "engine/OrderedList.h"
#include "engine/System.h"
#include "graphics/EditorHooks.h"
#include "graphics/FrameCapture.h"
#include "graphics/Sprite.h"
#include "platform/WindowListener.h"

#include <cstdint>
#include <memory>
#include <vector>

class CameraComponent;
class DebugDrawList;
class ShaderTable;
class SpriteBatch;
class TextureManager;

// The renderer: culls the sprites and draws them in batches, straight into the window or, while
// something reads the finished scene back, into an off-screen framebuffer copied to the window;
// then the debug outlines over it while the editor is on, and presents the frame.
class Graphics : public System, public WindowListener {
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

    // The window's new client size in drawable pixels. The scene fills the window at that size:
    // the off-screen buffer and the camera's aspect follow it.
    void Resize(int newWidth, int newHeight);
    // The window's announcements: a size change resizes; keys and characters go to the editor.
    void OnResize(int newWidth, int newHeight) override { Resize(newWidth, newHeight); }
    void OnKey(int virtualKey, bool down) override;
    void OnCharacter(uint16_t character) override;
    // Scene pass (into the window or the off-screen buffer, then copied), editor overlays,
    // capture, buffer swap.
    void RenderFrame();
    // Whether this frame goes through the off-screen buffer: for frame capture, for whatever set
    // keepSceneCopy, and when the window's depth buffer has fewer bits than the off-screen one's
    // 24, where the depth test could tell fewer sprites apart.
    bool UsesSceneCopy() const;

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
    // Keeps the finished scene in the off-screen buffer (framebufferTexture), for code that reads
    // it back; otherwise frames are drawn straight into the window.
    bool keepSceneCopy = false;

    float drawTime = 0.0f;
    OrderedList<Sprite, &Sprite::listSlot> sprites; // registration order, not owned
    CameraComponent* camera = nullptr;              // not owned
    std::unique_ptr<TextureManager> textures;
    std::unique_ptr<ShaderTable> shaders;
    std::unique_ptr<DebugDrawList> debugDrawList;
    // The in-game editor, made by the factory when one is installed; null otherwise.
    std::unique_ptr<EditorHooks> editor;
    std::unique_ptr<SpriteBatch> spriteBatch;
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
    int windowDepthBits = 0; // of the window's own depth buffer, read at Initialize

    static inline Graphics* instance = nullptr;
    // Installed by the composition root before the renderer is made; tests may leave it null.
    static inline EditorFactory editorFactory = nullptr;

private:
    // A loaded or copied sprite gets its shader, its texture (an unlisted name is reported) and
    // its buffers.
    void SetUpSprite(Sprite& sprite);
    void CreateScreenQuad();
    void CreateFramebuffer();
    // Gives the off-screen colour texture and depth buffer the current size.
    void SizeFramebuffer();
    void CullAndStep();
    // The frame's steps, in order.
    void BeginScene(bool sceneCopy);
    void DrawSprites();
    void CopySceneToWindow();
    void DrawOverlays();
    void Present();
    // The missing-camera line, once until a camera is set again.
    void ReportMissingCamera();

    bool missingCameraReported = false;
    bool initialized = false;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
};
