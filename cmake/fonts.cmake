# Generates the compiled-in font tables. Sets KESTORA_FONT_SOURCES and KESTORA_GENERATED_DIR.
# The generators in tools/ run at build time on the fonts of two Debian packages, so the binaries
# need no font file at run time.
set(KESTORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${KESTORA_GENERATED_DIR})

set(KESTORA_STROKE_FONT /usr/share/hershey-fonts/rowmant.jhf CACHE FILEPATH
    "Hershey Roman Triplex in JHF format (package hershey-fonts-data)")
set(KESTORA_TEXT_FONT /usr/share/consolefonts/Uni2-VGA14.psf.gz CACHE FILEPATH
    "8 x 14 PSF1 console font with a Unicode table (package console-setup-linux)")
foreach(font IN ITEMS ${KESTORA_STROKE_FONT} ${KESTORA_TEXT_FONT})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Font ${font} is missing: run scripts/install-deps build")
  endif()
endforeach()

find_package(ZLIB REQUIRED)

add_executable(kestora_jhf_to_cpp tools/jhf_to_cpp.cpp)
add_executable(kestora_psf_to_cpp tools/psf_to_cpp.cpp)
target_link_libraries(kestora_psf_to_cpp PRIVATE ZLIB::ZLIB)

add_custom_command(
  OUTPUT ${KESTORA_GENERATED_DIR}/stroke_font_data.cpp
  COMMAND kestora_jhf_to_cpp ${KESTORA_STROKE_FONT} ${KESTORA_GENERATED_DIR}/stroke_font_data.cpp
  DEPENDS kestora_jhf_to_cpp ${KESTORA_STROKE_FONT}
  COMMENT "Generating the stroked font tables"
  VERBATIM)
add_custom_command(
  OUTPUT ${KESTORA_GENERATED_DIR}/text_font_data.cpp
  COMMAND kestora_psf_to_cpp ${KESTORA_TEXT_FONT} ${KESTORA_GENERATED_DIR}/text_font_data.cpp
  DEPENDS kestora_psf_to_cpp ${KESTORA_TEXT_FONT}
  COMMENT "Generating the text screen font tables"
  VERBATIM)

set(KESTORA_FONT_SOURCES
  ${KESTORA_GENERATED_DIR}/stroke_font_data.cpp
  ${KESTORA_GENERATED_DIR}/text_font_data.cpp)
