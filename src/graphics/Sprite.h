// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"

#include <cstdint>
#include <string>
#include <vector>

struct Shader;

// A named range of frames of the sprite's strip.
struct Animation {
    std::string name;
    float speed = 0.0f; // seconds per frame
    int endFrame = 0;
    int startFrame = 0;
    int currentFrame = 0; // the frame shown next
    bool looping = false;
    bool markedForRemoval = false; // set by the editor, acted on by the next Update
};

// The placeholder animation of a sprite without animations; it never advances.
inline constexpr const char* kNoAnimation = "NOANIM";

// Makes an entity visible: the unit square placed by its Transform, textured with one strip of
// equally wide frames from which it plays named ranges.
class Sprite : public Component {
public:
    Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;
    // Leaves the renderer's sprite list and frees the GPU buffers.
    ~Sprite() override;

    // Registers with the renderer and makes the start animation current.
    void Initialize() override;
    // Tidies removed animations, steps the animation timer and rewrites the quad's texture
    // coordinates. Runs once from the entity manager and once more from the renderer while on screen.
    void Update(float dt) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    // Clears flipX first, as saving always has.
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    // Takes the texture named by textureName, as a texture chosen in the inspector must.
    static void FollowTexture(Component& component);
    std::string GetID() override { return "SpriteID"; }
    // Draws with the program the renderer made current (view and projection already set).
    virtual void Draw();
    // Whether Draw must be called for this sprite: one that draws more or other than its own
    // quad. Plain sprites are drawn by the renderer in batches.
    virtual bool DrawsItself() const { return false; }
    // The texture coordinates the quad shows now, left and right swapped while flipped.
    void Texcoords(float& left, float& right, float& top, float& bottom) const;
    // The texture to bind: the sprite's own, or the white one when it has none.
    uint32_t DrawnTexture() const;

    void SetTexture(uint32_t newTexture);
    // Frame 0 of the strip, ready to draw; SetTexture is always called just before. The GPU
    // buffers of a sprite that draws itself are made by its first Draw.
    void SetupBuffers();
    // Makes the animation at the index current, rewinds it and shows its first frame at once;
    // the timer keeps running.
    void SelectAnimation(int index);
    // The editor's "add": appends "ANIMATION n".
    void AddAnimation();
    // The editor's "remove": the next Update drops it.
    void MarkAnimationForRemoval(int index);
    // Sum over the animations of their frame counts; at least 1.
    int ComputeTotalFrames() const;
    // The current animation, or null when none is current.
    Animation* CurrentAnimation();

    bool onScreen = false;
    bool flipX = false;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Animation> animations;
    int currentAnimation = -1; // index into animations, -1 for none
    std::string textureName = "Ground_Floor.png";
    std::string shaderName = "defaultShader";
    Shader* shader = nullptr; // shader table entry, not owned
    int startAnimation = 0;
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    bool visible = true;
    float timer = 0.0f;
    int totalFrames = 1;
    float uvRight = 1.0f;
    float uvBottom = 1.0f;
    float uvLeft = 0.0f;
    float uvTop = 0.0f;
    uint32_t texture = 0;
    int listSlot = -1;  // where the renderer's sprite list holds it; -1 while unlisted
    bool setUp = false; // SetupBuffers ran with GL loaded: the sprite can be drawn

protected:
    // What the vertex buffer holds now: left, right, top, bottom, flipped. The buffer is only
    // written when the sprite draws itself, and only when this changed.
    float written[5] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    // Copies what a sprite clone carries (used by the particle emitter's clone too).
    void CopySpriteFrom(const Sprite& source);
    void WriteVertices();
    // The sprite's own vertex array and buffers, unless it has them.
    void MakeBuffers();
    void DeleteBuffers();
    uint32_t Program() const;
};

// A "NOANIM" record: frames 0 to 0, speed 0, not looping.
Animation MakeNoAnimation();
