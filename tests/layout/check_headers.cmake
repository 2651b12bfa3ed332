# Which source files may include what (cmake -DSOURCE_DIR=src -P check_headers.cmake).
# The rules are folder rules, for headers and sources alike:
# - the logic (run/, automaton/, readouts/) includes, from outside itself, only
#   platform/graphics.h, platform/console.h and platform/run_events.h, and
#   through them never reaches a display, a writer, a session or the start;
# - only the program's start (app/) includes the logic from outside it;
# - each platform library is known by its own folder only: SDL and Xlib by
#   display/window/, emscripten by display/web/, libpng by output/png/,
#   giflib by output/gif/;
# - the settle readers (settle/) stand on the machine model and the writers'
#   settings and encoder (output/) alone, and nothing below the program's
#   start and its displays' mains includes them;
# - explore mode's controls (explore_mode/) stand on its board (explore/) and
#   the machine model only, apart from any display or writer, and only the
#   start and the displays use them;
# - no source uses what the web build's C++ library (libc++ 13) lacks.
cmake_minimum_required(VERSION 3.25)

get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
set(logic_may_include platform/graphics.h platform/console.h platform/run_events.h)
list(JOIN logic_may_include ", " allowed)
set(logic_folders "^(run|automaton|readouts)/")
set(explore_mode_stands_on "^(explore_mode|explore|machine)/")
set(explore_mode_users "^(explore_mode|app|display)/")
set(faults "")
# The page's program start, which lists its writers.
set(settle_users "display/web/web_main.cpp")

# Each platform library: the pattern of its headers, and the one folder that may include them.
set(libraries "SDL|^SDL|display/window/" "Xlib|^X11/|display/window/" "emscripten|^emscripten|display/web/"
              "libpng|^png|output/png/" "giflib|^gif_lib|output/gif/")

# The quoted and the angled includes of a file.
function(includes_of file quoted angled)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  set(q "")
  set(a "")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND q ${CMAKE_MATCH_1})
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      list(APPEND a ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${quoted} "${q}" PARENT_SCOPE)
  set(${angled} "${a}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(source IN LISTS sources)
  includes_of(${SOURCE_DIR}/${source} quoted angled)
  foreach(header IN LISTS angled)
    foreach(library IN LISTS libraries)
      string(REPLACE "|" ";" library "${library}")
      list(GET library 0 name)
      list(GET library 1 pattern)
      list(GET library 2 folder)
      if(header MATCHES "${pattern}" AND NOT source MATCHES "^${folder}")
        list(APPEND faults "${source} includes <${header}>: only ${folder} knows ${name}")
      endif()
    endforeach()
  endforeach()
  # What the web build's C++ library (Debian's emscripten: libc++ 13) lacks,
  # found here before that build meets it.
  set(web_lacks_pattern "std::(bit_cast|ranges::|views::|format[ (<]|jthread|stop_token|source_location)|#[ \t]*include[ \t]*<(format|ranges|source_location|coroutine|stop_token)>")
  file(STRINGS ${SOURCE_DIR}/${source} web_lacks REGEX "${web_lacks_pattern}")
  foreach(piece IN LISTS web_lacks)
    string(REGEX MATCH "${web_lacks_pattern}" used "${piece}")
    if(used)
      list(APPEND faults "${source} uses ${used}: the web build's C++ library (libc++ 13) has none")
    endif()
  endforeach()
  foreach(header IN LISTS quoted)
    if(header MATCHES "^generated/")
      continue()
    endif()
    if(source MATCHES "^settle/" AND NOT header MATCHES "^(settle|machine|output)/")
      list(APPEND faults "${source} includes ${header}: the settle readers stand only on machine/ and output/")
    endif()
    if(header MATCHES "^settle/" AND NOT source MATCHES "^(settle|app|explore)/" AND NOT source IN_LIST settle_users)
      list(APPEND faults "${source} includes ${header}: only the program's start, explore mode and the web's main use the settle readers")
    endif()
    if(source MATCHES "^explore_mode/" AND NOT header MATCHES "${explore_mode_stands_on}")
      list(APPEND faults "${source} includes ${header}: explore mode's controls stand on its board and the machine model only")
    endif()
    if(header MATCHES "^explore_mode/" AND NOT source MATCHES "${explore_mode_users}")
      list(APPEND faults "${source} includes ${header}: only the start and the displays use explore mode's controls")
    endif()
    if(source MATCHES "${logic_folders}")
      if(NOT header MATCHES "${logic_folders}" AND NOT header IN_LIST logic_may_include)
        list(APPEND faults "${source} includes ${header}: the logic uses the platform only through ${allowed}")
      endif()
    elseif(header MATCHES "${logic_folders}" AND NOT source MATCHES "^app/")
      list(APPEND faults "${source} includes ${header}: only the program's start (app/) includes the logic")
    endif()
  endforeach()
endforeach()

# Every header the logic can see through its three, following their own includes:
# the platform's services and the machine model below them, nothing above.
set(seen "")
set(pending ${logic_may_include})
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST seen)
    continue()
  endif()
  list(APPEND seen ${header})
  if(NOT EXISTS ${SOURCE_DIR}/${header})
    list(APPEND faults "${header} is missing")
    continue()
  endif()
  includes_of(${SOURCE_DIR}/${header} quoted angled)
  foreach(next IN LISTS quoted)
    if(next MATCHES "^(platform|machine)/")
      list(APPEND pending ${next})
    elseif(NOT next MATCHES "^generated/")
      list(APPEND faults "${header} includes ${next}: the services the logic sees stand only on the machine model")
    endif()
  endforeach()
endwhile()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "layout:\n  ${text}")
endif()
list(JOIN seen ", " text)
message(STATUS "the logic sees ${text}")
