# The browser build (emscripten): the game, the shared rasterizer and the web backend, linked into
# kestora.js + kestora.wasm beside the page's index.html and page.js, so the build folder can be
# served as it is. Included by the top CMakeLists.txt in place of the native targets.

# The font generators run on this machine, so they are built with the host compiler, not emcc.
find_program(KESTORA_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(KESTORA_HOST_DIR ${CMAKE_BINARY_DIR}/host)
set(KESTORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${KESTORA_HOST_DIR} ${KESTORA_GENERATED_DIR})

set(KESTORA_STROKE_FONT /usr/share/hershey-fonts/rowmant.jhf CACHE FILEPATH
    "Hershey Roman Triplex in JHF format (package hershey-fonts-data)")
set(KESTORA_TEXT_FONT /usr/share/consolefonts/Uni2-VGA14.psf.gz CACHE FILEPATH
    "8 x 14 PSF1 console font with a Unicode table (package console-setup-linux)")

# Builds tools/<tool>.cpp natively and runs it on `font` to write generated/<output>.
function(kestora_generate_font tool font output)
  set(exe ${KESTORA_HOST_DIR}/${tool})
  add_custom_command(
    OUTPUT ${exe}
    COMMAND ${KESTORA_HOST_CXX} -std=c++20 -O2 -o ${exe} ${CMAKE_SOURCE_DIR}/tools/${tool}.cpp ${ARGN}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/${tool}.cpp
    COMMENT "Building the host generator ${tool}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${KESTORA_GENERATED_DIR}/${output}
    COMMAND ${exe} ${font} ${KESTORA_GENERATED_DIR}/${output}
    DEPENDS ${exe} ${font}
    COMMENT "Generating ${output}"
    VERBATIM)
endfunction()
kestora_generate_font(jhf_to_cpp ${KESTORA_STROKE_FONT} stroke_font_data.cpp)
kestora_generate_font(psf_to_cpp ${KESTORA_TEXT_FONT} text_font_data.cpp -lz)

# The same game sources as the native core, less the PNG writer (no libpng in the browser).
file(GLOB KESTORA_CORE_SOURCES CONFIGURE_DEPENDS
  src/app/*.cpp src/screens/*.cpp src/records/*.cpp src/game/*.cpp
  src/tote/*.cpp src/betting/*.cpp src/platform/*.cpp)
list(FILTER KESTORA_CORE_SOURCES EXCLUDE REGEX "(_main|png_writer)\\.cpp$")
file(GLOB KESTORA_WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)

# RunEnd is thrown through the game code and caught in main, so exceptions stay on; every key read
# and wait yields to the browser through ASYNCIFY.
add_compile_options(-fexceptions)
add_executable(kestora src/app/web_main.cpp ${KESTORA_WEB_SOURCES} ${KESTORA_CORE_SOURCES}
  ${KESTORA_GENERATED_DIR}/stroke_font_data.cpp ${KESTORA_GENERATED_DIR}/text_font_data.cpp)
target_include_directories(kestora PRIVATE src ${KESTORA_GENERATED_DIR})
set_target_properties(kestora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(kestora PRIVATE
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_kestora_check_upload
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString
  -lidbfs.js
  --embed-file ${CMAKE_SOURCE_DIR}/data/players.kst@/fresh/players.kst)
set_property(TARGET kestora APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/data/players.kst)

# The page itself, copied beside the program, with the licences it ships under (the font's
# acknowledgement travels with the compiled-in tables).
set(KESTORA_PAGE_FILES web/index.html web/page.js LICENSE THIRD_PARTY_NOTICES.md)
foreach(file IN LISTS KESTORA_PAGE_FILES)
  get_filename_component(name ${file} NAME)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${file} ${CMAKE_BINARY_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/${file}
    VERBATIM)
  list(APPEND KESTORA_PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/${name})
endforeach()
add_custom_target(kestora_page ALL DEPENDS ${KESTORA_PAGE_OUTPUTS})
