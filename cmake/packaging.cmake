# Installing like any Debian program (cmake --install) and the .deb package (make package), laid
# out as Debian's lintian expects: programs in games/, gzip-compressed man page and changelog, and
# a machine-readable copyright file.

# Games go to /usr/games, where Debian's Section "games" wants them.
set(KESTORA_INSTALL_GAMESDIR games)
install(TARGETS kestora kestora-headless RUNTIME DESTINATION ${KESTORA_INSTALL_GAMESDIR})
# The desktop menu entry, its icon and the launcher that runs the game in the user's folder.
install(PROGRAMS data/kestora-desktop DESTINATION ${KESTORA_INSTALL_GAMESDIR})
install(FILES data/kestora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/kestora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/players.kst DESTINATION ${CMAKE_INSTALL_DATADIR}/kestora)
install(FILES README.md docs/how-it-plays.md THIRD_PARTY_NOTICES.md data/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# gzip -9n: the smallest file, with no name or time stamp in it, so every build gives the same.
set(KESTORA_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${KESTORA_PACKAGE_DIR})
function(kestora_gzip source output)
  add_custom_command(
    OUTPUT ${KESTORA_PACKAGE_DIR}/${output}
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/${source} > ${KESTORA_PACKAGE_DIR}/${output}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source})
  set(KESTORA_GZIPPED ${KESTORA_GZIPPED} ${KESTORA_PACKAGE_DIR}/${output} PARENT_SCOPE)
endfunction()
kestora_gzip(docs/kestora.6 kestora.6.gz)
kestora_gzip(data/debian/changelog changelog.gz)
add_custom_target(kestora_gzipped ALL DEPENDS ${KESTORA_GZIPPED})

# One page documents the three programs: the other two names are links to it.
foreach(name IN ITEMS kestora-headless kestora-desktop)
  file(CREATE_LINK kestora.6.gz ${KESTORA_PACKAGE_DIR}/${name}.6.gz SYMBOLIC)
  list(APPEND KESTORA_MAN_LINKS ${KESTORA_PACKAGE_DIR}/${name}.6.gz)
endforeach()
install(FILES ${KESTORA_PACKAGE_DIR}/kestora.6.gz ${KESTORA_MAN_LINKS}
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${KESTORA_PACKAGE_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestora)
set(CPACK_PACKAGE_VENDOR "Kes-Tora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-style betting game on simulated Kes-Tora games")
# Debian's extended description: lines of at most 80 columns, a lone "." for an empty line.
# CPack puts the summary above it as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kes-Tora is a hot-seat betting game: up to four bettors share one keyboard
and bet Win, Place, Show, Quinela, Perfecta and Trifecta on a card of up to
14 games of Kes-Tora, a fast indoor court sport, played out on screen as
animated rallies with speaker tones.
.
Before each game the odds board, the players' records and the odds of every
pair are on show; after it the tote posts the results and pays every winning
bet to the cent, and the best bankrolls enter a table of champions. The game
runs in a resizable 640 x 350, 16-colour window with a stroked font.
.
The package also holds kestora-headless, which plays the same game from a
key script with a virtual clock, for tests and bug reports.")
set(CPACK_PACKAGE_CONTACT "Kes-Tora developers <kestora@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The packed programs are stripped as Debian's dh_strip does (cmake/strip-package.cmake).
set(CPACK_KESTORA_STRIP ${CMAKE_STRIP})
set(CPACK_KESTORA_PROGRAMS kestora kestora-headless)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip-package.cmake)
# The run-time libraries (SDL2, libpng, the C and C++ libraries) as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Speech (kestora --speak, Alt+S) loads speech-dispatcher's client library when it is wanted.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "speech-dispatcher")
include(CPack)
