# Installing like any Debian program (cmake --install) and the .deb package (make package).

# The desktop menu entry, its icon and the launcher that runs the game in the user's folder.
install(PROGRAMS data/kestora-desktop DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/kestora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/kestora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/players.kst DESTINATION ${CMAKE_INSTALL_DATADIR}/kestora)
install(FILES README.md LICENSE THIRD_PARTY_NOTICES.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestora)
set(CPACK_PACKAGE_VENDOR "Kes-Tora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-style betting game on simulated Kes-Tora games")
set(CPACK_PACKAGE_DESCRIPTION "Up to four bettors share one keyboard and bet Win, Place, Show, \
Quinela, Perfecta and Trifecta on a card of up to 14 animated games of Kes-Tora, a fast indoor \
court sport, with a tote board that posts odds and pays to the cent, in a 640 x 350, 16-colour \
window with the stroked font and speaker tones of a DOS game.")
set(CPACK_PACKAGE_CONTACT "Kes-Tora developers <kestora@users.noreply.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.invalid/kestora")
# The run-time libraries (SDL2, libpng, the C and C++ libraries) as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
