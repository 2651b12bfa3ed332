vorlix_test(window_endings_tests window/window_endings_test.cpp)
# Closing the window the way a window manager does takes one X client message.
find_package(X11 REQUIRED)
target_link_libraries(window_endings_tests PRIVATE X11::X11)
