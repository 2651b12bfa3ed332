# The web build (the web preset, Debian's emscripten): the page, and the
# logic's unit tests run under node. No window and no libpng here; the tools
# that run at build time (the font converter) are built for the build machine.

# ProgramExit unwinds to the program's start, and emscripten builds without
# exceptions unless told. (Not -fwasm-exceptions: binaryen 108's ASYNCIFY
# pass aborts on it.)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# WebAssembly's 128-bit vectors, which every current browser runs: the block
# sweep's portable kernel is written over vector types and uses them.
add_compile_options(-msimd128)
set(VORLIX_WINDOW OFF CACHE BOOL "The web build has no SDL2 window" FORCE)

# Programs and tests run under node: the real file system and standard
# input, the exit status handed to the shell, and the module compiled at
# once (node's fetch cannot load a file path).
set(VORLIX_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)

# giflib for the page, compiled from Debian's source package of the giflib the
# native program links (tools/setup.sh fetches it): Debian has no emscripten
# build of it. GIF::GIF, as find_package gives it natively.
set(VORLIX_GIFLIB_SOURCE "${PROJECT_SOURCE_DIR}/build/deps/giflib/source" CACHE PATH
  "Debian's giflib source, unpacked (tools/setup.sh)")
if(NOT EXISTS "${VORLIX_GIFLIB_SOURCE}/egif_lib.c")
  message(FATAL_ERROR "No giflib source at ${VORLIX_GIFLIB_SOURCE}: tools/setup.sh fetches Debian's")
endif()
enable_language(C)
add_library(vorlix_web_giflib STATIC)
foreach(file dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c openbsd-reallocarray.c quantize.c)
  target_sources(vorlix_web_giflib PRIVATE ${VORLIX_GIFLIB_SOURCE}/${file})
endforeach()
# Another project's code: built as its own Makefile builds it, without our warnings.
target_compile_options(vorlix_web_giflib PRIVATE -w -O2)
target_include_directories(vorlix_web_giflib SYSTEM INTERFACE ${VORLIX_GIFLIB_SOURCE})
add_library(GIF::GIF ALIAS vorlix_web_giflib)

find_program(VORLIX_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH
  DOC "The build machine's C++ compiler, for the tools that run while building")

# vorlix_host_tool(NAME SOURCE [LINK FLAGS...]): a one-file tool built for the
# build machine; sets NAME to its path, for a custom command's COMMAND and DEPENDS.
function(vorlix_host_tool name source)
  set(tool ${CMAKE_BINARY_DIR}/host/${name})
  set(warnings -Wall -Wextra -Wpedantic)
  if(VORLIX_WERROR)
    list(APPEND warnings -Werror)
  endif()
  add_custom_command(
    OUTPUT ${tool}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${VORLIX_HOST_CXX} -std=c++20 -O2 ${warnings} ${PROJECT_SOURCE_DIR}/${source} ${ARGN} -o ${tool}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Building ${name} for the build machine")
  set(${name} ${tool} PARENT_SCOPE)
endfunction()

# The modules are linked beside the site, in build/web/module (NAME.js and the
# plain NAME.wasm), and reach the site as NAME.js and NAME.wasmz: the module
# gzip'd, which the pages decompress as it arrives (module_loader.js). No
# name or time in the gzip header, so that a build is byte for byte the same;
# no ".gz" in the name, which servers may map to a Content-Encoding.
find_program(VORLIX_GZIP gzip REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(VORLIX_MODULE_DIR ${CMAKE_BINARY_DIR}/module)

# vorlix_site_module(TARGET NAME OUT): sets OUT to the site's files of the
# module TARGET links as NAME, for a custom target's DEPENDS.
function(vorlix_site_module target name out)
  set(site ${CMAKE_BINARY_DIR}/site)
  set(module ${VORLIX_MODULE_DIR}/${name})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${VORLIX_MODULE_DIR})
  add_custom_command(
    OUTPUT ${site}/${name}.js ${site}/${name}.wasmz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${CMAKE_COMMAND} -E copy ${module}.js ${site}/${name}.js
    COMMAND ${VORLIX_GZIP} -9 -n -k -f ${module}.wasm
    COMMAND ${CMAKE_COMMAND} -E rename ${module}.wasm.gz ${site}/${name}.wasmz
    # gzip keeps the linker's executable bits: a page's file is only read.
    COMMAND chmod 644 ${site}/${name}.wasmz
    # A site built before the modules were compressed held the plain one.
    COMMAND ${CMAKE_COMMAND} -E rm -f ${site}/${name}.wasm
    DEPENDS ${target}
    COMMENT "Compressing ${name}.wasm into the site"
    VERBATIM)
  set(${out} ${site}/${name}.js ${site}/${name}.wasmz PARENT_SCOPE)
endfunction()

# The page: the program over the web display (the only files that know
# emscripten), its blocking loops suspended by ASYNCIFY at every wait, and
# the page's own files beside it, in build/web/site.
function(vorlix_web_page)
  set(site ${CMAKE_BINARY_DIR}/site)
  add_executable(vorlix_page
    web_main.cpp
    web_display.cpp
    web_keys.cpp)
  target_link_libraries(vorlix_page PRIVATE vorlix_core vorlix_settle vorlix_gif)
  # No file system (the page opens no files); a fixed memory, enough for the
  # screen, the grids and the stack.
  # A factory (createVorlix): each run of the page is an instance of its own,
  # so that running again needs no reload and starts from a clean memory.
  target_link_options(vorlix_page PRIVATE -sASYNCIFY=1 -sENVIRONMENT=web -sFILESYSTEM=0
    -sINITIAL_MEMORY=16MB -sTOTAL_STACK=1MB -sMODULARIZE=1 -sEXPORT_NAME=createVorlix
    -sEXPORTED_FUNCTIONS=_main,_vorlix_session_so_far -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
  # ASYNCIFY instruments every function it cannot prove never reaches a wait,
  # and any call through a pointer (or a throw's landing pad) might: most of
  # the module, at over a third of its size. These never wait (text, the
  # library's strings, vectors and stdio, the writers' capture callbacks and
  # arithmetic), so they are left as compiled. A function here that came to
  # wait would corrupt the run it suspends; the page tests drive its waits.
  set(never_waits ${CMAKE_CURRENT_SOURCE_DIR}/no_wait_functions.json)
  target_link_options(vorlix_page PRIVATE "-sASYNCIFY_REMOVE=@${never_waits}")
  set_target_properties(vorlix_page PROPERTIES LINK_DEPENDS ${never_waits})
  vorlix_site_module(vorlix_page vorlix copied)
  foreach(file index.html web_page.js web_timer.js stats_chart.js module_loader.js)
    add_custom_command(
      OUTPUT ${site}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/page/${file} ${site}/${file}
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/page/${file})
    list(APPEND copied ${site}/${file})
  endforeach()
  add_custom_target(vorlix_site ALL DEPENDS ${copied})
endfunction()
