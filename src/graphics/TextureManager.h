// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

// Where the game keeps the list of its images.
inline constexpr const char* kTextureListPath = "Resources/Images/TextureList.xml";

// Every image sprites draw, loaded once from the texture list and held as OpenGL textures by
// texture name. The editor can add images while the game runs.
class TextureManager {
public:
    // The table has room for this many textures; loads past it are refused with a message.
    static constexpr int kMaxTextures = 200;

    explicit TextureManager(std::string listFile = kTextureListPath);
    // Deletes every texture it loaded.
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // Starts decoding the images of a texture list on worker threads, for the LoadTextureList of a
    // manager with that list to upload; the game calls it before it makes its window, so the
    // images decode while the window and the sounds are set up. Calling it again for the same
    // list does nothing. Writes nothing: every message comes from LoadTextureList, in list order.
    static void StartDecoding(const std::string& listFile = kTextureListPath);

    // Reads the list file and loads every texture it names, in document order. The images are
    // decoded on worker threads (those StartDecoding began, if it did, for this list) and uploaded
    // here in list order: texture numbers, messages and failures come out as one after another.
    // With deferUploads the texture numbers, the messages and the failures come out the same, but
    // the decoded pixels of each texture wait until Get asks for that texture or UploadPending
    // runs: the first frame uploads only what it draws.
    void LoadTextureList(bool deferUploads = false);
    // Uploads every texture LoadTextureList left waiting, in list order.
    void UploadPending();
    bool HasPending() const { return !pending.empty(); }
    // Decodes one image into a new texture. Returns 0, with a line on standard error naming the
    // file, when the image cannot be decoded or the table is full.
    uint32_t LoadTexture(const std::string& path);
    // The texture for the name; a name that is not in the table gets an entry with texture 0.
    uint32_t Get(const std::string& name);
    // The editor's import: loads the image under its file name and appends it to the list file.
    // A name that already holds a texture only prints "Texture already Loaded".
    void AddTexture(const std::string& path);
    // The name of the first entry, in name order, that holds this texture; empty when none does.
    std::string NameOf(uint32_t texture) const;
    // Prints one line for a sprite whose texture name the list does not hold (nor an import
    // added), once per entity and name until ForgetReports. An empty name is an untextured sprite.
    void CheckListed(const std::string& entityName, const std::string& textureName);
    // A new level is loading: its sprites are reported afresh.
    void ForgetReports();
    // A 1 x 1 white texture that untextured sprites are drawn with, made on first use.
    uint32_t WhiteTexture();

    std::map<std::string, uint32_t> textures;
    std::string listPath;
    uint32_t slots[kMaxTextures] = {};
    int count = 0;
    // The names the list file or an import gave, decoded or not.
    std::set<std::string> listed;

    static TextureManager* instance;

private:
    // Uploads an image a worker decoded, or loads the file the ordinary way (with its messages)
    // when the worker could not, or when the image is too large for this driver.
    uint32_t UploadPrepared(const std::string& path, struct PreparedImage* prepared);
    uint32_t Upload(const struct DecodedImage& image);
    // Gives the texture its pixels and sampling state.
    static void Fill(uint32_t texture, const struct DecodedImage& image);

    // Decoded images waiting for their textures, by texture number.
    std::map<uint32_t, std::unique_ptr<struct DecodedImage>> pending;

    uint32_t white = 0;
    std::set<std::pair<std::string, std::string>> reported;
};
