// LazyLibrary: a shared library bulwark-tool opens on the first call of one of its functions
// rather than at start. Most runs of the tool (a simulated battle above all) never draw with
// cairo, never open GL and never hash a save, and loading those libraries and what they bring
// is a visible part of a short run. For each such library the build generates one stub per
// function the tool calls (LazyStubs.cmake): the first call through a stub opens the library,
// looks the function up, files its address for every later call and jumps to it with the
// caller's arguments untouched.
#pragma once

#include <cstddef>

namespace bw::tool {

// Laid out as the generated stubs expect; one per library, made by the generator.
struct LazyLibrary {
    const char* soname;        // "libcairo.so.2"
    const char* const* names;  // the functions the tool calls, in stub order
    void** slots;              // where each stub jumps: its binder at first, then the function
    std::size_t count;
};

// True once the library is open (for tests and figures; opening is what the stubs do).
bool isLoaded(const LazyLibrary& library);

// Every library the build made lazy, to look them over (null-terminated).
extern "C" const LazyLibrary* const bw_lazy_libraries[];

} // namespace bw::tool

// Called by a stub on its first use: opens the library if need be, files and returns the
// function's address. A library or function that cannot be found ends the process with a line
// naming it, as the dynamic loader would have at start.
extern "C" void* bw_lazy_bind(const bw::tool::LazyLibrary* library, std::size_t index);
