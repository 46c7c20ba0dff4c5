# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# The offline page (web/), a project of its own built with emscripten into BUILD/web/: its
# site goes into the package, and the tests check it against quorvash-names. AUTO builds it
# wherever emscripten is installed (the Makefile installs it for make test and make package).
set(QUORVASH_BUILD_WEB AUTO CACHE STRING "Build the offline web page with emscripten: ON, OFF or AUTO")
set_property(CACHE QUORVASH_BUILD_WEB PROPERTY STRINGS AUTO ON OFF)
find_program(QUORVASH_EMCMAKE emcmake)
find_program(QUORVASH_NODE node)

set(QUORVASH_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(QUORVASH_WEB_SITE ${QUORVASH_WEB_DIR}/site)
set(QUORVASH_WEB_SINGLE_FILE ${QUORVASH_WEB_DIR}/quorvash.html)
# Run from the build tree, the window's Save Phone Page… copies this page.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/ui/PhonePage.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/src/ui
    PROPERTIES COMPILE_DEFINITIONS "QUORVASH_BUILD_PAGE=\"${QUORVASH_WEB_SINGLE_FILE}\"")
if(QUORVASH_BUILD_WEB STREQUAL "AUTO")
    if(QUORVASH_EMCMAKE AND QUORVASH_NODE)
        set(QUORVASH_WEB ON)
    else()
        set(QUORVASH_WEB OFF)
        message(STATUS "emscripten not found: no offline web page, and the package holds none")
    endif()
else()
    set(QUORVASH_WEB ${QUORVASH_BUILD_WEB})
endif()

if(QUORVASH_WEB)
    if(NOT QUORVASH_EMCMAKE OR NOT QUORVASH_NODE)
        message(FATAL_ERROR "QUORVASH_BUILD_WEB is ON but emcmake or node is missing "
            "(apt-get install emscripten)")
    endif()
    set(web_tests)
    if(QUORVASH_BUILD_TESTS)
        set(web_tests -DQUORVASH_NAMES=$<TARGET_FILE:quorvash-names>)
    endif()
    # Under make, the inner make shares the outer one's jobs.
    if(CMAKE_GENERATOR MATCHES "Makefiles")
        set(web_build $(MAKE))
    else()
        set(web_build ${CMAKE_COMMAND} --build <BINARY_DIR>)
    endif()
    include(ExternalProject)
    # The inner build runs every time; it is make's own check there that finds nothing to do.
    ExternalProject_Add(quorvash_web
        SOURCE_DIR ${PROJECT_SOURCE_DIR}/web
        BINARY_DIR ${QUORVASH_WEB_DIR}
        LIST_SEPARATOR |
        CONFIGURE_COMMAND ${QUORVASH_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
            -DCMAKE_BUILD_TYPE=Release -DQUORVASH_FONT_FILE=${QUORVASH_FONT_FILE}
            -DQUORVASH_WEB_PYTHON=${QUORVASH_FONT_PYTHON} ${web_tests}
            -DCMAKE_CROSSCOMPILING_EMULATOR=${QUORVASH_NODE}|--no-experimental-fetch
        BUILD_COMMAND ${web_build}
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        DEPENDS espruar_font quorvash-names
        BUILD_BYPRODUCTS ${QUORVASH_WEB_SINGLE_FILE})
endif()
