# The page in Debian's chromium (tests/page/page_test.mjs), one CTest test a
# group of cases, so that they run beside the unit tests. Each run's canvas
# is compared with the native program's headless screen: the release preset's
# program unless VORLIX_NATIVE_PROGRAM names another. Chromium comes from PATH
# or VORLIX_CHROMIUM; puppeteer-core from tests/page/node_modules (tools/setup.sh).
find_program(VORLIX_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(VORLIX_NATIVE_PROGRAM "${PROJECT_SOURCE_DIR}/build/release/vorlix" CACHE FILEPATH
  "The native vorlix the page's screens are compared with")
foreach(group scripts keys touch page hidden)
  add_test(NAME page.${group}
    COMMAND ${VORLIX_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/page/page_test.mjs --site ${CMAKE_BINARY_DIR}/site
      --native ${VORLIX_NATIVE_PROGRAM} --shots ${CMAKE_BINARY_DIR}/page-shots/${group} ${group})
  set_tests_properties(page.${group} PROPERTIES TIMEOUT 300)
endforeach()
# A pace measured in a hidden tab: alone, not beside the other tests' load.
set_tests_properties(page.hidden PROPERTIES RUN_SERIAL ON)
# Explore mode's page: its board against the native program's headless board.
add_test(NAME page.explore
  COMMAND ${VORLIX_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/page/explore_page_test.mjs --site ${CMAKE_BINARY_DIR}/site
    --native ${VORLIX_NATIVE_PROGRAM} --shots ${CMAKE_BINARY_DIR}/page-shots/explore)
set_tests_properties(page.explore PROPERTIES TIMEOUT 300)
