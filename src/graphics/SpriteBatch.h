// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Sprite;
struct Shader;

// Draws a frame's sprites in the order they are added. Consecutive plain sprites with the same
// texture become one draw from a buffer streamed once per frame, with the quads placed in world
// space on the CPU. Within one draw the quads are rasterised in order, so the depth test and
// blending give what one draw per sprite gives. Sprites that draw themselves (particle
// emitters, other programs) keep their own draw in their place in the order.
class SpriteBatch {
public:
    SpriteBatch() = default;
    // Frees the GL objects while GL is loaded.
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // The program batched sprites are drawn with and the one whose sprites may join a batch
    // (sprites with another program draw themselves). Creates the buffers.
    void Initialize(Shader* batchShader, const Shader* plainShader);

    // Starts a frame's list.
    void Begin();
    // Adds one sprite with a transform, in draw order.
    void Add(Sprite& sprite);
    // Streams the quads and draws the list; view and projection go to each program once.
    void Draw(const Matrix4& view, const Matrix4& projection);

    // Draw calls the last Draw made, batched and own; for the benchmarks and tests.
    int drawCalls = 0;

private:
    struct Step {
        uint32_t texture = 0;
        uint32_t firstQuad = 0;
        uint32_t quadCount = 0;
        Sprite* own = nullptr; // a sprite that draws itself, instead of a run of quads
    };

    void GrowIndices(uint32_t quads);
    void UseProgram(uint32_t program);
    void BindTexture(uint32_t texture);

    Shader* shader = nullptr;
    const Shader* plain = nullptr;
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    uint32_t indexCapacity = 0; // quads the index buffer covers
    size_t bufferBytes = 0;     // size of the vertex buffer's store
    std::vector<float> vertices;
    std::vector<Step> steps;
    // The programs that have this frame's matrices, kept to spare an allocation per frame.
    std::vector<const Shader*> matricesSet;
    // What is bound now, so nothing is set twice; 0 after a sprite drew itself.
    uint32_t boundProgram = 0;
    uint32_t boundTexture = 0;
    bool batchVertexArrayBound = false;
};
