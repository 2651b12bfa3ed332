vorlix_test(foundation_tests
  foundation/platform_services_test.cpp
  foundation/parameters_test.cpp
  foundation/initial_pattern_test.cpp
  foundation/command_line_test.cpp)

# The window's key table and geometry need SDL's headers and types.
vorlix_test(foundation_window_logic_tests foundation/window_logic_test.cpp)
target_link_libraries(foundation_window_logic_tests PRIVATE vorlix_window)
