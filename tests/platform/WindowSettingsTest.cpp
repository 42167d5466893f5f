/*
 * Checks that a window placement survives a trip to disk, that damaged files are refused whole
 * with one warning, that a missing file is accepted quietly, and where the default path lies. Each
 * test works in its own ScratchDir, so no real settings file is read or written. ScopedEnv and
 * LogCapture change process-wide state, the environment and the log sink, and undo it in their
 * destructors, so they must be alive while the call under test runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/Log.h"
#include "platform/WindowSettings.h"
#include "support/ScratchDir.h"

using bw::WindowPlacement;
using bw::WindowSettings;
using bw::test::ScratchDir;

namespace {

// Keeps only the pointer to the name, so that string must outlive the object; the callers here
// pass literals.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied because the setenv below may invalidate what getenv returned.
        if (const char* old = std::getenv(name)) m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty optional means the variable was not set at all, which is restored by removing it,
    // not by setting it to an empty string.
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Collects warnings for one scope.
class LogCapture {
public:
    LogCapture() {
        bw::Log::setSink([this](bw::LogLevel level, const std::string& line) {
            if (level >= bw::LogLevel::Warn) lines.push_back(line);
        });
    }
    // The sink holds a pointer to this object, so it has to go before the object does. It is reset
    // to null, not to an earlier sink, so captures must not be nested.
    ~LogCapture() { bw::Log::setSink(nullptr); }
    std::vector<std::string> lines;
};

} // namespace

TEST(WindowSettings, PlacementSurvivesSaveAndLoadInAFolderMadeOnDemand) {
    ScratchDir dir;
    const std::string path = dir.file("config/bulwark/window.ini");
    WindowPlacement left;
    left.width = 1400;
    left.height = 860;
    left.positioned = true;
    left.x = -1200;  // a monitor to the left of the main one
    left.y = 40;
    left.fullscreen = true;
    WindowSettings before(path);
    before.setPlacement(left);
    ASSERT_TRUE(before.save());

    // A second object, so the values compared can only have come from the file.
    WindowSettings after(path);
    ASSERT_TRUE(after.load());
    EXPECT_EQ(after.placement(), left);
    // Replaced atomically: nothing but the file itself is left in the folder.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("config/bulwark")))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"window.ini"});

    // A centred window stays centred.
    left.positioned = false;
    left.x = left.y = 0;
    before.setPlacement(left);
    ASSERT_TRUE(before.save());
    // This object still holds the placement of its first load, so loading has to replace the old
    // position too.
    ASSERT_TRUE(after.load());
    EXPECT_EQ(after.placement(), left);
}

TEST(WindowSettings, GarbledFilesAreIgnoredWithALogLine) {
    const std::string cases[] = {
        "",
        "garbage",
        "\x89PNG\r\n\x1a\n",
        std::string("width=800\nheight=600\0\n", 23),
        "width=800\n",                                // no height
        "width=abc\nheight=600\n",
        "width=800.5\nheight=600\n",
        "width=800px\nheight=600\n",
        "width=10\nheight=600\n",                     // smaller than any window
        "width=99999999999\nheight=600\n",            // does not fit an int
        "width=800\nheight=600\nx=40\n",              // x without y
        "width=800\nheight=600\nfullscreen=yes\n",
        "width=800\nwidth=900\nheight=600\n",
        "width=800\nheight=600\n" + std::string(5000, '#'),
    };
    for (const std::string& text : cases) {
        // Cut to 60 characters so that the 5000-character case does not flood a failure message.
        SCOPED_TRACE(text.substr(0, 60));
        ScratchDir dir;
        const std::string path = dir.write("window.ini", text);
        LogCapture log;
        WindowSettings settings(path);
        EXPECT_FALSE(settings.load());
        EXPECT_EQ(settings.placement(), WindowPlacement{});  // nothing of a half-read file is kept
        // Fatal on purpose: the next line indexes the first entry.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("window settings: ignoring " + path), std::string::npos) << log.lines[0];
        // The next save writes a good file over the broken one.
        ASSERT_TRUE(settings.save());
        EXPECT_TRUE(WindowSettings(path).load());
    }
}

TEST(WindowSettings, HandEditedFilesAreRead) {
    ScratchDir dir;
    const std::string path = dir.write("window.ini",
                                       "# edited by hand\r\n\r\n  width = 900 \r\nheight=500\r\n"
                                       "zoom=2\r\ny=-20\r\nx=30\r\nfullscreen=false\r\n");
    WindowSettings settings(path);
    ASSERT_TRUE(settings.load());
    WindowPlacement expected;
    expected.width = 900;
    expected.height = 500;
    // No key in the file says this; it follows from x and y both being present, in either order.
    expected.positioned = true;
    expected.x = 30;
    expected.y = -20;
    EXPECT_EQ(settings.placement(), expected);
}

TEST(WindowSettings, AMissingFileIsTheFirstRunAndNotAnError) {
    ScratchDir dir;
    LogCapture log;
    WindowSettings settings(dir.file("nowhere/window.ini"));
    EXPECT_FALSE(settings.load());
    EXPECT_EQ(settings.placement(), WindowPlacement{});
    // load() returns false here just as for a garbled file; only the silent log tells the two
    // apart.
    EXPECT_TRUE(log.lines.empty());
}

TEST(WindowSettings, FileLivesUnderTheConfigFolder) {
    ScratchDir dir;
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("xdg").c_str());
        EXPECT_EQ(WindowSettings::defaultPath(), dir.file("xdg") + "/bulwark/window.ini");
    }
    // A relative XDG_CONFIG_HOME is passed over, so the path falls back to .config under HOME.
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
    ScopedEnv home("HOME", dir.file("home").c_str());
    EXPECT_EQ(WindowSettings::defaultPath(), dir.file("home") + "/.config/bulwark/window.ini");
}
