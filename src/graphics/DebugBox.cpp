// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DebugBox.h"

#include "graphics/DebugDrawList.h"
#include "graphics/GlLoader.h"
#include "graphics/Shader.h"

namespace {

// The unit square's corners, counter-clockwise from the bottom left.
constexpr float kCorners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};

} // namespace

DebugBox::~DebugBox() {
    ReleaseBuffers();
}

void DebugBox::ReleaseBuffers() {
    if (ownsBuffers && GlLoaded()) {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteVertexArrays(1, &vertexArray);
    }
    vertexArray = vertexBuffer = 0;
    ownsBuffers = false;
}

void DebugBox::MakeUnitSquare(const Shader* program, uint32_t& array, uint32_t& buffer) {
    glGenVertexArrays(1, &array);
    glGenBuffers(1, &buffer);
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
    const GLint position = program ? glGetAttribLocation(program->program, "position") : -1;
    if (position >= 0) {
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    glBindVertexArray(0);
}

void DebugBox::Init(Shader* debugShader) {
    shader = debugShader;
    // An 80 x 80 box near the origin until the collider gives its own matrix.
    model = Matrix4::Identity();
    model[0] = 80.0f;
    model[5] = 80.0f;
    model[10] = 0.0f;
    model[3] = 10.0f;
    model[7] = 10.0f;
    model[11] = 1.0f;
    if (!GlLoaded()) {
        return;
    }
    // Init runs again on every level load; buffers of its own go first.
    ReleaseBuffers();
    // Every box draws the same square, so the boxes of a level share one (a level may hold
    // thousands, and each would otherwise make its own at load).
    const uint32_t shared = DebugDrawList::instance ? DebugDrawList::instance->UnitSquare(shader) : 0;
    if (shared != 0) {
        vertexArray = shared;
        return;
    }
    MakeUnitSquare(shader, vertexArray, vertexBuffer);
    ownsBuffers = true;
}

void DebugBox::SetModel(const Matrix4& matrix) {
    model = matrix;
}

void DebugBox::Draw(Matrix4 view, Matrix4 projection) {
    if (!shader || vertexArray == 0) {
        return;
    }
    glUseProgram(shader->program);
    glUniformMatrix4fv(shader->view, 1, GL_TRUE, view.m);
    glUniformMatrix4fv(shader->projection, 1, GL_TRUE, projection.m);
    glUniformMatrix4fv(shader->model, 1, GL_TRUE, model.m);
    glBindVertexArray(vertexArray);
    glUniform4f(shader->color, 1.0f, 1.0f, 1.0f, 1.0f);
    glDrawArrays(GL_LINE_LOOP, 0, 4);
    glBindVertexArray(0);
}
