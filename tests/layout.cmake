# The program's logic never sees the window library: only src/platform/window_* include SDL.
add_test(NAME layout.logic_free_of_sdl
  COMMAND sh -c "! grep -rnE '#include[[:space:]]*[<\"]SDL' ${PROJECT_SOURCE_DIR}/src/run ${PROJECT_SOURCE_DIR}/src/automaton ${PROJECT_SOURCE_DIR}/src/readouts $(ls ${PROJECT_SOURCE_DIR}/src/platform/*.h ${PROJECT_SOURCE_DIR}/src/platform/*.cpp | grep -v /window_)")
