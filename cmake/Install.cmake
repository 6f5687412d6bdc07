# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install`: the two programs, the help, the desktop entry, the icons, the AppStream
# metadata and the man pages, in the GNU layout under any prefix.
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/AppIdentity.cmake)

# The metadata wants a web address for its screenshot; the image itself is
# docs/screenshots/main-window.png in the repository, published wherever the project's pages are.
set(SORVEL_SCREENSHOT_URL "https://sorvelintaka.example/screenshots/main-window.png"
    CACHE STRING "Web address of the main window's screenshot for the AppStream metadata")

install(TARGETS sorvel-dtmf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages go out compressed, as Debian expects them. The command-line tool's page is
# installed once it exists (the glob is looked at again on every build).
find_program(SORVEL_GZIP gzip REQUIRED)
file(GLOB sorvel_man_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/sorvel-dtmf.1
     ${PROJECT_SOURCE_DIR}/tools/dtmflst.dt.5)
if(SORVEL_WITH_QT)
  list(APPEND sorvel_man_sources ${PROJECT_SOURCE_DIR}/packaging/sorvel.1)
endif()
set(sorvel_man_pages)
foreach(page ${sorvel_man_sources})
  get_filename_component(name ${page} NAME)
  set(out ${PROJECT_BINARY_DIR}/man/${name})
  add_custom_command(
    OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${out}
    COMMAND ${SORVEL_GZIP} -9nf ${out}
    DEPENDS ${page}
    VERBATIM)
  list(APPEND sorvel_man_pages ${out}.gz)
  # The section is the file name's last suffix: sorvel-dtmf.1 in man1, dtmflst.dt.5 in man5.
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${name})
  install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(sorvel_man_pages ALL DEPENDS ${sorvel_man_pages})

# The release's changelog, compressed, where Debian looks for it.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND ${SORVEL_GZIP} -9nkf ${PROJECT_BINARY_DIR}/doc/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog
  VERBATIM)
add_custom_target(sorvel_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sorvel)
# The licence of everything installed, in Debian's machine-readable form.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sorvel)

if(SORVEL_WITH_QT)
  install(TARGETS sorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The pages as assembled in the build tree (src/gui/windows/help), screenshot included.
  install(DIRECTORY ${PROJECT_BINARY_DIR}/share/sorvel/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sorvel/help)

  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${SORVEL_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${SORVEL_APP_ID}.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/packaging/${SORVEL_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${SORVEL_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  install(FILES ${SORVEL_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size ${SORVEL_ICON_SIZES})
    install(FILES ${SORVEL_ICON_BUILD_DIR}/hicolor/${size}x${size}/apps/${SORVEL_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
