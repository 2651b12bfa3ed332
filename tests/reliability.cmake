# Reliability: hostile input to the built program, the fuzz targets' seed
# corpora replayed as tests, and what the sanitizer build of the program needs.

vorlix_test(reliability_tests reliability/hostile_input_test.cpp)

# Each fuzz target runs once over every input of its corpus, with no libFuzzer:
# the properties it checks hold in every build, the sanitizer build included.
foreach(name options console parse_integer key_script session)
  add_executable(fuzz_replay_${name} fuzz/fuzz_${name}.cpp fuzz/replay_main.cpp)
  target_link_libraries(fuzz_replay_${name} PRIVATE vorlix_testkit)
  add_test(NAME fuzz_corpus.${name} COMMAND fuzz_replay_${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
endforeach()

if(VORLIX_SANITIZE)
  target_sources(vorlix PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/reliability/sanitizer_runtime.cpp)
  target_compile_definitions(vorlix PRIVATE VORLIX_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/reliability/lsan.supp")
endif()
