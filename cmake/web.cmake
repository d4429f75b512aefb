# The browser build (emscripten): the game, the shared rasterizer and the web backend, linked into
# kestora.js + kestora.wasm (and kestora-table.js + .wasm, the page's program at a table) beside
# the page's index.html and page.js in site/, the one folder of the build to publish: it holds the
# site and nothing of the build tree. Included by the top CMakeLists.txt in place of the native
# targets.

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
# The page at a table: the table's protocol and the device's side of it over the page's WebSocket,
# not the native devices' Beast link. Only the table's program links them (see below).
file(GLOB KESTORA_WEB_TABLE_SOURCES CONFIGURE_DEPENDS src/table/*.cpp)
list(FILTER KESTORA_WEB_TABLE_SOURCES EXCLUDE REGEX "beast_table_link\\.cpp$")
list(APPEND KESTORA_WEB_TABLE_SOURCES src/wire/table_messages.cpp src/app/table_play.cpp
  src/app/web_table.cpp src/platform/web/page_socket.cpp)
list(REMOVE_ITEM KESTORA_WEB_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/web/page_socket.cpp)

# RunEnd is thrown through the game code and caught in main, so exceptions are on in every file;
# every key read and wait yields to the browser through ASYNCIFY, which instruments whatever may be
# on the stack then, as binaryen finds it: no list of functions or files is kept by hand, so no
# path the tests do not play can trap at a wait or at a throw. Optimized for size (-Oz after the
# build type's -O3, link-time optimization, the small allocator): the download shrinks and the game
# is not slower (make bench measures both). Bulk memory makes clearing and copying frames one
# instruction each, not a loop run before the first frame is shown.
# TEXTDECODER=2 and WASM_BIGINT drop the fallbacks for browsers without TextDecoder or without
# 64-bit integers between JavaScript and WebAssembly; INCOMING_MODULE_JS_API names what the page
# hands the runtime (the runtime checks for nothing else); the game uses no run-time type information
# beyond what exceptions carry, and no setjmp. The game catches only its own RunEnd, so the
# standard library's own errors (a length beyond its limit, an empty std::function called) end the
# program in place (_LIBCPP_NO_EXCEPTIONS) as the uncaught exception would: code that only uses the
# library needs no unwinding path, and ASYNCIFY finds less to instrument.
add_compile_options(-fexceptions -fno-rtti -D_LIBCPP_NO_EXCEPTIONS -Oz -flto -mbulk-memory)
set(KESTORA_WEB_LINK_FLAGS -fexceptions -Oz -flto -mbulk-memory -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sMALLOC=emmalloc -sFORCE_FILESYSTEM -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString
  -sTEXTDECODER=2 -sWASM_BIGINT -sSUPPORT_LONGJMP=0 -lidbfs.js
  -sINCOMING_MODULE_JS_API=[instantiateWasm,onAbort,preRun])
set(KESTORA_GAME_LINK_FLAGS ${KESTORA_WEB_LINK_FLAGS}
  -sEXPORTED_FUNCTIONS=_main,_kestora_check_upload
  --embed-file ${CMAKE_SOURCE_DIR}/data/players.kst@/fresh/players.kst)
# The speech's words reach no machine and call only the standard library, which ends the program
# in place: no exception can pass through them, so they are compiled without unwinding and their
# string building needs no landing pads (with them, a quarter of the program's code). A throw in
# them does not compile; a call from them to a machine would be a fault of the speech's layering.
# The same holds for the bytes of the journal and of the table's messages, which only read and
# write bytes.
set_source_files_properties(src/platform/speech/event_words.cpp src/platform/speech/spoken_words.cpp
  src/platform/storage/journal_format.cpp src/wire/table_messages.cpp
  PROPERTIES COMPILE_OPTIONS -fno-exceptions)
add_library(kestora_web_objects OBJECT src/app/web_main.cpp ${KESTORA_WEB_SOURCES}
  ${KESTORA_CORE_SOURCES} ${KESTORA_FONT_SOURCES})
add_library(kestora_web_table_objects OBJECT ${KESTORA_WEB_TABLE_SOURCES})
add_library(kestora_web_alone_objects OBJECT src/app/web_alone.cpp)
foreach(objects kestora_web_objects kestora_web_table_objects kestora_web_alone_objects)
  target_include_directories(${objects} PRIVATE src ${KESTORA_GENERATED_DIR})
endforeach()

# Every script of the site is minified (tools/minify_js.cjs): the runtime emscripten writes as
# each program is linked, and the page's own scripts as they are copied.
find_program(KESTORA_NODE NAMES node nodejs REQUIRED)
set(KESTORA_MINIFY_JS ${CMAKE_SOURCE_DIR}/tools/minify_js.cjs)
set(KESTORA_MINIFY ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${KESTORA_NODE}
  ${KESTORA_MINIFY_JS})

# Minifies the runtime `script` of `target` once it is linked, keeping only the top-level names
# `kept` (comma-separated) and callMain, by which tests/web/profile-start.mjs finds main() in a
# profile.
function(kestora_minify_after_link target script kept)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${KESTORA_MINIFY} ${script} ${script} callMain,${kept}
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KESTORA_MINIFY_JS})
endfunction()

# Links the game's objects and those of `side` into <dir>/<name>.js + .wasm with the game's flags
# and `ARGN`.
function(kestora_link_game target dir name side)
  add_executable(${target} $<TARGET_OBJECTS:kestora_web_objects> $<TARGET_OBJECTS:${side}>)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir} OUTPUT_NAME ${name})
  target_link_options(${target} PRIVATE ${KESTORA_GAME_LINK_FLAGS} ${ARGN})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/data/players.kst)
  kestora_minify_after_link(${target} ${dir}/${name}.js Module,FS)  # the page's scripts use them
endfunction()
# Two programs of the same objects: the page's own, kestora, which plays alone, and kestora-table,
# which a page at a table loads instead (page.js chooses by the fragment), so that a visit that
# plays alone does not download the table's part.
kestora_link_game(kestora ${KESTORA_SITE_DIR} kestora kestora_web_alone_objects)
kestora_link_game(kestora-table ${KESTORA_SITE_DIR} kestora-table kestora_web_table_objects)

# cmake --build build-web --target kestora-size: where the bytes of the site's two programs go,
# from the same programs linked with their functions' names in sized/ (tools/wasm_sizes.py); the
# browser test reads those programs' names to see what was linked.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
kestora_link_game(kestora-sized ${CMAKE_BINARY_DIR}/sized kestora kestora_web_alone_objects
  --profiling-funcs)
kestora_link_game(kestora-table-sized ${CMAKE_BINARY_DIR}/sized kestora-table
  kestora_web_table_objects --profiling-funcs)
set_target_properties(kestora-sized kestora-table-sized PROPERTIES EXCLUDE_FROM_ALL TRUE)
add_custom_target(kestora-size
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/wasm_sizes.py
    ${CMAKE_BINARY_DIR}/sized/kestora.wasm 40
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/wasm_sizes.py
    ${CMAKE_BINARY_DIR}/sized/kestora-table.wasm 40
  DEPENDS kestora-sized kestora-table-sized
  VERBATIM)

# The page itself, copied beside the program: its scripts minified, its document without comments
# (tools/page_without_comments.py), with the licences it ships under (the font's acknowledgement
# travels with the compiled-in tables).
file(GLOB KESTORA_PAGE_SCRIPTS CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} web/*)
set(KESTORA_PAGE_FILES ${KESTORA_PAGE_SCRIPTS} LICENSE THIRD_PARTY_NOTICES.md)
set(KESTORA_PAGE_COPY ${CMAKE_SOURCE_DIR}/tools/page_without_comments.py)
foreach(file IN LISTS KESTORA_PAGE_FILES)
  get_filename_component(name ${file} NAME)
  if(name MATCHES "\\.js$")
    set(copy ${KESTORA_MINIFY})
    set(copier ${KESTORA_MINIFY_JS})
  else()
    set(copy ${Python3_EXECUTABLE} ${KESTORA_PAGE_COPY})
    set(copier ${KESTORA_PAGE_COPY})
  endif()
  add_custom_command(
    OUTPUT ${KESTORA_SITE_DIR}/${name}
    COMMAND ${copy} ${CMAKE_SOURCE_DIR}/${file} ${KESTORA_SITE_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/${file} ${copier}
    VERBATIM)
  list(APPEND KESTORA_PAGE_OUTPUTS ${KESTORA_SITE_DIR}/${name})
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
# present_frame, the profile's mark of its first present.
kestora_minify_after_link(kestora-one-frame ${KESTORA_ONE_FRAME_DIR}/one_frame.js present_frame)
