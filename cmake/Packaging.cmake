# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# The Debian package (cpack -G DEB, or make package): quorvash_<version>_<arch>.deb with
# its library dependencies worked out by dpkg-shlibdeps from the installed binaries.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvash)
set(CPACK_PACKAGE_VENDOR "The Quorvash developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUORVASH_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME quorvash)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVASH_CONTACT}")
# Not "games": Debian keeps that for programs installed in /usr/games; this is a helper for
# players, a desktop program and a terminal tool in /usr/bin.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The long description; CPack puts the summary line before it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvash makes up elf names for players and game masters of tabletop
role-playing games. Each press of its button shows five new names, each
built from syllables of an elven vocabulary and shown with the English
meanings of its parts. Names can also be shown in the Espruar script, a
font that comes with the program, and the list can be edited, saved as
Rich Text Format, printed or copied.

The package also holds quorvash-names, which prints names in a terminal.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no linked library pulls in: the face the window asks for ("Comic Sans MS" resolves
# to Comic Neue through its fontconfig alias) and the SVG icon engine, a Qt plug-in that
# QIcon loads at run time for the window's SVG icons. The xcb platform plug-in and the
# JPEG and CUPS plug-ins come with libqt6gui6 and libqt6printsupport6, which the binaries
# link and dpkg-shlibdeps lists.
# libcups2 is opened when the user first prints, so the library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comic-neue, libqt6svg6, libcups2")
# quorvash-names --speak and --wav run the espeak-ng program; nothing else needs it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "espeak-ng")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
