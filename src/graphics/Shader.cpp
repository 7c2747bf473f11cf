// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Shader.h"

#include "engine/FileCheck.h"
#include "graphics/GlLoader.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// A file that cannot be opened yields an empty source: the compile then fails and says so, after
// a line telling why the file could not be read.
bool ReadWhole(const std::string& path, std::string& text) {
    if (!files::ReportUnreadable(path)) {
        // True although nothing was read: LoadShader then skips its own read error, and the build
        // goes on with the empty text.
        return true;
    }
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        return true;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return !file.bad();
}

// Returns the shader object whether or not it compiled. A failure is only printed, so LoadShader
// still has an object to attach and later delete.
uint32_t Compile(GLenum kind, const std::string& source, const char* type) {
    const GLuint object = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(object, 1, &text, nullptr);
    glCompileShader(object);
    ShaderTable::CheckCompileErrors(object, type);
    return object;
}

} // namespace

ShaderTable::~ShaderTable() {
    // Without loaded entry points there is no program to delete either.
    if (!GlLoaded()) {
        return;
    }
    for (auto& [name, shader] : shaders) {
        if (shader.program != 0) {
            glDeleteProgram(shader.program);
        }
    }
}

void ShaderTable::LoadShader(const std::string& name, const std::string& vertexPath,
                             const std::string& fragmentPath) {
    std::string vertexSource;
    std::string fragmentSource;
    const bool vertexRead = ReadWhole(vertexPath, vertexSource);
    const bool fragmentRead = ReadWhole(fragmentPath, fragmentSource);
    if (!vertexRead || !fragmentRead) {
        std::cout << "ERROR::SHADER: Failed to read shader files" << std::endl;
    }

    const uint32_t vertex = Compile(GL_VERTEX_SHADER, vertexSource, "VERTEX");
    const uint32_t fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, "FRAGMENT");
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    CheckCompileErrors(program, "PROGRAM");
    // Both are still attached, so this only flags them: GL frees them once the program itself is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);

    // Reloading a name writes into the entry already there, so sprites holding its pointer pick up
    // the new program without being told. The old program goes only after its replacement has been
    // built.
    Shader& entry = shaders[name];
    if (entry.program != 0 && entry.program != program) {
        glDeleteProgram(entry.program);
    }
    entry.program = program;
    // Locations belong to one linked program, so they are asked for again after each build.
    entry.model = glGetUniformLocation(program, "model");
    entry.view = glGetUniformLocation(program, "view");
    entry.projection = glGetUniformLocation(program, "projection");
    entry.color = glGetUniformLocation(program, "Color");
    entry.tex = glGetUniformLocation(program, "tex");
    // Sampler values are program state too: the next Sprite::SetTexture on this entry has to set
    // the unit again.
    entry.samplerSet = false;
}

// Indexing inserts a default entry for an unknown name. A later LoadShader fills that same entry,
// so the pointer may be taken before the program exists.
Shader* ShaderTable::Get(const std::string& name) {
    return &shaders[name];
}

void ShaderTable::CheckCompileErrors(uint32_t object, const std::string& type) {
    GLint success = 0;
    GLchar infoLog[1024] = {};
    // Shader and program objects have separate status and log queries; a type other than PROGRAM
    // is taken to be a shader object.
    if (type != "PROGRAM") {
        glGetShaderiv(object, GL_COMPILE_STATUS, &success);
        if (!success) {
            glGetShaderInfoLog(object, 1024, nullptr, infoLog);
            std::cout << "| ERROR::SHADER: Compile-time error: Type: " << type << "\n"
                      << infoLog << "\n -- --------------------------------------------------- -- "
                      << std::endl;
        }
    } else {
        glGetProgramiv(object, GL_LINK_STATUS, &success);
        if (!success) {
            glGetProgramInfoLog(object, 1024, nullptr, infoLog);
            std::cout << "| ERROR::Shader: Link-time error: Type: " << type << "\n"
                      << infoLog << "\n -- --------------------------------------------------- -- "
                      << std::endl;
        }
    }
}
