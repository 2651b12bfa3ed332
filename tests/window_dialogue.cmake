vorlix_test(window_dialogue_tests window/window_dialogue_test.cpp)
# Closing the window the way a window manager does takes one X client message.
find_package(X11 REQUIRED)
target_link_libraries(window_dialogue_tests PRIVATE X11::X11)
