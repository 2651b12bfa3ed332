# The layout check must catch what it is there for: each case plants one fault
# in a copy of the source tree and expects the check to fail naming the file
# and the rule. The untouched copy must pass, so that a catch is the plant's.
#   cmake -DCHECK=check_headers.cmake -DSOURCE_DIR=src -DWORK_DIR=DIR -P check_headers_selftest.cmake
# Copies go into a new folder of this run's own under WORK_DIR, removed at the end.
cmake_minimum_required(VERSION 3.25)

foreach(variable CHECK SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "layout self-test: ${variable} not given")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK_DIR})
string(RANDOM LENGTH 12 token)
set(scratch ${WORK_DIR}/run-${token})
if(EXISTS ${scratch})
  message(FATAL_ERROR "layout self-test: ${scratch} exists already")
endif()
file(MAKE_DIRECTORY ${scratch})
set(failures "")

# A fresh copy of the tree at ${scratch}/NAME.
function(fresh_copy name)
  file(COPY ${SOURCE_DIR}/ DESTINATION ${scratch}/${name})
endfunction()

# Runs the check on a copy: its status and what it printed.
function(check_copy name rc_out text_out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${scratch}/${name} -P ${CHECK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${rc_out} "${rc}" PARENT_SCOPE)
  set(${text_out} "${out}${err}" PARENT_SCOPE)
endfunction()

# expect_caught(NAME WANTED...): the check of copy NAME fails, and its report
# holds each WANTED text.
function(expect_caught name)
  check_copy(${name} rc text)
  if(rc EQUAL 0)
    list(APPEND failures "${name}: not caught")
  else()
    foreach(wanted IN LISTS ARGN)
      string(FIND "${text}" "${wanted}" at)
      if(at EQUAL -1)
        list(APPEND failures "${name}: the report lacks \"${wanted}\":\n${text}")
      endif()
    endforeach()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# plant(NAME FILE LINE WANTED...): a new FILE holding LINE in a fresh copy.
function(plant name file line)
  fresh_copy(${name})
  if(EXISTS ${scratch}/${name}/${file})
    message(FATAL_ERROR "layout self-test: ${file} exists in the tree; plant a new file")
  endif()
  file(WRITE ${scratch}/${name}/${file} "// planted\n${line}\n")
  expect_caught(${name} ${ARGN})
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The untouched tree passes.
fresh_copy(clean)
check_copy(clean rc text)
if(NOT rc EQUAL 0)
  list(APPEND failures "the untouched tree fails the check:\n${text}")
endif()

# The logic: only its three service headers from outside, in sources and
# headers alike, however the include is spaced.
plant(logic_sdl run/planted.cpp "#include <SDL2/SDL.h>"
  "run/planted.cpp includes <SDL2/SDL.h>: only display/window/ knows SDL")
plant(logic_machine automaton/planted.h "#include \"machine/screen.h\""
  "automaton/planted.h includes machine/screen.h: the logic uses the platform only through")
plant(logic_display_spaced readouts/planted.cpp "  #  include \"display/display.h\""
  "readouts/planted.cpp includes display/display.h: the logic uses the platform only through")
plant(logic_png run/planted.cpp "#include \"output/png/png_file.h\""
  "run/planted.cpp includes output/png/png_file.h: the logic uses the platform only through")

# Only the program's start includes the logic from outside it.
plant(display_reaches_logic display/planted.cpp "#include \"run/entry.h\""
  "display/planted.cpp includes run/entry.h: only the program's start (app/) includes the logic")
plant(session_reaches_logic session/planted.h "#include \"automaton/sweep.h\""
  "session/planted.h includes automaton/sweep.h: only the program's start (app/) includes the logic")
plant(platform_reaches_logic platform/planted.cpp "#include \"readouts/help_panel.h\""
  "platform/planted.cpp includes readouts/help_panel.h: only the program's start (app/) includes the logic")

# Each platform library in its own folder only.
plant(png_in_session session/planted.cpp "#include <png.h>"
  "session/planted.cpp includes <png.h>: only output/png/ knows libpng")
plant(png_in_gif output/gif/planted.cpp "#include <png.h>"
  "output/gif/planted.cpp includes <png.h>: only output/png/ knows libpng")
plant(gif_in_png output/png/planted.cpp "#include <gif_lib.h>"
  "output/png/planted.cpp includes <gif_lib.h>: only output/gif/ knows giflib")
plant(gif_in_output output/planted.h "#include <gif_lib.h>"
  "output/planted.h includes <gif_lib.h>: only output/gif/ knows giflib")
plant(sdl_in_web display/web/planted.cpp "#include <SDL.h>"
  "display/web/planted.cpp includes <SDL.h>: only display/window/ knows SDL")
plant(xlib_in_display display/planted.cpp "#include <X11/Xlib.h>"
  "display/planted.cpp includes <X11/Xlib.h>: only display/window/ knows Xlib")
plant(emscripten_in_window display/window/planted.cpp "#include <emscripten/html5.h>"
  "display/window/planted.cpp includes <emscripten/html5.h>: only display/web/ knows emscripten")
plant(sdl_in_app app/planted.cpp "#include <SDL2/SDL_video.h>"
  "app/planted.cpp includes <SDL2/SDL_video.h>: only display/window/ knows SDL")

# The settle readers stand on the machine model and the writers only, and
# are used only from above.
plant(settle_reaches_display settle/planted.cpp "#include \"display/display.h\""
  "settle/planted.cpp includes display/display.h: the settle readers stand only on")
plant(session_uses_settle session/planted.cpp "#include \"settle/settle_report.h\""
  "session/planted.cpp includes settle/settle_report.h: only the program's start")

# Explore mode's controls stand on its board and the machine model, apart
# from any display or writer, and only the start and the displays use them.
plant(explore_mode_reaches_display explore_mode/planted.cpp "#include \"display/display.h\""
  "explore_mode/planted.cpp includes display/display.h: explore mode's controls stand on its board and the machine model only")
plant(explore_mode_reaches_writer explore_mode/planted.h "#include \"output/gif/gif_encoder.h\""
  "explore_mode/planted.h includes output/gif/gif_encoder.h: explore mode's controls stand on")
plant(session_uses_explore_mode session/planted.cpp "#include \"explore_mode/explorer.h\""
  "session/planted.cpp includes explore_mode/explorer.h: only the start and the displays use explore mode's controls")

# What the web build's C++ library lacks.
plant(web_lacks_format machine/planted.cpp "auto text = std::format(\"{}\", 1);"
  "machine/planted.cpp uses std::format")
plant(web_lacks_ranges_header display/planted.h "#include <ranges>"
  "display/planted.h uses #include <ranges>")

# A service header the logic sees that reaches above the machine model.
fresh_copy(service_reaches_display)
file(APPEND ${scratch}/service_reaches_display/platform/console.h "#include \"display/display.h\"\n")
expect_caught(service_reaches_display
  "platform/console.h includes display/display.h: the services the logic sees stand only on the machine model")

# One of the three service headers gone.
fresh_copy(service_missing)
file(REMOVE ${scratch}/service_missing/platform/run_events.h)
expect_caught(service_missing "platform/run_events.h is missing")

file(REMOVE_RECURSE ${scratch})

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "layout self-test:\n  ${text}")
endif()
message(STATUS "layout self-test: every planted fault caught")
