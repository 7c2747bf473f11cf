// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/SpriteBatch.h"

#include "entities/Entity.h"
#include "entities/Transform.h"
#include "graphics/GlLoader.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"

#include <algorithm>

namespace {

// Per vertex: world x, y, z, texture u, v, colour r, g, b, a.
constexpr int kFloatsPerVertex = 9;
constexpr int kFloatsPerQuad = 4 * kFloatsPerVertex;

// The unit quad's corners in the order its two triangles (0 1 2, 2 3 0) take them.
constexpr float kCornerX[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
constexpr float kCornerY[4] = {0.5f, 0.5f, -0.5f, -0.5f};

} // namespace

SpriteBatch::~SpriteBatch() {
    if (GlLoaded() && vertexArray != 0) {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
        glDeleteVertexArrays(1, &vertexArray);
    }
}

// Needs GL loaded on the first call, which makes the buffers and fixes the vertex layout. Later
// calls only replace the two shader pointers.
void SpriteBatch::Initialize(Shader* batchShader, const Shader* plainShader) {
    shader = batchShader;
    plain = plainShader;
    if (vertexArray != 0) {
        return;
    }
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    // The vertex array must be bound first: it records the element buffer binding and the
    // attribute pointers that follow.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const GLuint program = shader ? shader->program : 0;
    const GLint position = program ? glGetAttribLocation(program, "position") : -1;
    const GLint texcoord = program ? glGetAttribLocation(program, "texcoord") : -1;
    const GLint colour = program ? glGetAttribLocation(program, "color") : -1;
    // 36 bytes a vertex: position starts at byte 0, texcoord at 12, colour at 20. Add must write
    // its floats in this same order.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    if (position >= 0) {
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    }
    if (texcoord >= 0) {
        glEnableVertexAttribArray(texcoord);
        glVertexAttribPointer(texcoord, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(3 * sizeof(float)));
    }
    if (colour >= 0) {
        glEnableVertexAttribArray(colour);
        glVertexAttribPointer(colour, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(5 * sizeof(float)));
    }
    glBindVertexArray(0);
    if (program != 0 && shader->tex >= 0) {
        glUseProgram(program);
        glUniform1i(shader->tex, 0);
    }
}

// Draw leaves both lists filled, so this must run before a new frame's Adds, or the old quads
// would be drawn again.
void SpriteBatch::Begin() {
    vertices.clear();
    steps.clear();
}

void SpriteBatch::Add(Sprite& sprite) {
    // A sprite whose own program failed to build draws nothing, batched or not.
    const bool batched = shader && shader->program != 0 && plain && plain->program != 0 &&
                         sprite.shader == plain && !sprite.DrawsItself();
    if (!batched) {
        // Only the pointer is kept, so the sprite must stay alive until Draw. This step also ends
        // the current run of batched quads, which keeps the drawing order.
        steps.push_back(Step{0, 0, 0, &sprite});
        return;
    }
    const uint32_t texture = sprite.DrawnTexture();
    const uint32_t quad = static_cast<uint32_t>(vertices.size() / kFloatsPerQuad);
    // Only neighbours with the same texture merge, because steps must draw in the order of the
    // Adds. Textures A, A, B, A give three steps of 2, 1 and 1 quads.
    if (!steps.empty() && !steps.back().own && steps.back().texture == texture) {
        ++steps.back().quadCount;
    } else {
        steps.push_back(Step{texture, quad, 1, nullptr});
    }

    // A batched sprite must have an owner with a transform. Its matrix, texture coordinates and
    // colour are copied now, so changes made before Draw do not show.
    const Matrix4& m = sprite.owner->transform->matrix;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    sprite.Texcoords(left, right, top, bottom);
    const float u[4] = {left, right, right, left};
    const float v[4] = {top, top, bottom, bottom};
    const size_t start = vertices.size();
    vertices.resize(start + kFloatsPerQuad);
    // Taken after the resize, which may move the storage.
    float* out = vertices.data() + start;
    for (int k = 0; k < 4; ++k) {
        // The shader's model * (x, y, 0, 1): the z of the unit quad is 0.
        const float x = kCornerX[k];
        const float y = kCornerY[k];
        // The matrix is stored by rows, with the translation in elements 3, 7 and 11. With a width
        // of 2, no rotation and a translation of 10, the left corners land at x = 9 and the right
        // ones at 11.
        out[0] = m.m[0] * x + m.m[1] * y + m.m[3];
        out[1] = m.m[4] * x + m.m[5] * y + m.m[7];
        out[2] = m.m[8] * x + m.m[9] * y + m.m[11];
        out[3] = u[k];
        out[4] = v[k];
        // Colour travels with each vertex instead of in a uniform, so sprites of different colours
        // can share one draw call.
        out[5] = sprite.color[0];
        out[6] = sprite.color[1];
        out[7] = sprite.color[2];
        out[8] = sprite.color[3];
        out += kFloatsPerVertex;
    }
}

// The indices depend only on a quad's position in the buffer, so they are rewritten only when a
// frame needs more quads than before. Capacity doubles from 1024: 1500 quads make it 2048.
void SpriteBatch::GrowIndices(uint32_t quads) {
    if (quads <= indexCapacity) {
        return;
    }
    uint32_t capacity = indexCapacity == 0 ? 1024 : indexCapacity;
    while (capacity < quads) {
        capacity *= 2;
    }
    std::vector<uint32_t> indices(static_cast<size_t>(capacity) * 6);
    for (uint32_t q = 0; q < capacity; ++q) {
        // Quad 2 has vertices 8 to 11 and gets the indices 8, 9, 10, 10, 11, 8.
        const uint32_t base = q * 4;
        uint32_t* out = &indices[static_cast<size_t>(q) * 6];
        out[0] = base;
        out[1] = base + 1;
        out[2] = base + 2;
        out[3] = base + 2;
        out[4] = base + 3;
        out[5] = base;
    }
    // The element buffer belongs to the vertex array: bind that first.
    glBindVertexArray(vertexArray);
    batchVertexArrayBound = true;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    indexCapacity = capacity;
}

void SpriteBatch::UseProgram(uint32_t program) {
    if (program != boundProgram) {
        glUseProgram(program);
        boundProgram = program;
    }
}

void SpriteBatch::BindTexture(uint32_t texture) {
    if (texture != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
    }
}

void SpriteBatch::Draw(const Matrix4& view, const Matrix4& projection) {
    // Reset before the early return, so an empty frame counts no draw calls.
    drawCalls = 0;
    if (steps.empty()) {
        return;
    }
    // Nothing is known to be bound at the start of a frame: other passes used GL in between.
    boundProgram = 0;
    boundTexture = 0;
    batchVertexArrayBound = false;
    glActiveTexture(GL_TEXTURE0);

    const uint32_t quads = static_cast<uint32_t>(vertices.size() / kFloatsPerQuad);
    if (quads > 0) {
        GrowIndices(quads);
        const size_t bytes = vertices.size() * sizeof(float);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // A fresh store each frame: the driver need not wait for last frame's draws.
        bufferBytes = std::max(bufferBytes, bytes);
        // The store never shrinks. After a frame of 100 quads (14400 bytes), one of 40 still
        // allocates 14400 and fills the first 5760.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    }

    // The matrices are the same for the whole pass: each program gets them once per frame.
    matricesSet.clear();
    // Uniforms go to the program in use, so UseProgram must come before each call of this.
    auto setMatrices = [&](const Shader* s) {
        if (!s || s->program == 0) {
            return;
        }
        for (const Shader* done : matricesSet) {
            if (done == s) {
                return;
            }
        }
        glUniformMatrix4fv(s->view, 1, GL_TRUE, view.m);
        glUniformMatrix4fv(s->projection, 1, GL_TRUE, projection.m);
        matricesSet.push_back(s);
    };

    for (const Step& step : steps) {
        if (step.own) {
            const Shader* own = step.own->shader;
            UseProgram(own ? own->program : 0);
            setMatrices(own);
            // boundProgram is not reset after this call, so a sprite's Draw must leave the program
            // it was given in use.
            step.own->Draw();
            ++drawCalls;
            // The sprite bound its own vertex array and texture.
            boundTexture = 0;
            batchVertexArrayBound = false;
            continue;
        }
        // Add makes batched steps only when the batch shader has a program, so no null check is
        // needed here.
        UseProgram(shader->program);
        setMatrices(shader);
        if (!batchVertexArrayBound) {
            glBindVertexArray(vertexArray);
            batchVertexArrayBound = true;
        }
        BindTexture(step.texture);
        // The last argument is a byte offset into the element buffer: a run of 2 quads starting at
        // quad 3 draws 12 indices from byte 72.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(step.quadCount * 6), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(step.firstQuad) * 6 * sizeof(uint32_t)));
        ++drawCalls;
    }
    // Unbound so that a later element buffer binding elsewhere cannot change this vertex array.
    glBindVertexArray(0);
}
