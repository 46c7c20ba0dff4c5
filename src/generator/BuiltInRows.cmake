# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# The built-in tables are the set file that comes with the program, written as constexpr rows:
#   cmake -DSET=sets/elvish.tsv -DOUT=BuiltInRows.inc -P BuiltInRows.cmake
# The vocabulary lives in the file alone. Its title line gives the set's title, its file name
# the set's name. Row numbers must run from 0 in file order in each table (a draw value picks
# its row directly), and a suffix has 1 to 5 spellings (TSuffixRow holds five).

cmake_minimum_required(VERSION 3.25)

function(fail line message)
    message(FATAL_ERROR "${SET}:${line}: ${message}")
endfunction()

file(READ "${SET}" text)
# CMake lists split at ";" and treat brackets specially; the C++ literals below must not need
# escapes. The built-in set has no use for any of these characters.
string(REGEX MATCH "[][;\\\"]" barred "${text}")
if(NOT barred STREQUAL "")
    message(FATAL_ERROR "${SET}: holds '${barred}'; the built-in set's texts have none of ; [ ] \\ \"")
endif()
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

get_filename_component(name "${SET}" NAME_WE)
set(title "")
set(prefixes "")
set(suffixes "")
set(prefixCount 0)
set(suffixCount 0)
set(lineNumber 0)
set(seenContent FALSE)
foreach(line IN LISTS lines)
    math(EXPR lineNumber "${lineNumber} + 1")
    if(line STREQUAL "")
        continue()
    endif()
    # As in any set file, a first comment "# name: ..." is the title and other comments are skipped.
    if(line MATCHES "^#")
        if(NOT seenContent AND line MATCHES "^# name: ([^ \t].*)$")
            set(title "${CMAKE_MATCH_1}")
        endif()
        set(seenContent TRUE)
        continue()
    endif()
    set(seenContent TRUE)
    if(NOT line MATCHES "^(prefix|suffix)\t(0|[1-9][0-9]*)\t([^\t ]+( [^\t ]+)*)\t([^\t]+)$")
        fail(${lineNumber} "not a row: table, row, spellings, meaning, separated by tabs")
    endif()
    set(table "${CMAKE_MATCH_1}")
    set(row "${CMAKE_MATCH_2}")
    set(spellings "${CMAKE_MATCH_3}")
    set(meaning "${CMAKE_MATCH_5}")
    if(table STREQUAL "prefix")
        if(NOT row EQUAL prefixCount)
            fail(${lineNumber} "prefix row ${row} where row ${prefixCount} comes next")
        endif()
        if(spellings MATCHES " ")
            fail(${lineNumber} "a prefix has one spelling")
        endif()
        string(APPEND prefixes "    {\"${spellings}\", \"${meaning}\"}, // ${row}\n")
        math(EXPR prefixCount "${prefixCount} + 1")
    else()
        if(NOT row EQUAL suffixCount)
            fail(${lineNumber} "suffix row ${row} where row ${suffixCount} comes next")
        endif()
        string(REPLACE " " ";" outcomes "${spellings}")
        list(LENGTH outcomes count)
        if(count GREATER 5)
            fail(${lineNumber} "suffix row ${row} has ${count} spellings; the built-in rows hold 5")
        endif()
        list(JOIN outcomes "\", \"" quoted)
        string(APPEND suffixes "    {{\"${quoted}\"}, ${count}, \"${meaning}\"}, // ${row}\n")
        math(EXPR suffixCount "${suffixCount} + 1")
    endif()
endforeach()
if(title STREQUAL "")
    message(FATAL_ERROR "${SET}: no \"# name:\" line to give the built-in set its title")
endif()

# The array sizes are the file's: ElementTables.cpp only compiles when they are kTableRows.
file(WRITE "${OUT}.new" "\
// Generated from ${name}.tsv by src/generator/BuiltInRows.cmake: edit the set file instead.
constexpr std::string_view kBuiltInRowsName = \"${name}\";
constexpr std::string_view kBuiltInRowsTitle = \"${title}\";

constexpr std::array<TPrefixRow, ${prefixCount}> kPrefixRows{{
${prefixes}}};

constexpr std::array<TSuffixRow, ${suffixCount}> kSuffixRows{{
${suffixes}}};
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
