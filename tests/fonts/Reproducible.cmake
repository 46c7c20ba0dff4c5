# SPDX-License-Identifier: MIT
# Draws the font again from its source and compares it byte for byte with the built one.
# cmake -DPYTHON=... -DBUILD_SCRIPT=... -DVERSION=... -DBUILT=... -DOUT=... -P Reproducible.cmake
file(REMOVE ${OUT})
execute_process(COMMAND ${PYTHON} ${BUILD_SCRIPT} ${OUT} ${VERSION} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "drawing the font again failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT} ${OUT} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
    message(FATAL_ERROR "${OUT} differs from ${BUILT}: the font build is not deterministic")
endif()
message(STATUS "${OUT} is byte-identical to ${BUILT}")
