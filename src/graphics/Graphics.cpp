// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Graphics.h"

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/DebugDrawList.h"
#include "graphics/DebugShape.h"
#include "graphics/EntityNames.h"
#include "graphics/GlLoader.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteBatch.h"
#include "graphics/TextureManager.h"
#include "platform/Cursor.h"
#include "platform/FatalError.h"
#include "platform/WindowsSystem.h"

#include <SDL_video.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

namespace {

// The full-screen quad as two triangles of (x, y, u, v).
constexpr float kScreenQuad[24] = {
    -1.0f, 1.0f, 0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f,
    -1.0f, 1.0f, 0.0f, 1.0f, 1.0f,  -1.0f, 1.0f, 0.0f, 1.0f, 1.0f,  1.0f, 1.0f,
};

// The animation step the renderer gives visible sprites, on top of the entity manager's.
constexpr float kOnScreenStep = 0.016f;

// The unit quad's corners, in the order the frustum test takes them.
constexpr Vector3 kQuadCorners[4] = {
    {-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}};

// The window's context is current but older than 3.3: nothing of the renderer can run on it.
[[noreturn]] void GlLoadFailed() {
    // The debugger output of the original is standard error here; the lines keep their old words.
    std::cerr << "GLEW INIT FAILED" << std::endl;
    ShowFatalError("Glew Init Failed!");
    std::exit(-1);
}

// The menu screens draw text; the three playable levels and level files outside the table are
// scenes that may be drawn small.
bool IsMenuLevel(int number) {
    return number != level::kCity && number != level::kCarnival && number != level::kGold &&
           FindLevelInfo(number) != nullptr;
}

int Scaled(int size, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
}

} // namespace

Graphics::Graphics()
    : textures(std::make_unique<TextureManager>()), shaders(std::make_unique<ShaderTable>()),
      debugDrawList(std::make_unique<DebugDrawList>()), spriteBatch(std::make_unique<SpriteBatch>()) {
    instance = this;
    AddWindowListener(this);
    EntityHooks hooks;
    // Unlisted textures are reported once per level load.
    hooks.levelParsing = [this]() { textures->ForgetReports(); };
    // A loaded or copied entity's sprite gets its shader, texture and buffers.
    hooks.entityReady = [this](Entity& entity) {
        if (Sprite* sprite = entity.GetComponent<Sprite>()) {
            SetUpSprite(*sprite);
        }
    };
    // The level's "CAMERA" entity becomes the view and the editor's camera.
    hooks.levelLoaded = [this]() {
        // A level starts unpaused, whatever message the menu that left the last one sent.
        menuShown = false;
        Entity* cameraEntity =
            EntityManager::instance ? EntityManager::instance->FindByName(entity_name::kCamera) : nullptr;
        SetCamera(cameraEntity ? cameraEntity->GetComponent<CameraComponent>() : nullptr);
        if (editor) {
            editor->SetCameraEntity(cameraEntity);
        }
    };
    EntityManager::SetHooks(this, std::move(hooks));
    if (editorFactory) {
        editor = editorFactory();
    }
}

Graphics::~Graphics() {
    RemoveWindowListener(this);
    EntityManager::RemoveHooks(this);
    std::cout << "ENDING GRAPHICSMANAGER" << std::endl;
    if (GlLoaded()) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &framebufferTexture);
        glDeleteRenderbuffers(1, &depthStencilBuffer);
        glDeleteBuffers(1, &screenVertexBuffer);
        glDeleteVertexArrays(1, &screenVertexArray);
    }
    sprites.clear();
    spriteBatch.reset();
    textures.reset();
    shaders.reset();
    editor.reset();
    if (debugDrawList) {
        debugDrawList->shapes.clear();
    }
    debugDrawList.reset();
    if (instance == this) {
        instance = nullptr;
    }
}

void Graphics::SetUpSprite(Sprite& sprite) {
    sprite.shader = shaders->Get(sprite.shaderName);
    textures->CheckListed(sprite.owner ? sprite.owner->name : std::string(), sprite.textureName);
    sprite.SetTexture(textures->Get(sprite.textureName));
    sprite.SetupBuffers();
}

void Graphics::Initialize() {
    const int version = LoadGl();
    if (version == 0) {
        // No context is current at all: a tool or test running the systems without a window.
        // The game never gets here without one (the window reports its own failure first), so
        // this runs on without drawing instead of ending the process.
        std::cerr << "Graphics: no OpenGL context; running without drawing" << std::endl;
        return;
    }
    if (version < 33) {
        GlLoadFailed();
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    glViewport(0, 0, width, height);
    // Drawing straight into the window must give the off-screen buffer's depth test.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    windowDepthBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &windowDepthBits);
    while (glGetError() != GL_NO_ERROR) {
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    CreateScreenQuad();
    CreateFramebuffer();

    textures->LoadTextureList(deferTextureUploads);
    shaders->LoadShader("defaultShader", "Resources/Shaders/default.vs", "Resources/Shaders/default.frag");
    shaders->LoadShader("debugShader", "Resources/Shaders/Debug.vs", "Resources/Shaders/Debug.frag");
    shaders->LoadShader("screenShader", "Resources/Shaders/screen.vs", "Resources/Shaders/screen.frag");
    shaders->LoadShader("batchShader", "Resources/Shaders/batch.vs", "Resources/Shaders/batch.frag");
    spriteBatch->Initialize(shaders->Get("batchShader"), shaders->Get("defaultShader"));

    for (Sprite* sprite : sprites) {
        SetUpSprite(*sprite);
    }

    CameraComponent* found = nullptr;
    if (EntityManager::instance) {
        if (Entity* entity = EntityManager::instance->FindByName(entity_name::kCamera)) {
            found = entity->GetComponent<CameraComponent>();
        }
    }
    SetCamera(found);
    if (camera) {
        camera->UpdateProjection();
    }

    debugDrawList->shader = shaders->Get("debugShader");
    debugDrawList->InitAll();
    if (editor) {
        editor->Initialize();
        editor->SetDisplaySize(width, height);
    }
    initialized = true;
}

void Graphics::CreateScreenQuad() {
    glGenVertexArrays(1, &screenVertexArray);
    glGenBuffers(1, &screenVertexBuffer);
    glBindVertexArray(screenVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, screenVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kScreenQuad), kScreenQuad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
}

void Graphics::CreateFramebuffer() {
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &framebufferTexture);
    glGenRenderbuffers(1, &depthStencilBuffer);
    SizeFramebuffer(width, height);
}

void Graphics::SizeFramebuffer(int bufferWidth, int bufferHeight) {
    framebufferWidth = bufferWidth;
    framebufferHeight = bufferHeight;
    framebufferWindowWidth = width;
    framebufferWindowHeight = height;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindTexture(GL_TEXTURE_2D, framebufferTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, bufferWidth, bufferHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // Copied pixel for pixel, or each texel to exactly two by two pixels, the nearest texel is
    // what linear filtering gives too (or a sharper copy of it) at half the cost on a software
    // renderer; other scales are filtered.
    const bool whole = (bufferWidth == width && bufferHeight == height) ||
                       (bufferWidth * 2 == width && bufferHeight * 2 == height);
    const GLint filter = whole ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, framebufferTexture, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, bufferWidth, bufferHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencilBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::cout << "ERROR::FRAMEBUFFER:: Framebuffer is not complete!" << std::endl;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Graphics::SetCamera(CameraComponent* newCamera) {
    camera = newCamera;
    if (camera) {
        missingCameraReported = false;
    }
}

void Graphics::ReportMissingCamera() {
    if (missingCameraReported) {
        return;
    }
    missingCameraReported = true;
    const bool hasEntity =
        EntityManager::instance && EntityManager::instance->FindByName(entity_name::kCamera);
    std::cerr << (hasEntity ? "Graphics: the \"CAMERA\" entity has no CameraComponent"
                            : "Graphics: the level has no \"CAMERA\" entity")
              << "; the scene is not drawn until a level with a camera is loaded" << std::endl;
}

void Graphics::SendMessage(Message& message) {
    // The editor announces every change of its state; the overlays follow it.
    if (message.id == MSG_EDITOR) {
        editorOn = static_cast<MessageEditorOn&>(message).on;
        return;
    }
    if (message.id != MSG_PAUSE) {
        return;
    }
    const auto& pause = static_cast<MessagePause&>(message);
    menuShown = pause.PausesGame();
    if (pause.PausesGame()) {
        cursorShown = true;
        ShowCursorLoop();
    } else {
        cursorShown = false;
        HideCursorLoop();
    }
}

void Graphics::SetRenderScale(RenderScale scale) {
    if (scale != renderScale) {
        governor.Reset();
    }
    renderScale = scale;
}

float Graphics::SceneScale() const {
    if (menuShown || (LevelManager::instance && IsMenuLevel(LevelManager::instance->levelNumber))) {
        return 1.0f;
    }
    return renderScale == RenderScale::Auto ? governor.Scale() : FixedRenderScale(renderScale);
}

void Graphics::MeasureFrame() {
    const int64_t now = NowNanoseconds();
    if (lastFrameStart != 0) {
        frameInterval = SecondsBetween(lastFrameStart, now);
        // The engine's figure is the frame before this one, as the interval is.
        const Engine* engine = Engine::instance;
        const float work = engine ? SecondsBetween(0, engine->frameWorkNanoseconds) : 0.0f;
        if (renderScale == RenderScale::Auto) {
            governor.AddFrame(frameInterval, work);
        }
    }
    lastFrameStart = now;
}

void Graphics::FollowPacing() {
    const bool wanted = Engine::instance && Engine::instance->GetFramePacing() == FramePacing::PowerSaving;
    if (vsyncApplied && wanted == vsyncWanted) {
        return;
    }
    vsyncApplied = true;
    vsyncWanted = wanted;
    vsyncOn = false;
    if (!WindowsSystem::instance) {
        return;
    }
    // Where the driver cannot sync (it refuses the interval) the limiter alone paces the frames.
    vsyncOn = wanted && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsyncOn) {
        SDL_GL_SetSwapInterval(0);
    }
}

void Graphics::Update(float dt) {
    MeasureFrame();
    if (initialized) {
        FollowPacing();
    }
    if (editorOn && editor) {
        editor->Frame(dt);
    }
    spritesDrawn = 0;
    CullAndStep();
    if (editorOn) {
        const int64_t start = NowNanoseconds();
        RenderFrame();
        drawTime = static_cast<float>(NowNanoseconds() - start) / 1000000000.0f;
    } else {
        RenderFrame();
    }
}

void Graphics::CullAndStep() {
    if (!camera) {
        ReportMissingCamera();
        return;
    }
    const Frustum frustum = camera->BuildFrustum();
    // Index loop: a sprite's update may register another sprite (or take one off: a gap).
    const std::vector<Sprite*>& list = sprites.Items();
    for (size_t i = 0; i < list.size(); ++i) {
        Sprite* sprite = list[i];
        if (!sprite) {
            continue;
        }
        Entity* entity = sprite->owner;
        if (!entity || entity->dead || !sprite->visible) {
            continue;
        }
        Transform* transform = entity->FindTransform();
        if (!transform) {
            sprite->onScreen = false;
            continue;
        }
        const Matrix4& world = transform->matrix;
        const FrustumResult where = frustum.ClassifyQuad(
            world.TransformPoint(kQuadCorners[0]), world.TransformPoint(kQuadCorners[1]),
            world.TransformPoint(kQuadCorners[2]), world.TransformPoint(kQuadCorners[3]));
        if (where == Outside) {
            sprite->onScreen = false;
        } else {
            sprite->onScreen = true;
            sprite->Update(kOnScreenStep);
        }
    }
}

bool Graphics::UsesSceneCopy() const {
    return keepSceneCopy || captureFrames || windowDepthBits < 24 || SceneScale() < 1.0f;
}

void Graphics::RenderFrame() {
    if (!initialized) {
        return;
    }
    if (framesPresented > 0 && textures->HasPending()) {
        textures->UploadPending();
    }
    drawScale = SceneScale();
    const bool sceneCopy = UsesSceneCopy();
    BeginScene(sceneCopy);
    DrawSprites();
    if (sceneCopy) {
        CopySceneToWindow();
    }
    DrawOverlays();
    Present();
    ++framesPresented;
}

void Graphics::BeginScene(bool sceneCopy) {
    // The camera's projection does not change with the scale: the same view, in fewer pixels.
    const int sceneWidth = Scaled(width, drawScale);
    const int sceneHeight = Scaled(height, drawScale);
    // Sized again for a new window size too: the copy's filtering depends on it.
    if (sceneCopy && (framebufferWidth != sceneWidth || framebufferHeight != sceneHeight ||
                      framebufferWindowWidth != width || framebufferWindowHeight != height)) {
        SizeFramebuffer(sceneWidth, sceneHeight);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneCopy ? framebuffer : 0);
    if (sceneCopy) {
        glViewport(0, 0, sceneWidth, sceneHeight);
    } else {
        glViewport(0, 0, width, height);
    }
    // The scene's one clear; the copy to the window covers every pixel, so that needs none.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
}

void Graphics::DrawSprites() {
    if (!camera) {
        return;
    }
    // No sorting: overlap is the depth test on each sprite's z, then list order.
    spriteBatch->Begin();
    for (Sprite* sprite : sprites) {
        if (!sprite->owner || sprite->owner->dead || !sprite->visible || !sprite->onScreen) {
            continue;
        }
        ++spritesDrawn;
        // A sprite without a transform or buffers has nothing to draw.
        if (!sprite->owner->transform || !sprite->setUp) {
            continue;
        }
        spriteBatch->Add(*sprite);
    }
    spriteBatch->Draw(camera->view, camera->projection);
}

void Graphics::CopySceneToWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The quad stretches the buffer over the whole window; the overlays keep this viewport.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // The copy writes alpha 1 over every pixel: blending would only read the window for nothing.
    glDisable(GL_BLEND);
    glUseProgram(shaders->Get("screenShader")->program);
    glBindVertexArray(screenVertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, framebufferTexture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glEnable(GL_BLEND);
}

void Graphics::DrawOverlays() {
    // Overlays go straight to the window, over the scene and without depth testing.
    glDisable(GL_DEPTH_TEST);
    if (editorOn && camera) {
        for (DebugShape* shape : debugDrawList->shapes) {
            shape->Draw(camera->view, camera->projection);
        }
    }
    // The GUI also shows over a level without a camera, so such a level can still be left.
    if (editorOn && editor) {
        editor->Render();
    }
}

void Graphics::Present() {
    if (captureFrames) {
        lastFrame = ReadPixels(0, 0, width, height);
    }
    if (WindowsSystem::instance) {
        WindowsSystem::instance->SwapBuffers();
        ReportFirstFrame();
    }
}

void Graphics::ReportFirstFrame() {
    // The start-up benchmark times exec to the first presented frame: it passes the write end
    // of a pipe in BRISKA_FIRST_FRAME_FD and reads one byte from it.
    static bool reported = false;
    if (reported) {
        return;
    }
    reported = true;
    const char* fdText = std::getenv("BRISKA_FIRST_FRAME_FD");
    if (!fdText) {
        return;
    }
    const int fd = std::atoi(fdText);
    if (fd > 2) {
        glFinish();
        const char byte = 1;
        if (::write(fd, &byte, 1) == 1) {
            ::close(fd);
        }
    }
}

void Graphics::OnKey(int virtualKey, bool down) {
    if (editor) {
        editor->SetKeyDown(virtualKey, down);
    }
}

void Graphics::OnCharacter(uint16_t character) {
    if (editor) {
        editor->OnCharacter(character);
    }
}

void Graphics::Resize(int newWidth, int newHeight) {
    // Before GL is loaded the size is only stored; Initialize sets the viewport from it.
    if (GlLoaded()) {
        glViewport(0, 0, newWidth, newHeight);
    }
    width = newWidth;
    height = newHeight;
    if (editor) {
        editor->SetDisplaySize(newWidth, newHeight);
    }
    // The off-screen buffer takes the new size before the next frame that uses it.
    if (camera) {
        camera->SetAspect(width, height);
        camera->UpdateProjection();
    }
}
