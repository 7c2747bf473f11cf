#include "graphics/Graphics.h"

#include "engine/Clock.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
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

#include <cstdlib>
#include <iostream>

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

[[noreturn]] void GlewFailed() {
    // The debugger output of the original is standard error here.
    std::cerr << "GLEW INIT FAILED" << std::endl;
    ShowFatalError("Glew Init Failed!");
    std::exit(-1);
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
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    if (glew == GLEW_ERROR_NO_GL_VERSION) {
        // No context is current at all: a tool or test running the systems without a window.
        // The game never gets here without one (the window reports its own failure first), so
        // this runs on without drawing instead of ending the process.
        std::cerr << "Graphics: no OpenGL context; running without drawing" << std::endl;
        return;
    }
    if (glew != GLEW_OK) {
        GlewFailed();
    }
    // GLEW asks for the extension string the old way, which a core context answers with an error.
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

    textures->LoadTextureList();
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
    SizeFramebuffer();
}

void Graphics::SizeFramebuffer() {
    framebufferWidth = width;
    framebufferHeight = height;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindTexture(GL_TEXTURE_2D, framebufferTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, framebufferTexture, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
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
    if (pause.PausesGame()) {
        cursorShown = true;
        ShowCursorLoop();
    } else {
        cursorShown = false;
        HideCursorLoop();
    }
}

void Graphics::Update(float dt) {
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
    return keepSceneCopy || captureFrames || windowDepthBits < 24;
}

void Graphics::RenderFrame() {
    if (!initialized) {
        return;
    }
    const bool sceneCopy = UsesSceneCopy();
    BeginScene(sceneCopy);
    DrawSprites();
    if (sceneCopy) {
        CopySceneToWindow();
    }
    DrawOverlays();
    Present();
}

void Graphics::BeginScene(bool sceneCopy) {
    if (sceneCopy && (framebufferWidth != width || framebufferHeight != height)) {
        SizeFramebuffer();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneCopy ? framebuffer : 0);
    glViewport(0, 0, width, height);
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
    glDisable(GL_DEPTH_TEST);
    glUseProgram(shaders->Get("screenShader")->program);
    glBindVertexArray(screenVertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, framebufferTexture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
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
