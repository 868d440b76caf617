# The browser build (emcmake cmake -DLETTROVEX_WEB_PREFIX=...; scripts/setup-web makes that
# folder): the same modules as the desktop build, compiled with Debian's emscripten, against
# SDL2 and its companions built from Debian's source packages. Emscripten's own ports are never
# used (they download), so every library is linked by its file.
#
# What the browser lacks (threads without cross-origin isolation, sockets, libcurl, OpenSSL,
# the system's secret service and D-Bus) is left out here: the files that use them have
# browser variants in a web/ folder next to them (LETTROVEX_SOURCE_EXCLUDE swaps them).

set(LETTROVEX_WEB_PREFIX "$ENV{LETTROVEX_WEB_PREFIX}" CACHE PATH
  "The browser libraries' folder (the last line scripts/setup-web prints)")
if(NOT EXISTS "${LETTROVEX_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "LETTROVEX_WEB_PREFIX (${LETTROVEX_WEB_PREFIX}) holds no browser SDL2: run scripts/setup-web")
endif()

set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
set(LETTROVEX_BENCH OFF CACHE BOOL "" FORCE)
set(LETTROVEX_FUZZ OFF CACHE BOOL "" FORCE)

# Exceptions are caught in the client (JSON parsing among others); libc++ 13 under C++20 drops
# the type traits Boost 1.74 still names; fmt (under spdlog) is used as headers only.
add_compile_options(-fexceptions)
# libc++ 13's coroutines are its <experimental/coroutine> (platform/engine/StdCoroutine.h), which
# clang 14 uses with a notice that clang 15 will want libc++'s <coroutine>.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A coroutine that resumes another one at its end (symmetric transfer) is a guaranteed tail
# call, which WebAssembly makes with its tail-call instructions (Chromium 112 and later).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
add_link_options(-fexceptions)
add_compile_definitions(_LIBCPP_ENABLE_CXX20_REMOVED_TYPE_TRAITS FMT_HEADER_ONLY=1)

# The header-only libraries come from the system's include folder, each by its own folder, so
# that no system (glibc) header is seen by the browser's compiler.
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
foreach(dir nlohmann spdlog fmt CLI boost)
  if(NOT EXISTS ${web_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_include}/${dir} SYMBOLIC)
  endif()
endforeach()

function(lettrovex_web_library name)
  cmake_parse_arguments(L "" "" "FILES;INCLUDES;LINKS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files "")
  foreach(f ${L_FILES})
    list(APPEND files ${LETTROVEX_WEB_PREFIX}/lib/${f})
  endforeach()
  set(includes "")
  foreach(i ${L_INCLUDES})
    list(APPEND includes ${i})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${files};${L_LINKS}")
endfunction()

set(sdl_include ${LETTROVEX_WEB_PREFIX}/include/SDL2)
lettrovex_web_library(SDL2::SDL2 FILES libSDL2.a INCLUDES ${sdl_include})
lettrovex_web_library(SDL2_ttf::SDL2_ttf FILES libSDL2_ttf.a libfreetype.a INCLUDES ${sdl_include}
  LINKS SDL2::SDL2)
lettrovex_web_library(SDL2_image::SDL2_image FILES libSDL2_image.a INCLUDES ${sdl_include} LINKS SDL2::SDL2)
lettrovex_web_library(SDL2_mixer::SDL2_mixer FILES libSDL2_mixer.a INCLUDES ${sdl_include} LINKS SDL2::SDL2)
foreach(t nlohmann_json::nlohmann_json spdlog::spdlog CLI11::CLI11 Boost::headers)
  lettrovex_web_library(${t} INCLUDES ${web_include})
endforeach()
# Threads are the browser's main thread only (a page without cross-origin isolation has no
# shared memory); the rest have browser variants and link nothing.
foreach(t Threads::Threads OpenSSL::SSL OpenSSL::Crypto CURL::libcurl PkgConfig::GIO PkgConfig::LIBSECRET)
  lettrovex_web_library(${t})
endforeach()
set(LIBSECRET_FOUND FALSE)

# No -pthread: a page without cross-origin isolation has no shared memory, so there are no
# threads in the page. What runs on a worker on the desktop (downloads, picture decoding, the
# best-play search, music synthesis, the push stream) runs on the page's main thread, in slices
# between frames or through the browser's own asynchronous calls (fetch).

# The page: lettrovex.js, lettrovex.wasm and lettrovex.data (the
# resources but the word lists, mounted at /resources) next to web/'s own files, in <build>/web/. Emscripten's
# own page (-o page.html) is not used: web/index.html is ours.
function(lettrovex_web_page target)
  set(out ${CMAKE_BINARY_DIR}/web)
  # Without these two the page stays black. In a file: their "$" does not survive the command line.
  file(WRITE ${CMAKE_BINARY_DIR}/web-library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${out})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0 -lwebsocket.js -lidbfs.js
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json
    "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','FS','IDBFS','UTF8ToString']"
    "--exclude-file=*/words_*" --preload-file ${CMAKE_SOURCE_DIR}/resources@/resources)
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
    ${CMAKE_SOURCE_DIR}/web/*.webmanifest ${CMAKE_SOURCE_DIR}/web/*.png)
  # The word lists are not in lettrovex.data: each is its own file beside the page, fetched when
  # the player's language first asks for it (ResourceAvailable), so a page downloads one list.
  file(GLOB word_lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/words_*)
  set(copy_lists "")
  foreach(list ${word_lists})
    get_filename_component(name ${list} NAME)
    list(APPEND copy_lists COMMAND ${CMAKE_COMMAND} -E copy_if_different ${list} ${out}/${name}.txt)
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${out}
    ${copy_lists}
    COMMENT "Copying the page and its word lists")
endfunction()

# A benchmark of bench/ built for the browser's engine and run by node (bench/web_move_check.js
# compares it with the desktop's build of the same file): <build>/bench_NAME.js and its .wasm,
# reading the real file system. Not part of the page; built when asked for by name.
function(lettrovex_web_bench name)
  add_executable(bench_${name} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/${name}.cpp)
  set(links "")
  foreach(m ${ARGN})
    list(APPEND links lettrovex_${m})
  endforeach()
  target_link_libraries(bench_${name} PRIVATE ${links})
  set_target_properties(bench_${name} PROPERTIES SUFFIX ".js")
  target_link_options(bench_${name} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1)
endfunction()

# The desktop files that have a browser variant in the web/ folder next to them.
set(LETTROVEX_SOURCE_EXCLUDE
  "^(platform/services/(Crypto|Http|HttpClient)|platform/render/PictureLoader|platform/socketio/SocketIOClient|platform/sdk/DesktopNotifier)\\.cpp$")
