vorlix_test(window_run_tests window/window_run_test.cpp)
