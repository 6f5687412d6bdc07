# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` from the build tree: a Debian package of what cmake/Install.cmake installs,
# under /usr. Its dependencies come from the binaries (dpkg-shlibdeps); the desktop entry,
# icon and man page caches are refreshed by the triggers of desktop-file-utils,
# gtk-update-icon-cache and man-db, so the package needs no maintainer scripts of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Sorvelintaka developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send and receive DTMF tones through the sound card")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Sorvelintaka developers <maintainers@sorvelintaka.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Japanese texts (file dialogs, standard buttons) are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# Loaded at run time rather than linked: a Japanese font for the windows, the Wayland
# platform plugin where the desktop runs Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-wayland")
# CPack puts the summary above this body and indents it; an empty line becomes " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Sorvelintaka sends DTMF codes (the tones of a telephone keypad) through the
sound card, as whole codes or key by key, and receives them from its input,
with a code book that names the codes, a reception history with optional
voice records, decoding of stored WAV files and a monitor of the analysed
signal. The user interface is Japanese.

The package also holds sorvel-dtmf, which writes DTMF codes to WAV files
and decodes them on the command line.")

include(CPack)

# The package's own checks need the package rules above, so they are added here.
if(SORVEL_TESTS AND SORVEL_WITH_QT)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/package ${PROJECT_BINARY_DIR}/tests/package)
endif()
