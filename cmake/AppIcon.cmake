# SPDX-License-Identifier: GPL-3.0-or-later
# The program's icon rendered from its SVG at build time: the PNG sizes of the desktop's icon
# theme, and a Qt resource with some of them for the window icon (ApplicationIcon()). Included
# from the directory that builds sorvel_gui_common, so the rendering rules live beside it.
include(${PROJECT_SOURCE_DIR}/cmake/AppIdentity.cmake)
find_program(SORVEL_RSVG_CONVERT rsvg-convert REQUIRED)

set(sorvel_icon_pngs)
foreach(size ${SORVEL_ICON_SIZES})
  set(dir ${SORVEL_ICON_BUILD_DIR}/hicolor/${size}x${size}/apps)
  add_custom_command(
    OUTPUT ${dir}/${SORVEL_APP_ID}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${SORVEL_RSVG_CONVERT} -w ${size} -h ${size} -o ${dir}/${SORVEL_APP_ID}.png ${SORVEL_ICON_SVG}
    DEPENDS ${SORVEL_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND sorvel_icon_pngs ${dir}/${SORVEL_APP_ID}.png)
endforeach()
add_custom_target(sorvel_icons ALL DEPENDS ${sorvel_icon_pngs})

set(sorvel_icon_qrc_files "")
foreach(size 16 32 48 64 128 256)
  string(APPEND sorvel_icon_qrc_files
         "    <file alias=\"icon-${size}.png\">hicolor/${size}x${size}/apps/${SORVEL_APP_ID}.png</file>\n")
endforeach()
file(CONFIGURE OUTPUT ${SORVEL_ICON_BUILD_DIR}/AppIcon.qrc
     CONTENT "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/sorvel\">\n${sorvel_icon_qrc_files}  </qresource>\n</RCC>\n")
qt_add_resources(sorvel_icon_resource ${SORVEL_ICON_BUILD_DIR}/AppIcon.qrc)
target_sources(sorvel_gui_common PRIVATE ${sorvel_icon_resource})
add_dependencies(sorvel_gui_common sorvel_icons)
