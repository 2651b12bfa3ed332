vorlix_test(window_tests window/window_smoke_test.cpp)
