// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>

// One OpenGL program; 0 means none (a missing or broken program draws nothing useful).
// The uniform locations are looked up once when it is built (-1: the program lacks it, and
// setting it then does nothing).
struct Shader {
    uint32_t program = 0;
    int model = -1;
    int view = -1;
    int projection = -1;
    int color = -1;
    int tex = -1;
    bool samplerSet = false; // tex was set to texture unit 0
};

// The renderer's programs by name. Entries are never removed, so a pointer to an entry stays
// valid until the table is destroyed; sprites keep such pointers.
class ShaderTable {
public:
    ShaderTable() = default;
    ~ShaderTable();
    ShaderTable(const ShaderTable&) = delete;
    ShaderTable& operator=(const ShaderTable&) = delete;

    // Builds one program from the two files and stores it under the name, replacing what was
    // there. A program that failed to compile or link is stored all the same.
    void LoadShader(const std::string& name, const std::string& vertexPath, const std::string& fragmentPath);
    // The entry for the name; a name that is not in the table gets an entry with program 0.
    Shader* Get(const std::string& name);
    // Prints the compile ("VERTEX", "FRAGMENT") or link ("PROGRAM") log when that step failed.
    static void CheckCompileErrors(uint32_t object, const std::string& type);

    std::map<std::string, Shader> shaders;
};
