# The browser build (emscripten): the game, the shared rasterizer and the web backend, linked into
# kestora.js + kestora.wasm beside the page's index.html and page.js in site/, the one folder of
# the build to publish: it holds the site and nothing of the build tree. Included by the top
# CMakeLists.txt in place of the native targets.

set(KESTORA_SITE_DIR ${CMAKE_BINARY_DIR}/site)

# The font generators run on this machine, so they are built with the host compiler, not emcc.
find_program(KESTORA_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(KESTORA_HOST_DIR ${CMAKE_BINARY_DIR}/host)
file(MAKE_DIRECTORY ${KESTORA_HOST_DIR})

# Builds tools/<tool>.cpp natively and generates generated/<output> from `font` with it.
function(kestora_generate_font_on_host tool font output)
  set(exe ${KESTORA_HOST_DIR}/${tool})
  add_custom_command(
    OUTPUT ${exe}
    COMMAND ${KESTORA_HOST_CXX} -std=c++20 -O2 -o ${exe} ${CMAKE_SOURCE_DIR}/tools/${tool}.cpp ${ARGN}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/${tool}.cpp
    COMMENT "Building the host generator ${tool}"
    VERBATIM)
  kestora_generate_font(${exe} ${font} ${output})
  set(KESTORA_FONT_SOURCES ${KESTORA_FONT_SOURCES} PARENT_SCOPE)
endfunction()
kestora_generate_font_on_host(jhf_to_cpp ${KESTORA_STROKE_FONT} stroke_font_data.cpp)
kestora_generate_font_on_host(psf_to_cpp ${KESTORA_TEXT_FONT} text_font_data.cpp -lz)

# The same game sources as the native core, less the PNG writer (no libpng in the browser).
list(FILTER KESTORA_CORE_SOURCES EXCLUDE REGEX "png_writer\\.cpp$")
file(GLOB KESTORA_WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)

# RunEnd is thrown through the game code and caught in main, so exceptions stay on; every key read
# and wait yields to the browser through ASYNCIFY. Optimized for size (-Oz after the build type's
# -O3, link-time optimization, the small allocator): the download shrinks and the game is not
# slower (make bench measures both). Bulk memory makes clearing and copying frames one instruction
# each, not a loop run before the first frame is shown.
# TEXTDECODER=2 and WASM_BIGINT drop the fallbacks for browsers without TextDecoder or without
# 64-bit integers between JavaScript and WebAssembly.
add_compile_options(-fexceptions -Oz -flto -mbulk-memory)
set(KESTORA_WEB_LINK_FLAGS -fexceptions -Oz -flto -mbulk-memory -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sMALLOC=emmalloc -sFORCE_FILESYSTEM -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString
  -sTEXTDECODER=2 -sWASM_BIGINT -lidbfs.js)
set(KESTORA_GAME_LINK_FLAGS ${KESTORA_WEB_LINK_FLAGS}
  -sEXPORTED_FUNCTIONS=_main,_kestora_check_upload
  --embed-file ${CMAKE_SOURCE_DIR}/data/players.kst@/fresh/players.kst)
# Code no RunEnd is ever thrown through (no key read, wait or run end below it) needs no landing
# pads: without exceptions it calls other code directly, not through the exception emulation's
# invoke_* round trips out to JavaScript.
set(KESTORA_NO_RUN_END_SOURCES src/util/number_format.cpp src/util/decimal_digits.cpp
  src/platform/storage/journal_format.cpp src/platform/raster/stroke_font.cpp
  src/platform/raster/raster_screen.cpp src/platform/speech/spoken_words.cpp
  src/platform/timing/time_of_day.cpp src/platform/sound/square_tone.cpp
  src/platform/storage/folder_files.cpp src/platform/web/web_files.cpp src/records/decimal_amount.cpp
  src/records/dos_text.cpp src/records/champions_file.cpp src/records/champion_ranking.cpp
  src/records/built_in_players.cpp src/run/random.cpp)
set_source_files_properties(${KESTORA_NO_RUN_END_SOURCES} PROPERTIES COMPILE_OPTIONS -fno-exceptions)
add_library(kestora_web_objects OBJECT src/app/web_main.cpp ${KESTORA_WEB_SOURCES}
  ${KESTORA_CORE_SOURCES} ${KESTORA_FONT_SOURCES})
target_include_directories(kestora_web_objects PRIVATE src ${KESTORA_GENERATED_DIR})

# Links the game's objects into <dir>/kestora.js + .wasm with the game's flags and `ARGN`.
function(kestora_link_game target dir)
  add_executable(${target} $<TARGET_OBJECTS:kestora_web_objects>)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir} OUTPUT_NAME kestora)
  target_link_options(${target} PRIVATE ${KESTORA_GAME_LINK_FLAGS} ${ARGN})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/data/players.kst)
endfunction()

# ASYNCIFY instruments only the functions that can be on the stack while the game waits for the
# page: the game is linked once with its functions' names, tools/asyncify_leaves.py lists from
# that link the functions no wait can be below, and the site's program leaves them as they are.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(KESTORA_WASM_DIS wasm-dis REQUIRED)
set(KESTORA_CALLS_DIR ${CMAKE_BINARY_DIR}/calls)
set(KESTORA_ASYNCIFY_REMOVE ${CMAKE_BINARY_DIR}/asyncify_remove.txt)
kestora_link_game(kestora-calls ${KESTORA_CALLS_DIR} --profiling-funcs)
add_custom_command(
  OUTPUT ${KESTORA_ASYNCIFY_REMOVE}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/asyncify_leaves.py
    ${KESTORA_CALLS_DIR}/kestora.wasm ${KESTORA_CALLS_DIR}/kestora.js ${KESTORA_ASYNCIFY_REMOVE}
  DEPENDS kestora-calls ${CMAKE_SOURCE_DIR}/tools/asyncify_leaves.py
    ${CMAKE_SOURCE_DIR}/tools/wasm_binary.py
  COMMENT "Listing the functions no wait can be below"
  VERBATIM)
add_custom_target(kestora_asyncify_remove DEPENDS ${KESTORA_ASYNCIFY_REMOVE})
set(KESTORA_ASYNCIFY_FLAGS -sASYNCIFY_REMOVE=@${KESTORA_ASYNCIFY_REMOVE})

foreach(target IN ITEMS kestora kestora-checked)
  kestora_link_game(${target} ${CMAKE_BINARY_DIR}/site ${KESTORA_ASYNCIFY_FLAGS})
  add_dependencies(${target} kestora_asyncify_remove)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KESTORA_ASYNCIFY_REMOVE})
endforeach()
# The browser tests play cards on this copy of the site too: its program traps where a function
# left uninstrumented would be on the stack at a wait (binaryen's asyncify assertions), so a
# function wrongly listed fails a test instead of misbehaving.
set(KESTORA_CHECKED_DIR ${CMAKE_BINARY_DIR}/checked)
set_target_properties(kestora-checked PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KESTORA_CHECKED_DIR})
target_link_options(kestora-checked PRIVATE -sBINARYEN_EXTRA_PASSES=--pass-arg=asyncify-asserts)

# cmake --build build-web --target kestora-size: where the bytes of the site's kestora.wasm go,
# from the same program linked with its functions' names (tools/wasm_sizes.py).
kestora_link_game(kestora-sized ${CMAKE_BINARY_DIR}/sized ${KESTORA_ASYNCIFY_FLAGS} --profiling-funcs)
add_dependencies(kestora-sized kestora_asyncify_remove)
set_target_properties(kestora-sized PROPERTIES EXCLUDE_FROM_ALL TRUE)
add_custom_target(kestora-size
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/wasm_sizes.py
    ${CMAKE_BINARY_DIR}/sized/kestora.wasm 40
  DEPENDS kestora-sized
  VERBATIM)

# The page itself, copied beside the program, with the licences it ships under (the font's
# acknowledgement travels with the compiled-in tables).
file(GLOB KESTORA_PAGE_SCRIPTS CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} web/*)
set(KESTORA_PAGE_FILES ${KESTORA_PAGE_SCRIPTS} LICENSE THIRD_PARTY_NOTICES.md)
foreach(file IN LISTS KESTORA_PAGE_FILES)
  get_filename_component(name ${file} NAME)
  foreach(dir IN ITEMS ${KESTORA_SITE_DIR} ${KESTORA_CHECKED_DIR})
    add_custom_command(
      OUTPUT ${dir}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${file} ${dir}/${name}
      DEPENDS ${CMAKE_SOURCE_DIR}/${file}
      VERBATIM)
    list(APPEND KESTORA_PAGE_OUTPUTS ${dir}/${name})
  endforeach()
endforeach()
add_custom_target(kestora_page ALL DEPENDS ${KESTORA_PAGE_OUTPUTS})

# The start-up reference of make bench, built with the same flags: a program that presents one
# frame, in one-frame/ of the build tree (not part of the site).
set(KESTORA_ONE_FRAME_DIR ${CMAKE_BINARY_DIR}/one-frame)
add_executable(kestora-one-frame EXCLUDE_FROM_ALL bench/web_one_frame.cpp)
target_link_options(kestora-one-frame PRIVATE ${KESTORA_WEB_LINK_FLAGS})
set_target_properties(kestora-one-frame PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KESTORA_ONE_FRAME_DIR}
  OUTPUT_NAME one_frame)
add_custom_command(TARGET kestora-one-frame POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/bench/web_one_frame.html
    ${KESTORA_ONE_FRAME_DIR}/index.html
  VERBATIM)
