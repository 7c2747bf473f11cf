#pragma once

#include "graphics/DebugShape.h"

#include <cstdint>

// The unit square drawn as a white line loop; every box collider embeds one.
class DebugBox : public DebugShape {
public:
    DebugBox() = default;
    ~DebugBox() override;

    void Init(Shader* debugShader) override;
    void SetModel(const Matrix4& matrix) override;
    void Draw(Matrix4 view, Matrix4 projection) override;

    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    Shader* shader = nullptr; // the "debugShader" entry, not owned
    Matrix4 model;
};
