# The browser build (emcmake, see docs/browser.md): the game alone, on the libraries that
# tools/web/build-deps.sh built with emcc into BULWARK_WEB_PREFIX, its data preloaded from the
# native build's generated assets and assets/. Tools, tests and benchmarks stay native.
set(BULWARK_WEB_PREFIX "" CACHE PATH "Where tools/web/build-deps.sh installed the browser build's libraries")
set(BULWARK_WEB_ASSETS "${CMAKE_SOURCE_DIR}/build/release/assets" CACHE PATH "The native build's generated assets")
if(NOT EXISTS "${BULWARK_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "BULWARK_WEB_PREFIX (${BULWARK_WEB_PREFIX}) has no libraries: run tools/web/build-deps.sh")
endif()
if(NOT EXISTS "${BULWARK_WEB_ASSETS}/fonts")
  message(FATAL_ERROR "BULWARK_WEB_ASSETS (${BULWARK_WEB_ASSETS}) has no generated assets: build the release preset first")
endif()

# -O2: the size a page download wants (docs/browser.md says where the bytes go).
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-O2")

# Where the page puts the data: the game reads it under these names.
set(BULWARK_GENERATED_DIR "/data/generated")
set(BULWARK_SOURCE_ASSETS_DIR "/data/assets")

# The libraries, under the names the native build's targets carry. wasm-ld reads archives in any
# order, so each target simply lists what it needs.
function(bulwark_web_library target)
  set(archives)
  foreach(name IN LISTS ARGN)
    list(APPEND archives "${BULWARK_WEB_PREFIX}/lib/lib${name}.a")
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${BULWARK_WEB_PREFIX}/include;${BULWARK_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${archives}")
endfunction()
bulwark_web_library(PkgConfig::SDL2 SDL2)
bulwark_web_library(PkgConfig::SDL2_IMAGE SDL2_image png16 jpeg z)
bulwark_web_library(PkgConfig::SDL2_TTF SDL2_ttf freetype z)
bulwark_web_library(PkgConfig::SDL2_MIXER SDL2_mixer vorbisfile vorbis ogg)
bulwark_web_library(PkgConfig::PLIST plist-2.0)
bulwark_web_library(PkgConfig::SQLITE3 sqlite3)
bulwark_web_library(PkgConfig::LIBPNG png16 z)
bulwark_web_library(PkgConfig::LIBJPEG jpeg)
bulwark_web_library(pugixml::pugixml pugixml)
bulwark_web_library(ZLIB::ZLIB z)
bulwark_web_library(OpenSSL::Crypto crypto)
bulwark_web_library(CLI11::CLI11)
# WebGL comes with the browser; emcc links it.
bulwark_web_library(PkgConfig::GLESV2)
bulwark_web_library(PkgConfig::EGL)
bulwark_web_library(Threads::Threads)
add_library(bulwark_rapidjson INTERFACE)
target_include_directories(bulwark_rapidjson SYSTEM INTERFACE "${BULWARK_WEB_PREFIX}/include")

include(cmake/Warnings.cmake)
include(cmake/InstallLayout.cmake)
add_subdirectory(src)

set(web_dir "${CMAKE_SOURCE_DIR}/tools/web")
# Chinese and Japanese texts fall back to this font (fonts-wqy-microhei), which the desktop finds in
# the system's font folder; the page carries its own copy under the data folder's name.
set(BULWARK_WEB_CJK_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" CACHE FILEPATH "The CJK fallback font the page carries")
if(NOT EXISTS "${BULWARK_WEB_CJK_FONT}")
  message(FATAL_ERROR "BULWARK_WEB_CJK_FONT (${BULWARK_WEB_CJK_FONT}) is missing: install fonts-wqy-microhei")
endif()
set_target_properties(bulwark PROPERTIES SUFFIX ".html")
target_link_options(bulwark PRIVATE
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXIT_RUNTIME=0
  -sMINIFY_HTML=0
  --emit-symbol-map  # bulwark.html.symbols: function names for tools/web/wasm-sizes.py
  # From a file: the names start with '$', which the build's shell would expand.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library-functions.json"
  "-sEXPORTED_RUNTIME_METHODS=ccall,FS"
  # SHELL: keeps CMake from folding the repeated option names together.
  "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--shell-file ${web_dir}/shell.html"
  "SHELL:--exclude-file */levels-src"
  "SHELL:--exclude-file *.stamp"
  "SHELL:--preload-file ${BULWARK_WEB_ASSETS}@${BULWARK_GENERATED_DIR}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@${BULWARK_SOURCE_ASSETS_DIR}"
  "SHELL:--preload-file ${BULWARK_WEB_CJK_FONT}@${BULWARK_GENERATED_DIR}/fonts/wqy-microhei.ttc")
set_property(TARGET bulwark APPEND PROPERTY LINK_DEPENDS
  "${web_dir}/pre.js" "${web_dir}/shell.html" "${web_dir}/library-functions.json")
