// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/TextureManager.h"

#include "engine/FileCheck.h"
#include "engine/QuitRequest.h"
#include "entities/LevelParts.h"
#include "entities/XmlValues.h"

#include "graphics/GlLoader.h"
#include "graphics/PngDecoder.h"

#include <tinyxml2.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

TextureManager* TextureManager::instance = nullptr;

// One image of the list as a worker left it.
struct PreparedImage {
    std::string file;
    bool done = false;
    bool decoded = false;
    DecodedImage image;
};

namespace {

// Whether this driver takes a texture of the image's size.
bool FitsDriver(const DecodedImage& image) {
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    return image.width <= maxSide && image.height <= maxSide;
}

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

// Reads a whole file without a word on failure; false on any fault (the main thread then reads
// it again the ordinary way, which reports the fault).
bool ReadQuietly(const std::string& path, std::vector<unsigned char>& bytes) {
    // Only plain files: opening a pipe or a device could block the worker, and the list with it.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return false;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<unsigned long long>(size) > kMaxImageFileBytes) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes.data()), size));
}

// The images of one texture list, decoded by a few worker threads in list order.
class ListDecode {
public:
    using Slot = PreparedImage;

    explicit ListDecode(std::string path) : listPath(std::move(path)) {
        // Silent and bounded like the list's own reading: whatever that refuses (a file too large
        // or an element with too many attributes for the parser) is not decoded ahead either.
        tinyxml2::XMLDocument document;
        std::error_code error;
        std::string text;
        const bool plain = std::filesystem::is_regular_file(listPath, error) &&
                           std::filesystem::file_size(listPath, error) <= files::kMostTextBytes;
        if (plain) {
            std::ifstream in(listPath, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (plain && level::ElementWithTooManyAttributes(text) == 0 &&
            document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS) {
            for (const tinyxml2::XMLElement* element = document.FirstChildElement(); element;
                 element = element->NextSiblingElement()) {
                std::string name;
                std::string file;
                if (xml::QueryString(element, "TextureName", name) &&
                    xml::QueryString(element, "Filename", file)) {
                    slots.emplace_back();
                    slots.back().file = file;
                }
            }
        }
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t workers = std::min<size_t>(slots.size(), std::min(4u, cores));
        for (size_t i = 0; i < workers; ++i) {
            threads.emplace_back([this]() { Work(); });
        }
    }
    ~ListDecode() {
        stop = true;
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    ListDecode(const ListDecode&) = delete;
    ListDecode& operator=(const ListDecode&) = delete;

    // The slot of the list's index-th usable element, once decoded, if it names this file.
    Slot* Wait(size_t index, const std::string& file) {
        if (index >= slots.size() || slots[index].file != file) {
            return nullptr;
        }
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&]() { return slots[index].done; });
        return &slots[index];
    }

    const std::string listPath;

private:
    void Work() {
        for (size_t index = next++; index < slots.size() && !stop; index = next++) {
            Slot& slot = slots[index];
            DecodedImage image;
            std::vector<unsigned char> bytes;
            std::string error;
            // The driver's texture limit is checked when the image is uploaded.
            const bool decoded =
                ReadQuietly(slot.file, bytes) && DecodePng(bytes.data(), bytes.size(), 1 << 30, image, error);
            std::lock_guard<std::mutex> lock(mutex);
            slot.decoded = decoded;
            slot.image = std::move(image);
            slot.done = true;
            ready.notify_all();
        }
        // A stopped worker marks what it left, so no waiter hangs on it.
        std::lock_guard<std::mutex> lock(mutex);
        for (Slot& slot : slots) {
            if (stop && !slot.done) {
                slot.done = true;
            }
        }
        ready.notify_all();
    }

    std::vector<Slot> slots;
    std::vector<std::thread> threads;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ready;
};

// The decode StartDecoding began, until a manager with its list takes it.
std::mutex startedMutex;
std::unique_ptr<ListDecode> started;

std::unique_ptr<ListDecode> TakeDecode(const std::string& listPath) {
    std::lock_guard<std::mutex> lock(startedMutex);
    if (started && started->listPath == listPath) {
        return std::move(started);
    }
    return std::make_unique<ListDecode>(listPath);
}

} // namespace

void TextureManager::StartDecoding(const std::string& listFile) {
    std::lock_guard<std::mutex> lock(startedMutex);
    if (!started || started->listPath != listFile) {
        started = std::make_unique<ListDecode>(listFile);
    }
}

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

void TextureManager::LoadTextureList(bool deferUploads) {
    // Started before the list is read here: the workers decode while the main thread parses.
    std::unique_ptr<ListDecode> decode = TakeDecode(listPath);
    tinyxml2::XMLDocument document;
    if (!LoadListDocument(document, listPath)) {
        return;
    }
    size_t index = 0;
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
        // The workers read the list on their own: a slot that names another file is not used.
        ListDecode::Slot* slot = decode->Wait(index++, file);
        if (deferUploads && slot && slot->decoded && GlLoaded() && count < kMaxTextures &&
            FitsDriver(slot->image)) {
            // The number now, in list order; the pixels when the texture is first wanted.
            GLuint texture = 0;
            glGenTextures(1, &texture);
            slots[count] = texture;
            ++count;
            pending[texture] = std::make_unique<DecodedImage>(std::move(slot->image));
            textures[name] = texture;
        } else {
            textures[name] = UploadPrepared(file, slot);
        }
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

    return Upload(image);
}

uint32_t TextureManager::UploadPrepared(const std::string& path, PreparedImage* prepared) {
    if (!prepared || !prepared->decoded || !GlLoaded() || count >= kMaxTextures) {
        return LoadTexture(path);
    }
    if (!FitsDriver(prepared->image)) {
        return LoadTexture(path);
    }
    const uint32_t texture = Upload(prepared->image);
    // The pixels are in the texture now.
    prepared->image = DecodedImage{};
    return texture;
}

uint32_t TextureManager::Upload(const DecodedImage& image) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    Fill(texture, image);
    slots[count] = texture;
    ++count;
    return texture;
}

void TextureManager::UploadPending() {
    for (auto& [texture, image] : pending) {
        Fill(texture, *image);
    }
    pending.clear();
}

void TextureManager::Fill(uint32_t texture, const DecodedImage& image) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

uint32_t TextureManager::Get(const std::string& name) {
    const uint32_t texture = textures[name];
    if (!pending.empty()) {
        const auto waiting = pending.find(texture);
        if (waiting != pending.end()) {
            Fill(texture, *waiting->second);
            pending.erase(waiting);
        }
    }
    return texture;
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
