# The font generators of tools/, built with the project's compiler, and their tables.
find_package(ZLIB REQUIRED)
add_executable(kestora_jhf_to_cpp tools/jhf_to_cpp.cpp)
add_executable(kestora_psf_to_cpp tools/psf_to_cpp.cpp)
target_link_libraries(kestora_psf_to_cpp PRIVATE ZLIB::ZLIB)
kestora_generate_font(kestora_jhf_to_cpp ${KESTORA_STROKE_FONT} stroke_font_data.cpp)
kestora_generate_font(kestora_psf_to_cpp ${KESTORA_TEXT_FONT} text_font_data.cpp)
