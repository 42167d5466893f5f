/*
 * Runs the built command-line tool as a child process and checks its exit status, its printed
 * lines and what it leaves in the save folder. runTool starts the program and gathers its output,
 * lines() splits that output, and the tests point --save-dir into a scratch folder. Where a test
 * needs a store, set creates it before dump reads it. The expected statuses are 0 for success, 1
 * for a store that cannot be read or written and 2 for refused arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "data/GAMESaveSlot.h"
#include "platform/KeyValueStore.h"
#include "support/ScratchDir.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the tool gets
// the environment of the test.
extern char** environ;

namespace {

// status is the exit code, or -1 when the tool did not start or was ended by a signal. out holds
// standard output only, since standard error is not redirected.
struct Result {
    int status = -1;
    std::string out;
};

// Runs bulwark-tool with the arguments (no shell) and collects what it prints.
Result runTool(std::vector<std::string> args) {
    const std::string tool = std::string(BULWARK_BINARY_DIR) + "/bin/bulwark-tool";
    args.insert(args.begin(), tool);
    // These pointers lead into the strings of args, so args must not change between here and the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    Result r;
    if (::pipe(pipeFds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The write end is already closed in this process, so read returns 0 once the child is gone;
    // left open, it would keep the loop waiting forever. Reading to the end before waitpid also
    // keeps a child with much output from blocking on a full pipe.
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    // waitpid first puts the raw wait status into r.status, which is then replaced by the exit
    // code. With rc other than 0 there is no child to wait for.
    if (rc == 0 && ::waitpid(pid, &r.status, 0) == pid) r.status = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
    return r;
}

// A newline at the end of the text adds no empty last element, so the size is the number of lines
// printed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class SaveCommand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(BULWARK_BINARY_DIR) + "/bin/bulwark-tool"))
            GTEST_SKIP() << "bulwark-tool is not built";
    }
    bw::test::ScratchDir m_dir;
};

} // namespace

TEST_F(SaveCommand, SetWritesAsTheGameAndDumpShowsEverySlotAsTheGameReadsIt) {
    const std::string dir = m_dir.file("saves");
    EXPECT_EQ(runTool({"save", "set", "1", "250", "--save-dir", dir}).status, 0);
    EXPECT_EQ(runTool({"save", "set", "41", "false", "--save-dir", dir}).status, 0);
    EXPECT_EQ(runTool({"save", "set", "120", "3", "--save-dir", dir}).status, 0);
    EXPECT_EQ(runTool({"save", "set", "0", "500", "--save-dir", dir}).status, 0);
    {
        // The block ends this object's life before dump opens the same file.
        bw::KeyValueStore raw(dir + "/save.sqlite");
        raw.set("bw.gems", "9999");  // edited without its digest
    }
    const Result dump = runTool({"save", "dump", "--save-dir", dir});
    ASSERT_EQ(dump.status, 0);
    const auto all = lines(dump.out);
    ASSERT_EQ(all.size(), GAMESaveSlot::usedSlots().size());
    for (const auto& l : all) {
        // Four spaces mean five fields: slot number, name, stored text or a dash, state, and the
        // value the game reads.
        EXPECT_EQ(std::count(l.begin(), l.end(), ' '), 4) << l;
    }
    auto has = [&](const std::string& line) { return std::find(all.begin(), all.end(), line) != all.end(); };
    // The digest still belongs to the 500 set earlier, so 9999 is a mismatch and the value read is
    // the default 100, not 500.
    EXPECT_TRUE(has("0 SAVE_ID_GEMS 9999 mismatch 100"));
    EXPECT_TRUE(has("1 SAVE_ID_GOLDS 250 verified 250"));
    EXPECT_TRUE(has("3 SAVE_ID_HELP_FINISHED - empty 0"));
    EXPECT_TRUE(has("24 SAVE_ID_TURRET_UNLOCK - empty 1600"));
    EXPECT_TRUE(has("40 SAVE_ID_SOUND_ON - empty true"));
    EXPECT_TRUE(has("41 SAVE_ID_MUSIC_ON false verified false"));
    // Unlike a mismatch, an unverified slot still gives its stored value.
    EXPECT_TRUE(has("120 SAVE_ID_LEVEL_STARS_1 3 unverified 3"));
}

TEST_F(SaveCommand, BadArgumentsChangeNothing) {
    const std::string dir = m_dir.file("saves");
    const std::vector<std::vector<std::string>> bad = {
        {"save", "set", "2", "5"},          {"save", "set", "1", "12abc"}, {"save", "set", "1", ""},
        {"save", "set", "40", "maybe"},     {"save", "set", "-1", "5"},    {"save", "set", "1"},
        {"save", "set", "1", "99999999999"}, {"save", "frobnicate"},       {"save", "dump", "extra"},
        {"save", "dump", "--save-dir"},
    };
    for (auto args : bad) {
        // The last case needs its option left without a folder name, so it gets no folder. The
        // file check at the end therefore speaks for the other nine.
        if (args.back() != "--save-dir") args.insert(args.end(), {"--save-dir", dir});
        EXPECT_EQ(runTool(args).status, 2) << args[1] << " " << (args.size() > 2 ? args[2] : "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/save.sqlite"));
}

// dump on a store it cannot read says why and fails, and leaves the file as it found it.
TEST_F(SaveCommand, DumpOfAnUnreadableStoreSaysSoAndFails) {
    const std::string dir = m_dir.file("saves");
    ASSERT_EQ(runTool({"save", "set", "1", "250", "--save-dir", dir}).status, 0);
    std::string bytes = bw::test::ScratchDir::read(dir + "/save.sqlite");
    // An SQLite file starts with a 16-byte signature, and overwriting it makes the file
    // unrecognisable as a database.
    for (size_t i = 0; i < 16; ++i) bytes[i] = 'Z';
    m_dir.write("saves/save.sqlite", bytes);
    const Result dump = runTool({"save", "dump", "--save-dir", dir});
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(dump.out, "");
    EXPECT_EQ(bw::test::ScratchDir::read(dir + "/save.sqlite"), bytes);
    // The damaged file must not be set aside under another name by a command that only reads.
    EXPECT_FALSE(std::filesystem::exists(dir + "/save.sqlite.corrupt-1"));

    // A folder where the store should be: set cannot write and says so.
    const std::string other = m_dir.file("other");
    std::filesystem::create_directories(other + "/save.sqlite");
    EXPECT_EQ(runTool({"save", "set", "1", "5", "--save-dir", other}).status, 1);
    EXPECT_TRUE(std::filesystem::is_directory(other + "/save.sqlite"));
}
