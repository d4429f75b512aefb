# kestora-server, a program of its own: the table protocol (src/wire/) and the server
# (src/server/) on Boost.Beast and Boost.Asio (header-only, Debian's libboost-dev), hashing the
# tokens it keeps with OpenSSL's libcrypto (libssl-dev). It holds no game code, only the stream's
# record format.
find_package(Boost 1.74 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(Threads REQUIRED)

add_library(kestora_wire STATIC src/wire/table_messages.cpp)
target_link_libraries(kestora_wire PUBLIC kestora_journal_format)

file(GLOB KESTORA_SERVER_SOURCES CONFIGURE_DEPENDS src/server/*.cpp)
list(FILTER KESTORA_SERVER_SOURCES EXCLUDE REGEX "_main\\.cpp$")
add_library(kestora_server_core STATIC ${KESTORA_SERVER_SOURCES})
find_library(HIREDIS_LIBRARY hiredis REQUIRED)
target_link_libraries(kestora_server_core PUBLIC kestora_wire Boost::headers Threads::Threads
                                                 ${HIREDIS_LIBRARY} OpenSSL::Crypto)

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
