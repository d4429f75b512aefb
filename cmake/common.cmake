# What the native and the browser builds share: the game's sources and the font tables generated
# from the two Debian font packages, so the binaries need no font file at run time.

# The game: everything but the backends and the mains. Game code never sees a backend.
file(GLOB KESTORA_CORE_SOURCES CONFIGURE_DEPENDS
  src/app/*.cpp src/screens/*.cpp src/records/*.cpp src/game/*.cpp src/run/*.cpp
  src/tote/*.cpp src/betting/*.cpp src/util/*.cpp src/platform/*.cpp src/platform/raster/*.cpp
  src/platform/storage/*.cpp src/platform/speech/*.cpp src/platform/timing/*.cpp
  src/platform/sound/*.cpp)
list(FILTER KESTORA_CORE_SOURCES EXCLUDE REGEX "_main\\.cpp$")
# A device at a table (app/table_play) is built with the table's code, which each build brings.
list(FILTER KESTORA_CORE_SOURCES EXCLUDE REGEX "table_play\\.cpp$")
# The page's two bodies of its table side (app/web_table, app/web_alone) are the browser build's.
list(FILTER KESTORA_CORE_SOURCES EXCLUDE REGEX "/app/web_[a-z]+\\.cpp$")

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

# Runs `generator` (a target or a program's path) on `font` at build time, writing
# generated/<output>, and adds that file to KESTORA_FONT_SOURCES. The table is written under a
# temporary name and renamed when whole, so a build cut short never leaves half a table that make
# would take as up to date.
function(kestora_generate_font generator font output)
  add_custom_command(
    OUTPUT ${KESTORA_GENERATED_DIR}/${output}
    COMMAND ${generator} ${font} ${KESTORA_GENERATED_DIR}/${output}.part
    COMMAND ${CMAKE_COMMAND} -E rename ${KESTORA_GENERATED_DIR}/${output}.part
            ${KESTORA_GENERATED_DIR}/${output}
    DEPENDS ${generator} ${font}
    COMMENT "Generating ${output}"
    VERBATIM)
  set(KESTORA_FONT_SOURCES ${KESTORA_FONT_SOURCES} ${KESTORA_GENERATED_DIR}/${output} PARENT_SCOPE)
endfunction()
