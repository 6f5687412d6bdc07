# SPDX-License-Identifier: GPL-3.0-or-later
# The private PulseAudio loop for tests that need a real sound device (tests/pulse/loop.sh).
#
# CTest fixture "pulse": the test pulse_loop_start (FIXTURES_SETUP pulse, defined in
# tests/qtaudio) starts the server before the first test that requires it, pulse_loop_stop
# (FIXTURES_CLEANUP pulse) stops it after the last. A test needs
#   FIXTURES_REQUIRED pulse
#   ENVIRONMENT ${SORVEL_PULSE_ENV}   (XDG_RUNTIME_DIR=<build>/pulse-runtime and PULSE_SERVER)
#   RESOURCE_LOCK pulse-loop          (the loop is one shared wire: one such test at a time)
# For a GoogleTest binary, sorvel_use_pulse_loop(<target>) sets all three (and a timeout) on
# every test discovered in it, and gives it SORVEL_PULSE_LOOP and SORVEL_PULSE_DIR for the
# helpers of PulseLoop.h (Qt Core and Qt Test):
#   include(${CMAKE_SOURCE_DIR}/tests/pulse/PulseLoop.cmake)
#   sorvel_use_pulse_loop(my_e2e_tests)

set(SORVEL_PULSE_DIR ${CMAKE_BINARY_DIR}/pulse-runtime)
set(SORVEL_PULSE_ENV "XDG_RUNTIME_DIR=${SORVEL_PULSE_DIR};PULSE_SERVER=unix:${SORVEL_PULSE_DIR}/pulse/native")
set(SORVEL_PULSE_LOOP ${CMAKE_SOURCE_DIR}/tests/pulse/loop.sh)

# A binary with a server of its own (no fixture) takes only the helpers:
#   sorvel_use_pulse_helpers(my_e2e_tests)
function(sorvel_use_pulse_helpers target)
  target_compile_definitions(${target} PRIVATE SORVEL_PULSE_LOOP="${SORVEL_PULSE_LOOP}"
                                               SORVEL_PULSE_DIR="${SORVEL_PULSE_DIR}")
  target_link_libraries(${target} PRIVATE sorvel_qtaudio sorvel_qtengine Qt6::Core Qt6::Test)
endfunction()

function(sorvel_use_pulse_loop target)
  sorvel_use_pulse_helpers(${target})
  # The tests of a gtest binary are only known when CTest runs, so the properties are set
  # by a script CTest reads after the discovered list (<target>_TESTS).
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_pulse_loop.cmake)
  file(WRITE ${script}
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
    "    FIXTURES_REQUIRED pulse\n"
    "    RESOURCE_LOCK pulse-loop\n"
    "    TIMEOUT 120\n"
    "    ENVIRONMENT \"${SORVEL_PULSE_ENV}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
