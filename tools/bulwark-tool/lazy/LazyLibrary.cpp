#include "LazyLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace bw::tool {

namespace {

std::mutex& openLock() {
    static std::mutex lock;
    return lock;
}

// dlopen hands back the same handle for a library already open, so the handle is found again
// rather than kept: the descriptor stays constant data.
void* handleOf(const LazyLibrary& library, bool open) {
    const int mode = RTLD_NOW | RTLD_GLOBAL | (open ? 0 : RTLD_NOLOAD);
    return dlopen(library.soname, mode);
}

[[noreturn]] void fail(const char* what, const char* name) {
    const char* why = dlerror();
    std::fprintf(stderr, "bulwark-tool: cannot load %s %s: %s\n", what, name, why ? why : "not found");
    std::fflush(stderr);
    _exit(127);
}

} // namespace

bool isLoaded(const LazyLibrary& library) {
    void* handle = handleOf(library, false);
    if (handle) dlclose(handle);  // only the reference NOLOAD just took
    return handle != nullptr;
}

} // namespace bw::tool

extern "C" void* bw_lazy_bind(const bw::tool::LazyLibrary* library, std::size_t index) {
    std::lock_guard<std::mutex> hold(bw::tool::openLock());
    // The handle is kept open for the life of the process (the functions are used from then on).
    void* handle = bw::tool::handleOf(*library, true);
    if (!handle) bw::tool::fail("library", library->soname);
    void* function = dlsym(handle, library->names[index]);
    if (!function) bw::tool::fail("function", library->names[index]);
    __atomic_store_n(&library->slots[index], function, __ATOMIC_RELEASE);
    return function;
}
