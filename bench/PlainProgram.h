// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/GlLoader.h"

// The plain programs the game is measured against compile their shaders the plain way, without
// the game's renderer; one link for all of them.
inline GLuint LinkPlainProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(vs, 1, &vertexSource, nullptr);
    glCompileShader(vs);
    const GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(fs, 1, &fragmentSource, nullptr);
    glCompileShader(fs);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}
