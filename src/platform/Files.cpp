/*
 * Maps names to paths for three kinds of files: data found along an ordered list of roots, saves
 * in a writable folder and records in a state folder. Relative names are checked lexically before
 * they are joined to a root, while absolute names given to the read and write calls are used as
 * they are. Reads resolve a path first and then go through a descriptor that is checked after
 * opening; writes fill a temporary file and rename it over the target. Folders are created when a
 * path in them is asked for, not at construction. Failures come back as empty strings, false or
 * nullopt. Links are handed to a separate program, or to the browser in an Emscripten build.
 */
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/BrowserStorage.h"
#include "platform/DataFolders.h"
#include "platform/Log.h"

// POSIX leaves this declaration to the program; openUrl passes it on so the opener inherits the
// game's environment.
extern char** environ;

namespace bw {
namespace {

// Not owned. While it is null, current() uses its own default instance.
Files* g_current = nullptr;

// Roots carry a trailing slash so that root + name is a valid path. An empty folder stays empty,
// because adding a slash would turn it into the file system's root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// Folders given on the command line are pinned to the folder the game started in.
std::string absoluteFolder(std::string dir) {
    if (dir.empty() || dir.front() == '/') return withSlash(std::move(dir));
    // When the current folder cannot be determined, the name is kept relative. Otherwise "../data"
    // given in /opt/game becomes /opt/data/.
    std::error_code ec;
    auto full = std::filesystem::absolute(dir, ec);
    return withSlash(ec ? std::move(dir) : full.lexically_normal().string());
}

// stat follows symbolic links, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p; true when the folder exists afterwards.
bool makeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Each round takes a longer prefix: "/a/b/" is tried as "/a", "/a/b" and "/a/b/".
        // Searching from pos + 1 steps over the leading slash.
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) continue;
        // EEXIST is no error here, though it may also mean that a plain file has the name; the
        // stat at the end settles that. New folders are open to the owner alone.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            BW_LOG_ERROR("Files: cannot create folder %s: %s", partial.c_str(), std::strerror(errno));
            return false;
        }
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// $variable/bulwark/, else ~/fallback/bulwark/.
std::string baseDir(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    // Relative values are to be ignored, as the base-directory convention says.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "bulwark/";
    const char* home = std::getenv("HOME");
    // A HOME that is unset or relative counts as missing, and the user's entry in the password
    // database is tried instead.
    std::string homeDir = home && home[0] == '/' ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    // Empty means that no folder is known; writableDir and stateDir log it when they are asked.
    if (homeDir.empty()) return {};
    return withSlash(homeDir) + fallback + "/bulwark/";
}

std::string defaultWritableDir() { return baseDir("XDG_DATA_HOME", ".local/share"); }
std::string defaultStateDir() { return baseDir("XDG_STATE_HOME", ".local/state"); }

// write may take fewer bytes than offered or be interrupted by a signal, so it is repeated until
// nothing is left. On false, errno still tells the cause.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int Files::openRegularFile(const std::string& path, std::string* why) {
    // Non-blocking: opening a FIFO to read would otherwise wait for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // The opened descriptor is examined, not the path, so the file that was checked is the file
    // that gets read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (why) *why = "not a regular file";
        return -1;
    }
    // Non-blocking mode was needed only for the open; callers get a descriptor with ordinary
    // blocking reads, which they must close.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::optional<std::string> Files::readRegularFile(const std::string& path, size_t maxBytes, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::string reason;
    const int fd = openRegularFile(path, &reason);
    if (fd < 0) return fail(std::move(reason));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return fail(std::strerror(errno));
    }
    // Refuses an oversized file before reading any of it. The size is otherwise just a hint for
    // reserve; the loop below reads until the end of the file.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("larger than " + std::to_string(maxBytes) + " bytes");
    }
    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        // The file may grow while it is read: never past the limit.
        const size_t room = maxBytes - std::min(maxBytes, out.size());
        // The limit is reached, so one more byte is requested to tell a full file from one too
        // large: with a limit of 10, a file of 10 bytes is returned, while one that has grown to
        // 11 is refused.
        if (room == 0) {
            char extra = 0;
            ssize_t n = 0;
            while ((n = ::read(fd, &extra, 1)) < 0 && errno == EINTR) {}
            ::close(fd);
            if (n > 0) return fail("larger than " + std::to_string(maxBytes) + " bytes");
            return out;
        }
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, room));
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so the reason is kept first.
            const int saved = errno;
            ::close(fd);
            return fail(std::strerror(saved));
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

// The environment is read once, here; later changes to the variables do not move this instance's
// folders.
Files::Files()
    : m_searchPaths(DataFolders::defaults()),
      m_writableDir(defaultWritableDir()),
      m_stateDir(defaultStateDir()) {}

Files& Files::current() {
    if (g_current) return *g_current;
    // Built at the first call made while no instance is registered, and kept until the program
    // ends. Settings made on it do not carry over to an instance registered later.
    static Files fallback;
    return fallback;
}

void Files::setCurrent(Files* files) { g_current = files; }

// Replaces the whole list. Empty entries are dropped and the others made absolute, so a later
// change of the current folder does not affect lookups.
void Files::setSearchPaths(std::vector<std::string> paths) {
    m_searchPaths.clear();
    for (auto& p : paths) {
        if (!p.empty()) m_searchPaths.push_back(absoluteFolder(std::move(p)));
    }
}

void Files::prependSearchPath(const std::string& dir) {
    if (dir.empty()) return;
    std::vector<std::string> paths = m_searchPaths;
    paths.insert(paths.begin(), dir);
    // Going through setSearchPaths gives the new folder its absolute form and trailing slash.
    setSearchPaths(std::move(paths));
}

bool Files::isSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    // Depth below the root, which may not drop under zero at any point: "a/../b" goes 1, 0, 1 and
    // passes, "a/../../b" goes 1, 0, -1 and is refused. Empty parts and "." leave it unchanged.
    int depth = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::string Files::fullPath(const std::string& name) const {
    if (!isSafeRelativeName(name)) {  // absolute names included
        BW_LOG_WARN("Files: refused name outside the data folders: %s", name.c_str());
        return {};
    }
    // The first match wins, so a file in an earlier root hides one of the same name in later
    // roots.
    for (const auto& root : m_searchPaths) {
        std::string candidate = root + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

// An absolute path is the program's own (a file in the writable folder, a tool's argument); names
// that come from data go through fullPath, which refuses them.
std::string Files::resolveForRead(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return isRegularFile(name) ? name : std::string();
    return fullPath(name);
}

bool Files::exists(const std::string& name) const { return !resolveForRead(name).empty(); }

// A name that resolves to no file gives nullopt without a read warning; a file that was found but
// cannot be read is logged. There is no size limit here.
std::optional<std::string> Files::readText(const std::string& name) const {
    std::string path = resolveForRead(name);
    if (path.empty()) return std::nullopt;
    std::string why;
    auto text = readRegularFile(path, SIZE_MAX, &why);
    if (!text) BW_LOG_WARN("Files: cannot read %s: %s", path.c_str(), why.c_str());
    return text;
}

std::optional<std::vector<uint8_t>> Files::readBytes(const std::string& name) const {
    auto text = readText(name);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

void Files::setWritableDir(std::string dir) {
    m_writableDir = absoluteFolder(std::move(dir));
    // The state folder follows, so a separate setStateDir has to come after this call or it is
    // overwritten.
    m_stateDir = m_writableDir;
}

void Files::setStateDir(std::string dir) { m_stateDir = absoluteFolder(std::move(dir)); }

std::string Files::stateDir() const {
    if (m_stateDir.empty()) {
        BW_LOG_ERROR("Files: no state folder (neither XDG_STATE_HOME nor a home folder is known)");
        return {};
    }
    // The folder is checked and, if need be, created on every call, so one deleted while the game
    // runs comes back.
    return makeDirs(m_stateDir) ? m_stateDir : std::string();
}

std::string Files::statePath(const std::string& name) const {
    if (!isSafeRelativeName(name)) {
        BW_LOG_WARN("Files: refused name outside the state folder: %s", name.c_str());
        return {};
    }
    std::string dir = stateDir();
    return dir.empty() ? std::string() : dir + name;
}

std::string Files::writableDir() const {
    if (m_writableDir.empty()) {
        BW_LOG_ERROR("Files: no writable folder (neither XDG_DATA_HOME nor a home folder is known)");
        return {};
    }
    return makeDirs(m_writableDir) ? m_writableDir : std::string();
}

std::string Files::writablePath(const std::string& name) const {
    if (!isSafeRelativeName(name)) {
        BW_LOG_WARN("Files: refused name outside the writable folder: %s", name.c_str());
        return {};
    }
    std::string dir = writableDir();
    return dir.empty() ? std::string() : dir + name;
}

// An absolute name passes without the relative-name check and without creating the writable
// folder.
std::string Files::resolveForWrite(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    return writablePath(name);
}

bool Files::writeAtomic(const std::string& name, std::string_view bytes) const {
    const std::string target = resolveForWrite(name);
    if (target.empty()) return false;
    const size_t slash = target.rfind('/');
    // "/s/slot.json" splits into the folder "/s" and the base "slot.json". For a file directly
    // under the root, the slash itself is kept as the folder.
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty() || !makeDirs(dir)) {
        BW_LOG_ERROR("Files: cannot write %s: no folder", target.c_str());
        return false;
    }

    // The temporary file sits beside the target because rename works only within one file system.
    // mkostemp fills in the X's in place and creates the file with mode 0600, which the finished
    // file then keeps.
    std::string temp = withSlash(dir) + "." + base + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        BW_LOG_ERROR("Files: cannot create a temporary file beside %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    // The bytes must reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete content.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close can report a late write error, which counts as a failure. An earlier failure keeps its
    // own errno for the log.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    // Replaces the target in one step, so a reader sees either the old file or the new one. On any
    // failure up to here the old file stays and the temporary one is deleted.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        BW_LOG_ERROR("Files: cannot write %s: %s", target.c_str(), std::strerror(savedErrno));
        return false;
    }
    // The rename is durable only once the folder's entry is on disk.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // Only a warning, since the new content is already in place under the target's name.
        if (::fsync(dirFd) != 0) BW_LOG_WARN("Files: cannot sync folder %s: %s", dir.c_str(), std::strerror(errno));
        ::close(dirFd);
    }
    BrowserStorage::changed();
    return true;
}

bool Files::remove(const std::string& name) const {
    const std::string target = resolveForWrite(name);
    if (target.empty()) return false;
    if (::unlink(target.c_str()) != 0) {
        // A file that was not there is not worth a warning, but the result is still false, because
        // this call deleted nothing.
        if (errno != ENOENT) BW_LOG_WARN("Files: cannot delete %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool Files::openUrl(const std::string& url) const {
    auto hasScheme = [&](const char* scheme) {
        const size_t n = std::strlen(scheme);
        return url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0;
    };
    bool clean = true;
    // Spaces, control characters and DEL are refused anywhere in the link; bytes from 0x80 up are
    // let through.
    for (unsigned char c : url) clean = clean && c > 0x20 && c != 0x7f;
    if (!(hasScheme("http://") || hasScheme("https://")) || !clean) {
        BW_LOG_WARN("Files: refused to open link %s (only http and https links are opened)", url.c_str());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser a link opens in a new tab; the checks above already ran.
    if (m_urlOpener == "true") return true;  // a monkey's run opens nothing
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
#else
    // argv needs writable strings, hence the copies. The link is one argument and no shell parses
    // it, so characters such as & or ; have no special effect.
    std::string program = m_urlOpener;
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number instead of setting errno, so rc is what strerror gets.
    if (rc != 0) {
        BW_LOG_WARN("Files: cannot run %s to open a link: %s", program.c_str(), std::strerror(rc));
        return false;
    }
    // Reap the opener when it ends so it does not linger as a zombie.
    std::thread([pid] {
        // Waiting happens on a detached thread with its own copy of pid, so the caller is not held
        // up while the opener runs.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
#endif
}

} // namespace bw
