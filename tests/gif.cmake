# The GIF writer's parts: the encoder read back with giflib's decoder, and the frame clock.
add_library(vorlix_gif_testkit STATIC testkit/gif_reader.cpp)
target_include_directories(vorlix_gif_testkit PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vorlix_gif_testkit PUBLIC vorlix_core PRIVATE GIF::GIF)

vorlix_test(gif_tests
  gif/gif_encoder_test.cpp
  gif/gif_clock_test.cpp)
target_link_libraries(gif_tests PRIVATE vorlix_gif vorlix_gif_testkit)
