# kestora-server, a program of its own: the table protocol (src/wire/) and the server
# (src/server/) on Boost.Beast and Boost.Asio (header-only, Debian's libboost-dev), hashing the
# tokens it keeps with OpenSSL's libcrypto (libssl-dev). It holds no game code, only the stream's
# record format.
find_package(Boost 1.74 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(Threads REQUIRED)

add_library(kestora_wire STATIC src/wire/table_messages.cpp)

# The QR code of a table's link (src/qr/, on Debian's libqrencode-dev): the server's /qr.svg and
# the hosting window's notice draw it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
add_library(kestora_qr STATIC src/qr/qr_code.cpp)
target_include_directories(kestora_qr PUBLIC src)
target_link_libraries(kestora_qr PUBLIC PkgConfig::QRENCODE)
target_link_libraries(kestora_wire PUBLIC kestora_journal_format)

file(GLOB KESTORA_SERVER_SOURCES CONFIGURE_DEPENDS src/server/*.cpp)
list(FILTER KESTORA_SERVER_SOURCES EXCLUDE REGEX "_main\\.cpp$")
add_library(kestora_server_core STATIC ${KESTORA_SERVER_SOURCES})
find_library(HIREDIS_LIBRARY hiredis REQUIRED)
target_link_libraries(kestora_server_core PUBLIC kestora_wire Boost::headers Threads::Threads
                                                 ${HIREDIS_LIBRARY} OpenSSL::Crypto kestora_qr)

add_executable(kestora-server src/server/server_main.cpp)
target_link_libraries(kestora-server PRIVATE kestora_server_core)

# The device's side of a table (src/table/): the link to the server, the host's and the
# follower's parts. The headless runner plays at tables through it.
file(GLOB KESTORA_TABLE_SOURCES CONFIGURE_DEPENDS src/table/*.cpp)
add_library(kestora_table STATIC ${KESTORA_TABLE_SOURCES})
target_link_libraries(kestora_table PUBLIC kestora_core kestora_wire Boost::headers Threads::Threads)
# How every front end plays at a table (src/app/table_play): the headless runner and the window.
add_library(kestora_table_play STATIC src/app/table_play.cpp)
target_link_libraries(kestora_table_play PUBLIC kestora_table)
target_link_libraries(kestora-headless PRIVATE kestora_table_play)
target_link_libraries(kestora PRIVATE kestora_table_play)
# The hosting window draws its table's QR code.
target_link_libraries(kestora_sdl_backend PUBLIC kestora_qr)
