# Project-wide compile flags: warnings, sanitizers, fuzzing instrumentation.
add_library(bulwark_flags INTERFACE)
target_compile_options(bulwark_flags INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# GCC 12 reports impossible overlaps inside std::string concatenation at -O3 (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(bulwark_flags INTERFACE -Wno-restrict)
endif()
# rapidjson 1.1's iterator comparisons predate C++20's reversed operators; clang warns at every use.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(bulwark_flags INTERFACE -Wno-ambiguous-reversed-operator)
endif()
if(BULWARK_WERROR)
  target_compile_options(bulwark_flags INTERFACE -Werror)
endif()
if(BULWARK_SANITIZE OR BULWARK_FUZZ)
  target_compile_options(bulwark_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(bulwark_flags INTERFACE -fsanitize=address,undefined)
endif()
if(BULWARK_FUZZ)
  target_compile_options(bulwark_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
# The hardening a Debian package expects (fortified libc calls, stack protector, read-only
# relocations bound at start). The package build turns this off and takes the same flags from
# dpkg-buildflags; the release build keeps them so the lint test can pack its installed tree.
# Native builds only: the browser build has no dynamic loader to harden.
option(BULWARK_HARDENING "Build with fortify, stack protector, relro and bind-now" ON)
if(BULWARK_HARDENING AND NOT BULWARK_SANITIZE AND NOT BULWARK_FUZZ AND NOT EMSCRIPTEN)
  target_compile_options(bulwark_flags INTERFACE -fstack-protector-strong -Wformat -Werror=format-security
    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  target_link_options(bulwark_flags INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()
target_compile_definitions(bulwark_flags INTERFACE
  BULWARK_SOURCE_ASSETS_DIR="${BULWARK_SOURCE_ASSETS_DIR}"
  BULWARK_GENERATED_DIR="${BULWARK_GENERATED_DIR}")

# bulwark_collect(VAR folder...) : every .cpp below the folders, re-globbed when files come and go.
function(bulwark_collect out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
