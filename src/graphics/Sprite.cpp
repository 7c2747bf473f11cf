// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Sprite.h"

#include "entities/Entity.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/GlLoader.h"
#include "graphics/Graphics.h"
#include "graphics/Shader.h"
#include "graphics/TextureManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <limits>

namespace {

constexpr uint32_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

} // namespace

Animation MakeNoAnimation() {
    Animation none;
    none.name = kNoAnimation;
    return none;
}

Sprite::Sprite() : Component(CT_SPRITE) {
    animations.push_back(MakeNoAnimation());
    currentAnimation = 0;
}

Sprite::~Sprite() {
    if (Graphics::instance) {
        Graphics::instance->sprites.Remove(this);
    }
    DeleteBuffers();
}

void Sprite::DeleteBuffers() {
    // Prototypes that never got buffers are destroyed after the GL context is gone: no GL call.
    if (!GlLoaded() || (indexBuffer == 0 && vertexBuffer == 0 && vertexArray == 0)) {
        return;
    }
    glDeleteBuffers(1, &indexBuffer);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
    indexBuffer = vertexBuffer = vertexArray = 0;
}

uint32_t Sprite::DrawnTexture() const {
    if (texture == 0 && TextureManager::instance) {
        return TextureManager::instance->WhiteTexture();
    }
    return texture;
}

uint32_t Sprite::Program() const {
    return shader ? shader->program : 0;
}

Animation* Sprite::CurrentAnimation() {
    if (currentAnimation < 0 || currentAnimation >= static_cast<int>(animations.size())) {
        return nullptr;
    }
    return &animations[currentAnimation];
}

int Sprite::ComputeTotalFrames() const {
    // Wide arithmetic: frame numbers come from level files, and any pair of ints must give a
    // width, not an overflow.
    long long total = 0;
    for (const Animation& a : animations) {
        total += static_cast<long long>(a.endFrame) - static_cast<long long>(a.startFrame) + 1;
    }
    // A strip is at least one frame wide, also for broken frame ranges.
    return static_cast<int>(std::clamp<long long>(total, 1, std::numeric_limits<int>::max()));
}

void Sprite::Initialize() {
    shaderName = "defaultShader";
    if (Graphics::instance) {
        // A second Initialize of the same sprite must not make it draw and animate twice.
        Graphics::instance->sprites.Add(this);
    }
    if (!animations.empty()) {
        int index = startAnimation;
        if (index < 0 || index >= static_cast<int>(animations.size())) {
            std::cerr << "Sprite: start animation " << startAnimation << " is not one of the "
                      << animations.size() << " animations; the first one plays" << std::endl;
            index = 0;
        }
        currentAnimation = index;
        animations[index].currentFrame = animations[index].startFrame;
        totalFrames = ComputeTotalFrames();
    } else {
        std::cout << "NO ANIMATIONS!" << std::endl;
        currentAnimation = -1;
    }
    timer = 0.0f;
    onScreen = false;
}

void Sprite::SetTexture(uint32_t newTexture) {
    // Texture 0 stands for every name that failed to load; taking one of those names would
    // rename the sprite's texture in the next saved level.
    if (newTexture != 0 && TextureManager::instance) {
        const std::string name = TextureManager::instance->NameOf(newTexture);
        if (!name.empty()) {
            textureName = name;
        }
    }
    texture = newTexture;
    // Every sprite samples unit 0; a program needs telling once.
    if (GlLoaded() && Program() != 0 && !shader->samplerSet) {
        glUseProgram(Program());
        glUniform1i(shader->tex, 0);
        shader->samplerSet = true;
    }
}

void Sprite::SetupBuffers() {
    totalFrames = ComputeTotalFrames();
    uvLeft = 0.0f;
    uvTop = 0.0f;
    uvRight = 1.0f / static_cast<float>(totalFrames);
    uvBottom = 1.0f;
    if (!GlLoaded()) {
        return;
    }
    // Set-up runs again for sprites that already have buffers (a clone, a reloaded level).
    DeleteBuffers();
    std::fill(std::begin(written), std::end(written), -1.0f);
    // The renderer draws plain sprites from its own buffer: the sprite's own buffers are made
    // by its first own Draw, so a level of thousands of sprites loads without them.
    setUp = true;
}

void Sprite::MakeBuffers() {
    if (vertexArray != 0) {
        return;
    }
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    WriteVertices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);
    const GLuint program = Program();
    const GLint position = program ? glGetAttribLocation(program, "position") : -1;
    const GLint texcoord = program ? glGetAttribLocation(program, "texcoord") : -1;
    if (position >= 0) {
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    }
    if (texcoord >= 0) {
        glEnableVertexAttribArray(texcoord);
        glVertexAttribPointer(texcoord, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<void*>(2 * sizeof(float)));
    }
    glBindVertexArray(0);
}

void Sprite::Texcoords(float& left, float& right, float& top, float& bottom) const {
    left = flipX ? uvRight : uvLeft;
    right = flipX ? uvLeft : uvRight;
    top = uvTop;
    bottom = uvBottom;
}

void Sprite::WriteVertices() {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    Texcoords(left, right, top, bottom);
    const float now[5] = {left, right, top, bottom, flipX ? 1.0f : 0.0f};
    if (std::equal(std::begin(now), std::end(now), std::begin(written))) {
        return;
    }
    std::copy(std::begin(now), std::end(now), std::begin(written));
    const float vertices[16] = {
        -0.5f, 0.5f,  left,  top,    // top left
        0.5f,  0.5f,  right, top,    // top right
        0.5f,  -0.5f, right, bottom, // bottom right
        -0.5f, -0.5f, left,  bottom, // bottom left
    };
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
}

void Sprite::Update(float dt) {
    // Tidy the animations the editor marked, keeping the current one where it survives.
    bool anyMarked = false;
    for (const Animation& a : animations) {
        anyMarked = anyMarked || a.markedForRemoval;
    }
    if (anyMarked) {
        Animation* current = CurrentAnimation();
        if (current && current->markedForRemoval) {
            currentAnimation = -1;
        }
        int newCurrent = -1;
        std::vector<Animation> kept;
        kept.reserve(animations.size());
        for (int i = 0; i < static_cast<int>(animations.size()); ++i) {
            if (animations[i].markedForRemoval) {
                continue;
            }
            if (i == currentAnimation) {
                newCurrent = static_cast<int>(kept.size());
            }
            kept.push_back(animations[i]);
        }
        animations = std::move(kept);
        currentAnimation = newCurrent;
    }
    if (animations.empty()) {
        animations.push_back(MakeNoAnimation());
        currentAnimation = 0;
    } else if (currentAnimation < 0 || currentAnimation >= static_cast<int>(animations.size())) {
        // Made current, so it plays from its start like any newly current animation.
        currentAnimation = 0;
        animations[0].currentFrame = animations[0].startFrame;
    }
    totalFrames = ComputeTotalFrames();

    timer += dt;
    Animation& current = animations[currentAnimation];
    if (timer > current.speed && current.name != kNoAnimation) {
        // The excess is dropped: animations run on whole steps, not on time.
        timer = 0.0f;
        const float total = static_cast<float>(totalFrames);
        uvLeft = static_cast<float>(current.currentFrame) / total;
        uvRight = (static_cast<float>(current.currentFrame) + 1.0f) / total;
        uvTop = 0.0f;
        uvBottom = 1.0f;
        if (current.currentFrame < current.endFrame) {
            ++current.currentFrame;
        } else if (current.looping) {
            current.currentFrame = current.startFrame;
        }
    }
}

void Sprite::Draw() {
    if (!owner || !owner->transform || !setUp) {
        return;
    }
    MakeBuffers();
    const GLint model = shader ? shader->model : -1;
    const GLint colour = shader ? shader->color : -1;
    WriteVertices();
    glUniformMatrix4fv(model, 1, GL_TRUE, owner->transform->matrix.m);
    glBindVertexArray(vertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, DrawnTexture());
    glUniform4fv(colour, 1, color);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
}

void Sprite::SelectAnimation(int index) {
    if (index < 0 || index >= static_cast<int>(animations.size())) {
        std::cerr << "Sprite: animation " << index << " does not exist on \"" << (owner ? owner->name : "")
                  << "\" (" << animations.size() << " animations)" << std::endl;
        return;
    }
    currentAnimation = index;
    Animation& selected = animations[index];
    selected.currentFrame = selected.startFrame;
    if (selected.name == kNoAnimation) {
        return;
    }
    // Its first frame shows at once; the timer's next step shows it again and plays on from
    // there. Four sprites that switch on one frame are drawn switching on that frame.
    totalFrames = ComputeTotalFrames();
    const float total = static_cast<float>(totalFrames);
    uvLeft = static_cast<float>(selected.startFrame) / total;
    uvRight = (static_cast<float>(selected.startFrame) + 1.0f) / total;
    uvTop = 0.0f;
    uvBottom = 1.0f;
}

void Sprite::AddAnimation() {
    Animation added;
    added.name = "ANIMATION " + std::to_string(animations.size());
    animations.push_back(added);
    totalFrames = ComputeTotalFrames();
}

void Sprite::MarkAnimationForRemoval(int index) {
    if (index >= 0 && index < static_cast<int>(animations.size())) {
        animations[index].markedForRemoval = true;
    }
}

std::unique_ptr<Component> Sprite::Deserialize(const tinyxml2::XMLElement* element) {
    auto sprite = std::make_unique<Sprite>();
    fields::Read(sprite->Fields(), *sprite, element);
    sprite->animations.clear();
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        Animation a;
        xml::QueryString(child, "Name", a.name);
        // Frames of a texture strip: the strip's arithmetic holds for any int; seconds a frame.
        constexpr xml::Range kFrame{INT_MIN, INT_MAX};
        xml::QueryInt(child, "StartFrame", a.startFrame, kFrame, "SpriteID");
        // A range without its end is one frame long.
        a.endFrame = a.startFrame;
        xml::QueryInt(child, "EndFrame", a.endFrame, kFrame, "SpriteID");
        xml::QueryReal(child, "AnimationSpeed", a.speed, fields::range::kSeconds, "SpriteID");
        xml::QueryBool(child, "Looping", a.looping);
        a.currentFrame = a.startFrame;
        sprite->animations.push_back(a);
    }
    if (sprite->animations.empty()) {
        sprite->animations.push_back(MakeNoAnimation());
    }
    sprite->currentAnimation = 0;
    sprite->totalFrames = sprite->ComputeTotalFrames();
    return sprite;
}

std::unique_ptr<Component> Sprite::Create() {
    return std::make_unique<Sprite>();
}

void Sprite::CopySpriteFrom(const Sprite& source) {
    type = source.type;
    owner = source.owner;
    dead = source.dead;
    std::copy(std::begin(source.color), std::end(source.color), std::begin(color));
    textureName = source.textureName;
    shaderName = source.shaderName;
    shader = source.shader;
    visible = source.visible;
    texture = source.texture;
    animations = source.animations;
    startAnimation = 0;
    timer = 0.0f;
    onScreen = false;
    flipX = false;
}

std::unique_ptr<Component> Sprite::Clone() {
    auto copy = std::make_unique<Sprite>();
    copy->CopySpriteFrom(*this);
    fields::Copy(Fields(), *this, *copy);
    copy->SetupBuffers();
    return copy;
}

void Sprite::Serialize(tinyxml2::XMLElement* element) {
    flipX = false;
    fields::Write(Fields(), *this, element);
    for (const Animation& a : animations) {
        if (a.name == kNoAnimation) {
            break;
        }
        tinyxml2::XMLElement* child = element->InsertNewChildElement("Animation");
        xml::SetString(child, "Name", a.name);
        xml::SetInt(child, "StartFrame", a.startFrame);
        xml::SetInt(child, "EndFrame", a.endFrame);
        xml::SetReal(child, "AnimationSpeed", a.speed);
        xml::SetBoolWord(child, "Looping", a.looping);
    }
}

void Sprite::FollowTexture(Component& component) {
    auto& sprite = static_cast<Sprite&>(component);
    if (TextureManager::instance) {
        sprite.SetTexture(TextureManager::instance->Get(sprite.textureName));
    }
}

fields::Table Sprite::Fields() const {
    static constexpr fields::Field kFields[] = {
        fields::Name("SpriteID"),
        fields::String<&Sprite::textureName>("TextureName", "Ground_Floor.png",
                                             {.label = "Sprite:\t",
                                              .id = "##textures",
                                              .widget = fields::Widget::TextureName,
                                              .changed = &FollowTexture}),
        // Chosen in the inspector by the animation's name, with the animations' own rows.
        fields::Hidden(fields::Int<&Sprite::startAnimation>("StartAnimation", 0, fields::range::kIndex)),
    };
    return kFields;
}
