# Generates the compiled-in font tables. Sets KESTORA_FONT_SOURCES and KESTORA_GENERATED_DIR.
set(KESTORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(KESTORA_FONT_SOURCES "")
