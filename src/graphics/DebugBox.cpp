#include "graphics/DebugBox.h"

#include "graphics/GlLoader.h"
#include "graphics/Shader.h"

namespace {

// The unit square's corners, counter-clockwise from the bottom left.
constexpr float kCorners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};

} // namespace

DebugBox::~DebugBox() {
    if (GlLoaded() && (vertexBuffer != 0 || vertexArray != 0)) {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteVertexArrays(1, &vertexArray);
    }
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
    // Init runs again on every level load; the old buffers go first.
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
    const GLint position = shader ? glGetAttribLocation(shader->program, "position") : -1;
    if (position >= 0) {
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    glBindVertexArray(0);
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
