# The unit and end-to-end suite: every tests/**/*.cpp except the fuzz targets.
find_package(GTest REQUIRED)
# Tests read the transcript lines as JSON.
find_package(nlohmann_json 3 REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE KESTORA_TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
list(FILTER KESTORA_TEST_SOURCES EXCLUDE REGEX "/tests/(fuzz|web|soak|window_probe)/")
add_executable(kestora_tests ${KESTORA_TEST_SOURCES})
target_include_directories(kestora_tests PRIVATE tests)
target_link_libraries(kestora_tests PRIVATE kestora_headless_backend kestora_sdl_backend
                                            kestora_server_core kestora_table GTest::gmock
                                            GTest::gtest_main nlohmann_json::nlohmann_json)
target_compile_definitions(kestora_tests PRIVATE
  KESTORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KESTORA_HEADLESS="$<TARGET_FILE:kestora-headless>"
  KESTORA_WINDOW="$<TARGET_FILE:kestora>")
add_dependencies(kestora_tests kestora-headless kestora)
gtest_discover_tests(kestora_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)

# Shell-driven tests (window under Xvfb and the like): tests/scripts/*.sh, each given the build dir.
# Every wait of a script is bounded by the script itself (a minute or two at most, with a message
# saying what did not happen); the time limit here is far beyond that and beyond a whole script on
# a small, busy machine, so that a script always fails with its own words, seed first.
set(KESTORA_SCRIPT_TIMEOUT 1800)
file(GLOB KESTORA_SCRIPT_TESTS CONFIGURE_DEPENDS tests/scripts/*.sh)
foreach(script IN LISTS KESTORA_SCRIPT_TESTS)
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME script.${name} COMMAND sh ${script} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(script.${name} PROPERTIES TIMEOUT ${KESTORA_SCRIPT_TIMEOUT})
endforeach()
# The window's pixel tests once more on the accelerated renderer (here a software OpenGL, which
# the window would otherwise pass over for SDL's software renderer): both show the same pixels.
foreach(name IN ITEMS window_card window_keys window_slow_start)
  add_test(NAME script.${name}.accelerated
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/scripts/${name}.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(script.${name}.accelerated PROPERTIES TIMEOUT ${KESTORA_SCRIPT_TIMEOUT}
    ENVIRONMENT KESTORA_RENDERER=accelerated)
endforeach()

# The window with a fixed time of day and logs of its calls and key times, for the window tests.
add_executable(kestora-window-probe tests/window_probe/window_probe.cpp)
target_link_libraries(kestora-window-probe PRIVATE kestora_sdl_backend kestora_headless_backend)
add_dependencies(kestora_tests kestora-window-probe)

# Random-key soak of whole cards, in-process; `make soak N=...` runs more.
add_executable(kestora-soak tests/soak/soak.cpp)
target_link_libraries(kestora-soak PRIVATE kestora_headless_backend)
add_test(NAME soak.cards
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/scripts/lib/apart.sh $<TARGET_FILE:kestora-soak> 200)
set_tests_properties(soak.cards PROPERTIES TIMEOUT ${KESTORA_SCRIPT_TIMEOUT})

# The save-fault shim, preloaded into kestora-headless by tests/scripts/save_faults.sh. It is
# built without sanitizers so it can be preloaded ahead of their runtime.
add_library(kestora_fail_io SHARED tests/faults/fail_io.cpp)
target_compile_options(kestora_fail_io PRIVATE -fno-sanitize=all)
target_link_options(kestora_fail_io PRIVATE -fno-sanitize=all)
target_link_libraries(kestora_fail_io PRIVATE dl)
add_dependencies(kestora_tests kestora_fail_io)
