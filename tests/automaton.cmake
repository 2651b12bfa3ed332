vorlix_test(automaton_tests
  automaton/sweep_test.cpp
  automaton/block_sweep_test.cpp
  automaton/cycle_loop_test.cpp
  automaton/finish_test.cpp
  automaton/pace_test.cpp
  automaton/golden_test.cpp)
