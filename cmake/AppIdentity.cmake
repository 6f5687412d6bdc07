# SPDX-License-Identifier: GPL-3.0-or-later
# The program's identity on the desktop: the id names the desktop entry, the icon and the
# AppStream metadata alike.
set(SORVEL_APP_ID org.sorvelintaka.Sorvelintaka)
set(SORVEL_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/${SORVEL_APP_ID}.svg)
# Rendered PNG sizes, under ${SORVEL_ICON_BUILD_DIR}/hicolor/<n>x<n>/apps/.
set(SORVEL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(SORVEL_ICON_BUILD_DIR ${PROJECT_BINARY_DIR}/icons)
