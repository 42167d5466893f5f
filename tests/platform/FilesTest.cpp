/*
 * Runs Files, and loaders that take a path, against real files, folders, pipes and child processes
 * in scratch folders. The tests follow a name from lookup along the search paths to reading,
 * writing or refusal, then cover atomic replacement and handing links to an outside program. Some
 * of them change state of the whole process, such as environment variables, the current folder or
 * the log sink, and have to put it back, since later tests in the same process would see it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>

#include "app/InputScript.h"
#include "platform/Files.h"
#include "platform/ImageCodec.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/ParticleEmitterConfig.h"
#include "platform/TmxMap.h"
#include "platform/WindowSettings.h"
#include "support/ScratchDir.h"

using bw::Files;
using bw::test::ScratchDir;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied before the change because setenv
    // may invalidate the pointer getenv returned.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty m_old means the variable did not exist, so it is unset again; a variable that
    // existed but was empty comes back as empty.
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(Files, FirstSearchPathHoldingTheNameWins) {
    ScratchDir dir;
    const std::string generated = dir.file("generated"), assets = dir.file("assets");
    dir.write("generated/images/a.png", "generated");
    dir.write("assets/images/a.png", "hand-written");
    dir.write("assets/xml/only.xml", "only in assets");
    std::filesystem::create_directories(dir.file("generated/xml/only.xml"));  // a folder does not count

    Files files;
    // One path ends in a slash and the other does not; both have to join with a name through
    // exactly one slash.
    files.setSearchPaths({generated, assets + "/"});
    EXPECT_EQ(files.fullPath("images/a.png"), generated + "/images/a.png");
    EXPECT_EQ(files.readText("images/a.png").value_or(""), "generated");
    EXPECT_EQ(files.readText("xml/only.xml").value_or(""), "only in assets");
    EXPECT_FALSE(files.exists("xml/missing.xml"));
    EXPECT_FALSE(files.readText("xml/missing.xml").has_value());
    // Data names are relative: an absolute one would let a data file point anywhere on disk.
    // The program's own absolute paths can still be read.
    EXPECT_EQ(files.fullPath(assets + "/images/a.png"), "");
    EXPECT_EQ(files.readText(assets + "/images/a.png").value_or(""), "hand-written");

    // The same object has already resolved images/a.png, so a remembered answer from the old order
    // would show up here.
    files.setSearchPaths({assets, generated});
    EXPECT_EQ(files.readText("images/a.png").value_or(""), "hand-written");
}

TEST(Files, DefaultSearchPathsAreGeneratedThenSourceAssets) {
    Files files;
    ASSERT_EQ(files.searchPaths().size(), 2u);
    EXPECT_EQ(files.searchPaths()[0], std::string(BULWARK_GENERATED_DIR) + "/");
    EXPECT_EQ(files.searchPaths()[1], std::string(BULWARK_SOURCE_ASSETS_DIR) + "/");
}

TEST(Files, BytesComeBackExactly) {
    ScratchDir dir;
    // The length must be given: built from the pointer alone, the string would end at its first
    // byte, which is zero. The line ends and 0xff would expose any text conversion.
    const std::string bytes("\x00\x01\xff\n\r\x00z", 7);
    dir.write("blob.bin", bytes);
    Files files;
    files.setSearchPaths({dir.path()});
    auto read = files.readBytes("blob.bin");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
}

TEST(Files, NamesThatEscapeTheirRootAreRefused) {
    struct Case { const char* name; bool safe; };
    // What counts is whether the depth ever drops below the root. "a/b/../../c" goes 1, 2, 1, 0, 1
    // and passes; "a/./../.." goes 1, 1, 0, -1 and is refused.
    const Case cases[] = {
        {"xml/save.xml", true}, {"a/../b.txt", true}, {"./a//b.txt", true}, {"a/b/../../c", true},
        {"../secret", false}, {"a/../../secret", false}, {"..", false}, {"a/./../..", false},
        {"/etc/passwd", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Files::isSafeRelativeName(c.name), c.safe) << c.name;
    // A zero byte inside the name is refused, since a C file call would see only "a".
    EXPECT_FALSE(Files::isSafeRelativeName(std::string("a\0b", 3)));

    // The refusal holds even when the escaped-to file exists.
    ScratchDir dir;
    // secret lies beside root, not in it, so "../secret" names a file that a missing check would
    // really reach.
    dir.write("secret", "do not read");
    dir.write("root/inside.txt", "fine");
    Files files;
    files.setSearchPaths({dir.file("root")});
    files.setWritableDir(dir.file("root"));
    EXPECT_EQ(files.readText("inside.txt").value_or(""), "fine");
    EXPECT_FALSE(files.readText("../secret").has_value());
    EXPECT_FALSE(files.exists("sub/../../secret"));
    EXPECT_EQ(files.writablePath("../secret"), "");
    EXPECT_FALSE(files.writeAtomic("../secret", "overwritten"));
    EXPECT_FALSE(files.remove("../secret"));
    EXPECT_EQ(ScratchDir::read(dir.file("secret")), "do not read");
}

TEST(Files, WritableFolderFollowsXdgThenHomeAndIsMadeOnDemand) {
    ScratchDir dir;
    {
        // The temporary string lives until the constructor returns, which is enough because setenv
        // copies the value.
        ScopedEnv xdg("XDG_DATA_HOME", dir.file("xdg").c_str());
        Files files;
        EXPECT_EQ(files.writableDir(), dir.file("xdg") + "/bulwark/");
        EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdg/bulwark")));
    }
    {
        // A relative XDG_DATA_HOME counts as not set, so the folder falls back to .local/share
        // under HOME.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", dir.file("home").c_str());
        Files files;
        EXPECT_EQ(files.writablePath("save.sqlite"), dir.file("home") + "/.local/share/bulwark/save.sqlite");
        EXPECT_TRUE(std::filesystem::is_directory(dir.file("home/.local/share/bulwark")));
    }
    Files files;
    files.setWritableDir(dir.file("chosen/saves"));
    EXPECT_EQ(files.writableDir(), dir.file("chosen/saves") + "/");
    EXPECT_TRUE(files.writeAtomic("nested/saveData.plist", "x"));
    EXPECT_EQ(ScratchDir::read(dir.file("chosen/saves/nested/saveData.plist")), "x");
}

TEST(Files, AtomicReplaceSwapsContentAndLeavesNoTemporaryFiles) {
    ScratchDir dir;
    Files files;
    files.setWritableDir(dir.path());
    ASSERT_TRUE(files.writeAtomic("saveData.plist", "old"));
    // The content grows from 3 to 100000 bytes and then shrinks to none, so old bytes left behind
    // by a write in place would be noticed.
    ASSERT_TRUE(files.writeAtomic("saveData.plist", std::string(100000, 'n')));
    EXPECT_EQ(ScratchDir::read(dir.file("saveData.plist")), std::string(100000, 'n'));
    ASSERT_TRUE(files.writeAtomic(dir.file("saveData.plist"), ""));  // absolute names too
    EXPECT_EQ(ScratchDir::read(dir.file("saveData.plist")), "");

    // A replace that cannot finish leaves what was there.
    std::filesystem::create_directories(dir.file("taken/child"));
    // A folder that is not empty cannot be replaced by a file, so the final step of the write
    // fails here.
    EXPECT_FALSE(files.writeAtomic("taken", "new"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken/child")));

    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
    // Only saveData.plist and taken may remain; the failed write has to clear up its temporary
    // file too.
    EXPECT_EQ(entries, 2u);
}

TEST(Files, AtomicReplaceKilledAtRandomLeavesOldOrNewContent) {
    ScratchDir dir;
    Files files;
    files.setWritableDir(dir.path());
    // The two contents differ in letter and length, so a cut-off or mixed file equals neither.
    const std::string a(300000, 'a'), b(200000, 'b');
    ASSERT_TRUE(files.writeAtomic("snapshot", a));
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 60; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, and so never returns into the test runner; only
            // SIGKILL ends it, which gives it no chance to clean up.
            for (int i = 0;; ++i) files.writeAtomic("snapshot", i % 2 ? a : b);
        }
        // Waits from 0 to 19999 microseconds, so the kill can land before the first write or at
        // any stage of a later one.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The child has been reaped by now, so nobody is writing while the file is read.
        const std::string now = ScratchDir::read(dir.file("snapshot"));
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

TEST(Files, RemoveReportsWhetherItDeleted) {
    ScratchDir dir;
    Files files;
    files.setWritableDir(dir.path());
    dir.write("saveData.plist", "x");
    EXPECT_TRUE(files.remove("saveData.plist"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("saveData.plist")));
    // Nothing is left to delete, which is reported as false.
    EXPECT_FALSE(files.remove("saveData.plist"));
}

TEST(Files, OnlyHttpLinksReachTheOpenerAndThenVerbatim) {
    ScratchDir dir;
    const std::string received = dir.file("received");
    // Records the number of arguments and the first argument. The script writes to a ".part" file
    // and renames it, so received appears only when complete and the polling below cannot read
    // half of it.
    const std::string opener = dir.write("opener.sh", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + received + ".part\" && mv \"" +
                                                           received + ".part\" \"" + received + "\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    Files files;
    files.setUrlOpener(opener);

    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "http://",
                                "https://example.org/a b", "https://example.org/\n", " https://example.org/",
                                "-https://example.org/", "mailto:someone@example.org", ""}) {
        EXPECT_FALSE(files.openUrl(refused)) << refused;
    }
    EXPECT_FALSE(std::filesystem::exists(received));

    // Shell syntax in a link is just text to the opener.
    const std::string link = "https://example.org/rate?id=1;touch${IFS}" + dir.file("pwned") + "&x=$(id)`id`";
    ASSERT_TRUE(files.openUrl(link));
    // The opener runs on its own after openUrl returns, so its result is awaited for up to 500 x
    // 10 ms, or 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(received); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ScratchDir::read(received), "1|" + link);
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));

    // An opener that cannot be started is reported to the caller, although the link itself is
    // acceptable.
    files.setUrlOpener(dir.file("no-such-opener"));
    EXPECT_FALSE(files.openUrl("http://example.org/"));
}

TEST(Files, RelativeFoldersArePinnedToTheStartingFolder) {
    ScratchDir dir;
    dir.write("data/xml/save.xml", "keys");
    const auto started = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    Files files;
    files.setWritableDir("saves");
    files.setSearchPaths({"data/../data"});
    // Back in the old folder before anything is checked: the relative names still have to mean the
    // folder that was current when they were set. "data/../data" is also shortened to "data".
    std::filesystem::current_path(started);
    EXPECT_EQ(files.writableDir(), dir.path() + "/saves/");
    EXPECT_EQ(files.searchPaths(), std::vector<std::string>{dir.path() + "/data/"});
    EXPECT_EQ(files.readText("xml/save.xml").value_or(""), "keys");
}

// A FIFO or a device where a file the player or a tool can replace belongs: every reader refuses
// it at once. A FIFO at window.ini once held the game before its window opened (blocked in open).
TEST(Files, ReadersRefuseWhatIsNotARegularFileWithoutWaiting) {
    bw::Log::setSink([](bw::LogLevel, const std::string&) {});
    ScratchDir dir;
    const std::string fifo = dir.file("fifo");
    // With no writer on the other end, a plain open for reading would block on this pipe for good.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Reader {
        const char* name;
        std::function<bool(const std::string&)> reads;  // true when it took the path as a file
    };
    const Reader readers[] = {
        {"Files::readText", [](const std::string& p) { return Files().readText(p).has_value(); }},
        {"Files::exists", [](const std::string& p) { return Files().exists(p); }},
        {"window settings", [](const std::string& p) { return bw::WindowSettings(p).load(); }},
        {"TMX map", [](const std::string& p) { return bw::TmxMap::loadFile(p).has_value(); }},
        {"picture", [](const std::string& p) {
             bw::ImageData image;
             std::string error;
             return bw::ImageCodec::decodeFile(p, image, error);
         }},
        {"particles", [](const std::string& p) { return bw::ParticleEmitterConfig().loadFile(p, "fifo"); }},
        {"input script", [](const std::string& p) { return InputScript().load(p); }},
        {"save store", [](const std::string& p) {
             // A store reports no load result; falling back to MemoryOnly is how it shows that it
             // refused the path.
             return bw::KeyValueStore(p).access() != bw::KeyValueStore::Access::MemoryOnly;
         }},
    };
    for (const Reader& r : readers) {
        // /dev/null opens at once and reads as empty, so it catches a reader that merely avoids
        // blocking without checking the kind of file.
        for (const std::string& path : {fifo, std::string("/dev/null")}) {
            SCOPED_TRACE(std::string(r.name) + " on " + (path == fifo ? "a FIFO" : "a device"));
            // The async policy forces a separate thread; a deferred call would never become ready
            // in wait_for and would run only inside get().
            auto done = std::async(std::launch::async, r.reads, path);
            if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                ADD_FAILURE() << "blocked on the path";
                // A writer that comes and goes lets a reader blocked in open see the end.
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                // Without a reader at the other end the non-blocking open fails, hence the check.
                // Releasing a stuck reader matters because get() below waits for its thread
                // without a time limit.
                if (fd >= 0) ::close(fd);
            }
            EXPECT_FALSE(done.get());
        }
    }
    // The sink is shared by the whole process, so the silent one must not stay behind for later
    // tests.
    bw::Log::setSink(nullptr);
}
