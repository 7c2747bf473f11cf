// SPDX-License-Identifier: GPL-3.0-or-later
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

    // Makes the unit square's vertex array for the program (none: no position input).
    static void MakeUnitSquare(const Shader* program, uint32_t& array, uint32_t& buffer);

    // The square drawn: the debug list's shared one, or the box's own (ownsBuffers) when it is
    // drawn with another program or there is no list.
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    bool ownsBuffers = false;
    Shader* shader = nullptr; // the "debugShader" entry, not owned
    Matrix4 model;

private:
    void ReleaseBuffers();
};
