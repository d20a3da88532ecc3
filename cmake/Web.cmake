# The web page's build (emcmake, see scripts/web.sh): the libraries come from the prefix that
# `scripts/web.sh deps` fills, under the same target names the desktop build finds.
set(MIRELLO_WEB_PREFIX "" CACHE PATH "The libraries built by scripts/web.sh deps")
# The page's data is packed from a desktop build's generated assets and the source's.
set(MIRELLO_WEB_NATIVE_ASSETS "" CACHE PATH "A desktop build's assets folder")
if(NOT MIRELLO_WEB_PREFIX OR NOT EXISTS "${MIRELLO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "MIRELLO_WEB_PREFIX must name the folder of scripts/web.sh deps")
endif()

function(mirello_web_lib name)
  add_library(${name} INTERFACE IMPORTED)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs "${MIRELLO_WEB_PREFIX}/lib/${lib}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${MIRELLO_WEB_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

# Link order: each library before the ones it needs.
mirello_web_lib(PkgConfig::SDL2 libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a libSDL2.a libfreetype.a
  libpng16.a libz.a)
target_include_directories(PkgConfig::SDL2 INTERFACE "${MIRELLO_WEB_PREFIX}/include/SDL2")
mirello_web_lib(SQLite::SQLite3 libsqlite3.a)
mirello_web_lib(pugixml::pugixml libpugixml.a)
mirello_web_lib(ZLIB::ZLIB libz.a)
mirello_web_lib(nlohmann_json::nlohmann_json)
# The page has no fontconfig (its fonts are packed), no curl (the browser fetches) and one thread.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
add_library(CURL::libcurl INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

add_compile_options(-fexceptions)
# That libc++ has only the experimental coroutine header (platform/core/Coroutine.hpp), which clang 14
# warns of at every routine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Makes the executable the page: index.html, mirello.js, mirello.wasm and mirello.data (the
# assets and the two fonts, fetched with a progress bar before the game starts).
function(mirello_web_page target)
  set(page ${CMAKE_BINARY_DIR}/page)
  file(MAKE_DIRECTORY ${page})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME mirello SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${page})
  # htons and ntohs: the socket calls of the reachability probe need them kept.
  set(exported _main _mirello_state_dump _mirello_run_script _mirello_frame_count _htons _ntohs)
  string(REPLACE ";" "," exported "${exported}")
  target_link_options(${target} PRIVATE
    -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
    -sDISABLE_EXCEPTION_CATCHING=0 -sMAX_WEBGL_VERSION=2
    # SDL's audio and timers call these from its inline JavaScript.
    --js-library ${CMAKE_SOURCE_DIR}/src/platform/web/sdl-deps.js -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=mirello_sdl_deps
    -sEXPORTED_FUNCTIONS=${exported} -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
    -lidbfs.js
    "SHELL:--preload-file ${MIRELLO_WEB_NATIVE_ASSETS}@/assets/build"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets/source"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file /usr/share/fonts/truetype/wqy/wqy-microhei.ttc@/fonts/wqy-microhei.ttc")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${page}/index.html)
endfunction()

# The page's own tests, run in the browser by tests/web/*.py: build-web/page-tests/.
function(mirello_web_tests)
  set(folder ${CMAKE_BINARY_DIR}/page-tests)
  add_executable(webclient-test ${CMAKE_SOURCE_DIR}/tests/web/webclient-test.cpp)
  target_link_libraries(webclient-test PRIVATE mirello_platform)
  set_target_properties(webclient-test PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${folder})
  target_link_options(webclient-test PRIVATE -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sDISABLE_EXCEPTION_CATCHING=0
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_htons,_ntohs
    --js-library ${CMAKE_SOURCE_DIR}/src/platform/web/sdl-deps.js -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=mirello_sdl_deps)
  add_custom_command(TARGET webclient-test POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tests/web/webclient-test.html ${folder}/index.html)
endfunction()
