#include "graphics/TextureManager.h"

#include "engine/FileCheck.h"
#include "engine/QuitRequest.h"
#include "entities/LevelParts.h"
#include "entities/XmlValues.h"

#include "graphics/GlLoader.h"
#include "graphics/PngDecoder.h"

#include <tinyxml2.h>

#include <iostream>

TextureManager* TextureManager::instance = nullptr;

namespace {

// Loads the list document with the list's two messages; false when it holds no element.
// unreadable is set when the file exists but cannot be read or parsed.
bool LoadListDocument(tinyxml2::XMLDocument& document, const std::string& path, bool* unreadable = nullptr) {
    const tinyxml2::XMLError result = level::LoadXmlFile(document, path);
    if (unreadable) {
        // A missing or empty file holds nothing that a rewrite could lose.
        *unreadable = result != tinyxml2::XML_SUCCESS && result != tinyxml2::XML_ERROR_FILE_NOT_FOUND &&
                      result != tinyxml2::XML_ERROR_EMPTY_DOCUMENT;
    }
    if (!document.FirstChildElement()) {
        std::cerr << "Failed to load file. Objects Not Found" << std::endl;
        document.Clear();
        return false;
    }
    return true;
}

} // namespace

TextureManager::TextureManager(std::string listFile) : listPath(std::move(listFile)) {
    instance = this;
}

TextureManager::~TextureManager() {
    if (GlLoaded() && count > 0) {
        glDeleteTextures(count, slots);
    }
    if (GlLoaded() && white != 0) {
        glDeleteTextures(1, &white);
    }
    if (instance == this) {
        instance = nullptr;
    }
}

void TextureManager::LoadTextureList() {
    tinyxml2::XMLDocument document;
    if (!LoadListDocument(document, listPath)) {
        return;
    }
    for (const tinyxml2::XMLElement* element = document.FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        std::string name;
        std::string file;
        if (!xml::QueryString(element, "TextureName", name) || !xml::QueryString(element, "Filename", file)) {
            std::cerr << "Graphics: texture list element without TextureName or Filename skipped (line "
                      << element->GetLineNum() << ")" << std::endl;
            continue;
        }
        listed.insert(name);
        textures[name] = LoadTexture(file);
        if (quit::Requested()) {
            // The names not reached keep no entry; nothing is drawn before the game quits.
            std::cerr << "Graphics: quit requested, the rest of the texture list is not loaded" << std::endl;
            return;
        }
    }
}

uint32_t TextureManager::LoadTexture(const std::string& path) {
    if (!GlLoaded()) {
        std::cerr << "Graphics: no OpenGL context, \"" << path << "\" not loaded" << std::endl;
        return 0;
    }
    if (count >= kMaxTextures) {
        std::cerr << "Graphics: texture table full (" << kMaxTextures << " textures), \"" << path
                  << "\" not loaded; it draws as texture 0" << std::endl;
        return 0;
    }
    // First image row first: v = 0 addresses the top of the image.
    DecodedImage image;
    std::string error;
    std::vector<unsigned char> bytes;
    if (!files::ReadBytes(path, kMaxImageFileBytes, bytes, error)) {
        error = "cannot read the file";
    } else {
        GLint maxSide = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
        DecodePng(bytes.data(), bytes.size(), maxSide, image, error);
    }
    if (image.rgba.empty()) {
        std::cerr << "Graphics: cannot decode \"" << path << "\": " << error << "; it draws as texture 0"
                  << std::endl;
        return 0;
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    slots[count] = texture;
    ++count;
    return texture;
}

uint32_t TextureManager::Get(const std::string& name) {
    return textures[name];
}

void TextureManager::AddTexture(const std::string& path) {
    tinyxml2::XMLDocument document;
    bool unreadable = false;
    LoadListDocument(document, listPath, &unreadable);

    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A name only looked up (a level naming an image the list lacks) holds texture 0 and no
    // image: importing that image must still load it and add it to the list.
    const auto known = textures.find(name);
    if (known != textures.end() && known->second != 0) {
        std::cout << "Texture already Loaded" << std::endl;
        return;
    }
    listed.insert(name);
    textures[name] = LoadTexture(path);

    if (unreadable) {
        // Writing now would replace a damaged list, and every texture it names, with one entry.
        std::cerr << "Graphics: the texture list \"" << listPath << "\" could not be read; \"" << name
                  << "\" is loaded for this run but not added to it" << std::endl;
        return;
    }
    tinyxml2::XMLElement* element = document.NewElement("Texture");
    xml::SetString(element, "TextureName", name);
    xml::SetString(element, "Filename", path);
    document.InsertEndChild(element);
    if (!xml::SaveDocument(document, listPath)) {
        std::cerr << "Graphics: cannot write the texture list \"" << listPath << "\"" << std::endl;
    }
}

std::string TextureManager::NameOf(uint32_t texture) const {
    for (const auto& [name, value] : textures) {
        if (value == texture) {
            return name;
        }
    }
    return {};
}

void TextureManager::CheckListed(const std::string& entityName, const std::string& textureName) {
    if (textureName.empty() || listed.count(textureName) != 0) {
        return;
    }
    if (reported.emplace(entityName, textureName).second) {
        std::cerr << "Graphics: the sprite of \"" << entityName << "\" names the texture \"" << textureName
                  << "\", which is not in the texture list; it draws untextured" << std::endl;
    }
}

void TextureManager::ForgetReports() {
    reported.clear();
}

uint32_t TextureManager::WhiteTexture() {
    if (white == 0 && GlLoaded()) {
        const unsigned char pixel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white;
}
