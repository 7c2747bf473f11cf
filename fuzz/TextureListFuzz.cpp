// SPDX-License-Identifier: GPL-3.0-or-later
// The texture list on any bytes, without a GL context: every entry is read and its file named,
// and sprites look names up in what it gave.
#include "FuzzSupport.h"

#include "graphics/TextureManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string path = fuzz::WriteScratch(data, size, "_textures.xml");
    TextureManager manager(path);
    manager.LoadTextureList();
    manager.CheckListed("PLAYER", "Player.png");
    manager.Get("Player.png");
    manager.NameOf(0);
    return 0;
}
