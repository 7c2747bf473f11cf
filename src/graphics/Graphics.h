// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/OrderedList.h"
#include "engine/System.h"
#include "graphics/EditorHooks.h"
#include "graphics/FrameCapture.h"
#include "graphics/RenderScale.h"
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
    // keepSceneCopy, when the window's depth buffer has fewer bits than the off-screen one's
    // 24, where the depth test could tell fewer sprites apart, and when the scene is scaled.
    bool UsesSceneCopy() const;
    // The scale this frame's scene is drawn at: the setting's, the governor's in Auto, 1 under
    // a menu.
    float SceneScale() const;

    // How large the scene is drawn before it is scaled up to the window (Full, the default, draws
    // it at the window's size). Below Full the scene goes through the off-screen buffer. Menus
    // (the menu levels, and a level while it is paused or lost) are always drawn at Full, so their
    // text stays sharp; the editor's GUI and outlines are drawn over the window at its own size.
    void SetRenderScale(RenderScale scale);
    RenderScale GetRenderScale() const { return renderScale; }
    // The share of the window's size the last frame's scene was drawn at (1 at Full).
    float DrawScale() const { return drawScale; }
    // Seconds between the starts of the last two frames the renderer drew (0 before the second).
    float FrameInterval() const { return frameInterval; }
    // Whether vertical sync is on: in power-saving pacing where the driver offers it.
    bool VsyncOn() const { return vsyncOn; }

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
    // The texture list's pixels are uploaded when a texture is first wanted and the rest after
    // the first presented frame, so the first frame waits only for its own (live play).
    bool deferTextureUploads = false;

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
    // Gives the off-screen colour texture and depth buffer this size.
    void SizeFramebuffer(int bufferWidth, int bufferHeight);
    // Times the frame for the governor and the editor, and follows the engine's pacing with vsync.
    void MeasureFrame();
    void FollowPacing();
    void CullAndStep();
    // The frame's steps, in order.
    void BeginScene(bool sceneCopy);
    void DrawSprites();
    void CopySceneToWindow();
    void DrawOverlays();
    void Present();
    void ReportFirstFrame();
    // The missing-camera line, once until a camera is set again.
    void ReportMissingCamera();

    bool missingCameraReported = false;
    bool initialized = false;
    RenderScale renderScale = RenderScale::Full;
    RenderScaleGovernor governor;
    float drawScale = 1.0f;
    float frameInterval = 0.0f;
    int64_t lastFrameStart = 0;
    // A menu covers the level (paused or lost): drawn at full size.
    bool menuShown = false;
    bool vsyncOn = false;
    bool vsyncApplied = false; // the swap interval was set for vsyncWanted
    bool vsyncWanted = false;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    int framebufferWindowWidth = 0; // the window's size when the buffer was sized
    int framebufferWindowHeight = 0;
    int framesPresented = 0;
};
