# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# quorvash_write_copyright(OUT): the licences in Debian's machine-readable copyright format
# (https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/), built from the
# licence files in the tree so the two never disagree.

# A licence text as a copyright-format body: every line indented, empty lines as " .".
function(quorvash_copyright_body text out_var)
    string(STRIP "${text}" text)
    string(REPLACE "\n\n" "\n.\n" text "${text}")
    string(REPLACE "\n\n" "\n.\n" text "${text}")
    string(REPLACE "\n" "\n " text "${text}")
    set(${out_var} " ${text}" PARENT_SCOPE)
endfunction()

function(quorvash_write_copyright out)
    set(mit_file ${PROJECT_SOURCE_DIR}/LICENSE)
    file(READ ${mit_file} mit)
    # The permission notice only: the copyright line has its own field.
    string(FIND "${mit}" "Permission is hereby granted" start)
    if(start LESS 0)
        message(FATAL_ERROR "${mit_file} does not hold the MIT permission notice")
    endif()
    string(SUBSTRING "${mit}" ${start} -1 mit)
    quorvash_copyright_body("${mit}" mit_body)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${mit_file})

    set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: quorvash
Upstream-Contact: ${QUORVASH_CONTACT}
Source: ${PROJECT_HOMEPAGE_URL}

Files: *
Copyright: 2026 The Quorvash developers
License: MIT
")
    file(GLOB ofl_files ${PROJECT_SOURCE_DIR}/fonts/OFL*.txt ${PROJECT_SOURCE_DIR}/fonts/LICENSE*)
    if(ofl_files)
        list(GET ofl_files 0 ofl_file)
        file(READ ${ofl_file} ofl)
        quorvash_copyright_body("${ofl}" ofl_body)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ofl_file})
        string(APPEND text "
Files: fonts/*
Copyright: 2026 The Quorvash developers
License: OFL-1.1
")
    endif()
    string(APPEND text "
License: MIT
${mit_body}
")
    if(ofl_files)
        string(APPEND text "
License: OFL-1.1
${ofl_body}
")
    endif()
    file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
endfunction()
