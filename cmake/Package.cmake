# The Debian package: cpack -G DEB (or cmake --build build --target package)
# in the build folder gives zimbrel_<version>_<arch>.deb, installing
# /usr/games/zimbrel and /usr/share/games/zimbrel/.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zimbrel)
set(CPACK_PACKAGE_VENDOR "The Zimbrel team")
set(CPACK_PACKAGE_CONTACT "The Zimbrel team <team@zimbrel.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://zimbrel.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack starts each line after the first with a space itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "two-player falling-pair puzzle game with critters
Pairs of critters drop into each player's well of six by eleven cells.
Steer and turn them, line up critters that match to make them vanish, and
set off chains that attack the other player with garbage, scissors,
lightning or rising water.
.
Play alone against the computer, which grows faster with every level won,
or against a friend on one keyboard or over the network, in three game
modes: blobs, animals and food, and water.")
include(CPack)
