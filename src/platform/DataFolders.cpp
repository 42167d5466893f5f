/*
 * Turns the path of the running program into the list of folders its data is read from. The path
 * is resolved first, the installed folder is derived from it as text, and a stat then chooses
 * between that folder and the two build folders. Each folder handed out ends in a slash, so a file
 * name can be appended directly.
 */
#include "platform/DataFolders.h"

#include <climits>
#include <cstdlib>
#ifndef __EMSCRIPTEN__
#include <sys/auxv.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"

#ifndef BULWARK_DATA_FROM_BIN
#define BULWARK_DATA_FROM_BIN "../share/bulwark"
#endif

namespace bw {
namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string resolved(const char* path) {
    if (!path || !*path) return {};
    char buf[PATH_MAX];
    // realpath needs an existing path and a buffer of PATH_MAX bytes; any failure becomes an empty
    // string.
    return ::realpath(path, buf) ? std::string(buf) : std::string();
}

} // namespace

std::string DataFolders::installedFor(const std::string& executable) {
    if (executable.empty() || executable.front() != '/') return {};
    const size_t slash = executable.rfind('/');
    // With the default define, "/opt/bin/game" gives "/opt/bin/../share/bulwark/". The leading
    // slash checked above guarantees that rfind finds one.
    return executable.substr(0, slash + 1) + BULWARK_DATA_FROM_BIN + "/";
}

std::vector<std::string> DataFolders::forExecutable(const std::string& executable) {
#ifdef __EMSCRIPTEN__
    // The page preloads both folders under these names (cmake/Web.cmake).
    (void)executable;
    return {std::string(BULWARK_GENERATED_DIR) + "/", std::string(BULWARK_SOURCE_ASSETS_DIR) + "/"};
#endif
    const std::string installed = installedFor(executable);
    if (!installed.empty() && isDirectory(installed)) {
        // realpath keeps log lines and later lookups free of "bin/.."
        std::string clean = resolved(installed.c_str());
        // realpath drops the trailing slash, so it is put back here; the unresolved fallback still
        // has its own.
        return {clean.empty() ? installed : clean + "/"};
    }
    return {std::string(BULWARK_GENERATED_DIR) + "/", std::string(BULWARK_SOURCE_ASSETS_DIR) + "/"};
}

std::vector<std::string> DataFolders::defaults() {
    std::vector<std::string> folders = forExecutable(runningExecutable());
    for (const auto& f : folders) BW_LOG_DEBUG("files: data folder %s", f.c_str());
    return folders;
}

std::string DataFolders::runningExecutable() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    std::string exe = resolved("/proc/self/exe");
    // Without /proc (a bare chroot) the kernel still tells the name the program was started by.
    if (exe.empty()) exe = resolved(reinterpret_cast<const char*>(::getauxval(AT_EXECFN)));
    return exe;
#endif
}

} // namespace bw
