vorlix_test(window_endings_tests window/window_endings_test.cpp)

# A test double preloaded into the program, so plain (no sanitizer): it must
# load into the sanitizer build's program and into nothing else.
add_library(late_wakeup MODULE window/late_wakeup.cpp)
set_property(TARGET late_wakeup PROPERTY COMPILE_OPTIONS -Wall -Wextra -Wpedantic)
set_property(TARGET late_wakeup PROPERTY LINK_OPTIONS "")
target_link_libraries(late_wakeup PRIVATE X11::X11 ${CMAKE_DL_LIBS})
add_dependencies(window_endings_tests late_wakeup)
target_compile_definitions(window_endings_tests PRIVATE LATE_WAKEUP_LIBRARY="$<TARGET_FILE:late_wakeup>")
