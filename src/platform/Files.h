// Files: where the game's data comes from and where its saves go. Relative data names are looked
// up along search paths (generated assets first, then the hand-written assets); saves live in one
// writable folder. Also atomic file replace and handing an http(s) link to the desktop's opener.
// Depends on POSIX only. Does not parse anything (see Plist, KeyValueStore) and keeps no cache.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

class Files {
public:
    // Search paths from DataFolders (the installed data folder, or the build's generated assets
    // and then assets/); writable folder from
    // $XDG_DATA_HOME/bulwark/, else ~/.local/share/bulwark/.
    Files();

    // The instance the engine booted with, or a default one made on first use when nobody set one.
    static Files& current();
    // The owner registers its instance (and clears it with nullptr before destroying it).
    static void setCurrent(Files* files);

    // Data lookup. A name is tried against each search path in order. Data names are relative:
    // fullPath refuses an absolute name or one that climbs out of its root (logged), so a data
    // file cannot point anywhere on disk. exists, readText and readBytes also take an absolute path, for
    // the program's own files (the writable folder, a tool's argument).
    void setSearchPaths(std::vector<std::string> paths);
    // Searches `dir` before every current path (a --data-dir); an empty dir changes nothing.
    void prependSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return m_searchPaths; }

    // The full path of the first existing file for name; empty when none exists or the name is unsafe.
    // The search path it was found under is the file's data root (see rootOf).
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::optional<std::string> readText(const std::string& name) const;
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) const;

    // The writable folder (with a trailing '/'), created on first use. Empty when it cannot be made.
    void setWritableDir(std::string dir);
    std::string writableDir() const;
    // name inside the writable folder; empty when the name is unsafe or the folder cannot be made.
    std::string writablePath(const std::string& name) const;

    // The state folder, for what the game records but nobody needs to keep (logs):
    // $XDG_STATE_HOME/bulwark/, else ~/.local/state/bulwark/. Setting the writable folder (a
    // --save-dir) puts the state there too, so such a run writes nothing anywhere else.
    void setStateDir(std::string dir);
    std::string stateDir() const;
    std::string statePath(const std::string& name) const;

    // Writing names are relative to the writable folder, or absolute.
    // Replaces the file so that a crash leaves either the old or the new content, never a mix.
    bool writeAtomic(const std::string& name, std::string_view bytes) const;
    // Deletes a file; true when it is gone afterwards because of this call.
    bool remove(const std::string& name) const;

    // Hands an http:// or https:// link to the desktop's opener (no shell); refuses anything else.
    bool openUrl(const std::string& url) const;
    // The program run for openUrl, looked up on PATH ("xdg-open" by default; tests substitute one).
    void setUrlOpener(std::string program) { m_urlOpener = std::move(program); }

    // Reads a whole regular file of at most maxBytes. Anything else at path (a FIFO, a device, a
    // socket, a folder) is refused at once, never waited on: the file is opened without blocking
    // and checked through the opened descriptor, so nothing swapped in after a check is read.
    // Nothing (with why: "not a regular file", "larger than N bytes", the system's reason) otherwise.
    static std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes = SIZE_MAX,
                                                      std::string* why = nullptr);
    // The same check for readers that take a descriptor: an fd open for reading (blocking reads,
    // close-on-exec) on a regular file, or -1 (with why).
    static int openRegularFile(const std::string& path, std::string* why = nullptr);

    // A relative name that stays inside its root ("a/../b" does, "../b" and "a/../../b" do not),
    // with no empty name and no NUL byte.
    static bool isSafeRelativeName(std::string_view name);

private:
    std::string resolveForWrite(const std::string& name) const;
    std::string resolveForRead(const std::string& name) const;

    std::vector<std::string> m_searchPaths;
    std::string m_writableDir;
    std::string m_stateDir;
    std::string m_urlOpener = "xdg-open";
};

} // namespace bw
