// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include "engine/Message.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace test {

namespace {

// The folders TempDir made: a test's go when the test ends, one made outside any test (a suite's
// set-up) when the process exits. Never destroyed, so the exit handler can still read them.
struct MadeFolders {
    std::set<std::string> ofTest;
    std::set<std::string> ofProcess;
};

// The object is created on first use and deliberately left allocated, because a static object
// could be destroyed before the exit handler reads it.
MadeFolders& Made() {
    static auto* made = new MadeFolders;
    return *made;
}

void RemoveAll(std::set<std::string>& folders) {
    for (const std::string& folder : folders) {
        // The error_code overload keeps a failed removal from throwing, so the remaining folders
        // are still tried.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    folders.clear();
}

class TempDirRemover : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { RemoveAll(Made().ofTest); }
};

void RemoveAtTestEndAndExit() {
    // The static's initializer runs once per process, so repeated TempDir calls add one listener
    // and one exit handler.
    static const bool installed = [] {
        // The listeners take ownership.
        ::testing::UnitTest::GetInstance()->listeners().Append(new TempDirRemover);
        std::atexit([] {
            // Covers a test that ended the process before OnTestEnd could run; otherwise this set
            // is already empty.
            RemoveAll(Made().ofTest);
            RemoveAll(Made().ofProcess);
        });
        return true;
    }();
    (void)installed;
}

} // namespace

void RecordingSystem::SendMessage(Message& message) {
    messages.push_back(message.id);
    if (onMessage) {
        onMessage(message);
    }
}

void RecordingSystem::Update(float dt) {
    updates.push_back(dt);
    if (log) {
        log->push_back("update " + name);
    }
    if (onUpdate) {
        onUpdate(dt);
    }
}

std::string DataPath(const std::string& name) {
    return "tests/data/" + name;
}

std::string TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs running at the same time out of each other's folders.
    std::string leaf = std::string("briska-") + std::to_string(::getpid());
    if (info) {
        leaf += std::string("-") + info->test_suite_name() + "-" + info->name();
    }
    // Parameterized tests have '/' in their suite and test names, which would otherwise create
    // nested folders.
    for (char& c : leaf) {
        if (c == '/') {
            c = '_';
        }
    }
    const auto dir = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::create_directories(dir);
    RemoveAtTestEndAndExit();
    (info ? Made().ofTest : Made().ofProcess).insert(dir.string());
    return dir.string();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string WriteTempFile(const std::string& name, const std::string& text) {
    const std::string path = TempDir() + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // caller gets the path.
    std::ofstream(path) << text;
    return path;
}

} // namespace test

#include "support/ProbeComponent.h"

namespace test {

void ProbeComponent::SendMessage(Message& message) {
    messages.push_back(message.id);
    Log("message " + std::to_string(message.id));
    if (onMessage) {
        onMessage(*this, message);
    }
}

} // namespace test

namespace test {

// Each run of other characters is dropped and capitalizes the next letter: "cat_bullets.xml"
// becomes "CatBulletsXml". Different texts can give the same name, such as "a-b" and "a_b".
std::string ParamName(const std::string& text) {
    std::string name;
    bool upper = true;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name.empty() ? "Case" : name;
}

} // namespace test

namespace test {

// At z = 0 and height 720 this gives 2 * 351 * 1.6198 / 720, about 1.579 units per pixel. The
// height must not be zero, and z must stay below 351 for a positive result.
float WorldPerPixel(float z, int height) {
    const double t = 1.6197751760482788; // tan(45), the argument in radians
    return static_cast<float>(2.0 * (351.0 - z) * t / height);
}

// Only the camera's x and y count. A point level with the camera in a 1280 x 720 window lands at
// (640, 360); one 100 units to the right at z = 0 lands near x = 703.3. Subtracting from height
// turns world up into window down.
Pixel PixelShowing(const Vector3& world, const Vector3& camera, int width, int height) {
    const double perPixel = WorldPerPixel(world.z, height);
    Pixel pixel;
    pixel.x = static_cast<float>((world.x - camera.x) / perPixel + width / 2);
    pixel.y = static_cast<float>(height - ((world.y - camera.y) / perPixel + height / 2));
    return pixel;
}

} // namespace test

namespace test {

ScopedEnv::ScopedEnv(const char* variable, const char* value) : name(variable) {
    if (const char* old = std::getenv(name)) {
        hadValue = true;
        // Copied because the setenv or unsetenv below may invalidate the pointer getenv returned.
        saved = old;
    }
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    // The flag tells a variable that was set but empty from one that was not set, which saved
    // alone could not.
    if (hadValue) {
        setenv(name, saved.c_str(), 1);
    } else {
        unsetenv(name);
    }
}

} // namespace test
