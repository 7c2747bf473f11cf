// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DebugDrawList.h"

#include "graphics/DebugBox.h"
#include "graphics/DebugShape.h"
#include "graphics/GlLoader.h"

#include <algorithm>

DebugDrawList* DebugDrawList::instance = nullptr;

DebugDrawList::DebugDrawList() {
    instance = this;
}

DebugDrawList::~DebugDrawList() {
    shapes.clear();
    ReleaseSquare();
    if (instance == this) {
        instance = nullptr;
    }
}

void DebugDrawList::Append(DebugShape* shape) {
    // A box made in the editor is listed at once and again by its Initialize; once is enough.
    shapes.Add(shape);
}

void DebugDrawList::Add(DebugShape* shape) {
    Append(shape);
    shape->Init(shader);
}

void DebugDrawList::RemoveDead() {
    for (DebugShape* shape : shapes) {
        if (shape->dead) {
            shapes.Remove(shape);
        }
    }
}

void DebugDrawList::Remove(DebugShape* shape) {
    shapes.Remove(shape);
}

void DebugDrawList::ReleaseSquare() {
    if (squareArray != 0 && GlLoaded()) {
        glDeleteBuffers(1, &squareBuffer);
        glDeleteVertexArrays(1, &squareArray);
    }
    squareArray = squareBuffer = 0;
    squareProgram = nullptr;
}

uint32_t DebugDrawList::UnitSquare(const Shader* program) {
    if (!program || program != shader || !GlLoaded()) {
        return 0;
    }
    if (squareArray != 0) {
        // Boxes may still draw the square made for an earlier program: it stays, and boxes of
        // the new one make their own.
        return squareProgram == program ? squareArray : 0;
    }
    DebugBox::MakeUnitSquare(program, squareArray, squareBuffer);
    squareProgram = program;
    return squareArray;
}

void DebugDrawList::InitAll() {
    for (DebugShape* shape : shapes) {
        shape->Init(shader);
    }
}

DebugShape::~DebugShape() {
    if (DebugDrawList::instance) {
        DebugDrawList::instance->Remove(this);
    }
}
