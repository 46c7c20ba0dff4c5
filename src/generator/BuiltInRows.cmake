# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# The built-in tables are the set file that comes with the program, written as constexpr rows:
#   cmake -DSET=sets/elvish.tsv -DOUT=BuiltInRows.inc -P BuiltInRows.cmake
# The vocabulary lives in the file alone. Its title line gives the set's title, its file name
# the set's name. Row numbers must run from 0 in file order in each table (a draw value picks
# its row directly), and a suffix has 1 to 5 spellings (TSuffixRow holds five). A fifth column
# holds the row's tags, a sixth the phoneme codes of its spellings (checked when the set is
# loaded from its file, by the tests); the house-prefix and house-suffix tables are needed too.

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
set(houseElements 2)
set(seenRow FALSE)
foreach(table IN ITEMS prefix suffix house-prefix house-suffix)
    set(rows_${table} "")
    set(count_${table} 0)
endforeach()
set(lineNumber 0)
set(seenContent FALSE)
foreach(line IN LISTS lines)
    math(EXPR lineNumber "${lineNumber} + 1")
    if(line STREQUAL "")
        continue()
    endif()
    # As in any set file, a first comment "# name: ..." is the title, "# house: N" before the
    # first row the elements of a house, and other comments are skipped.
    if(line MATCHES "^#")
        if(NOT seenContent AND line MATCHES "^# name: ([^ \t].*)$")
            set(title "${CMAKE_MATCH_1}")
        endif()
        if(NOT seenRow AND line MATCHES "^# house: ([2-4])$")
            set(houseElements ${CMAKE_MATCH_1})
        endif()
        set(seenContent TRUE)
        continue()
    endif()
    set(seenContent TRUE)
    set(seenRow TRUE)
    if(NOT line MATCHES "^((house-)?(prefix|suffix))\t(0|[1-9][0-9]*)\t([^\t ]+( [^\t ]+)*)\t([^\t]+)(\t.*)?$")
        fail(${lineNumber} "not a row: table, row, spellings, meaning and perhaps tags and say, separated by tabs")
    endif()
    set(table "${CMAKE_MATCH_1}")
    set(kind "${CMAKE_MATCH_3}")
    set(row "${CMAKE_MATCH_4}")
    set(spellings "${CMAKE_MATCH_5}")
    set(meaning "${CMAKE_MATCH_7}")
    set(rest "${CMAKE_MATCH_8}")
    # CMake keeps nine groups of a match: the tags and the say are matched on their own.
    set(tagWords "")
    set(say "")
    if(NOT rest STREQUAL "")
        if(NOT rest MATCHES "^\t([^\t]*)(\t([^\t ]+( [^\t ]+)*))?$")
            fail(${lineNumber} "not a row: table, row, spellings, meaning and perhaps tags and say, separated by tabs")
        endif()
        set(tagWords "${CMAKE_MATCH_1}")
        set(say "${CMAKE_MATCH_3}")
    endif()
    # The tag bits of ElementSet.h: f 1, m 2, given 4, house 8.
    set(tags 0)
    string(REPLACE " " ";" tagList "${tagWords}")
    foreach(tag IN LISTS tagList)
        if(tag STREQUAL "f")
            math(EXPR tags "${tags} | 1")
        elseif(tag STREQUAL "m")
            math(EXPR tags "${tags} | 2")
        elseif(tag STREQUAL "given")
            math(EXPR tags "${tags} | 4")
        elseif(tag STREQUAL "house")
            math(EXPR tags "${tags} | 8")
        elseif(NOT tag STREQUAL "")
            fail(${lineNumber} "unknown tag \"${tag}\"; the tags are f, m, given and house")
        endif()
    endforeach()
    if(NOT row EQUAL count_${table})
        fail(${lineNumber} "${table} row ${row} where row ${count_${table}} comes next")
    endif()
    if(kind STREQUAL "prefix")
        if(spellings MATCHES " ")
            fail(${lineNumber} "a ${table} row has one spelling")
        endif()
        string(APPEND rows_${table} "    {\"${spellings}\", \"${meaning}\", ${tags}, \"${say}\"}, // ${row}\n")
    else()
        string(REPLACE " " ";" outcomes "${spellings}")
        list(LENGTH outcomes count)
        if(count GREATER 5)
            fail(${lineNumber} "${table} row ${row} has ${count} spellings; the built-in rows hold 5")
        endif()
        list(JOIN outcomes "\", \"" quoted)
        string(REPLACE " " ";" says "${say}")
        list(LENGTH says sayCount)
        if(NOT say STREQUAL "" AND NOT sayCount EQUAL count)
            fail(${lineNumber} "${table} row ${row} has ${count} spellings and ${sayCount} says")
        endif()
        list(JOIN says "\", \"" quotedSays)
        string(APPEND rows_${table} "    {{\"${quoted}\"}, ${count}, \"${meaning}\", ${tags}, {\"${quotedSays}\"}}, // ${row}\n")
    endif()
    math(EXPR count_${table} "${count_${table}} + 1")
endforeach()
if(title STREQUAL "")
    message(FATAL_ERROR "${SET}: no \"# name:\" line to give the built-in set its title")
endif()
if("${count_house-prefix}" EQUAL 0 OR "${count_house-suffix}" EQUAL 0)
    message(FATAL_ERROR "${SET}: the built-in set needs both house tables")
endif()

# The array sizes are the file's: ElementTables.cpp only compiles when the name tables have
# kTableRows.
file(WRITE "${OUT}.new" "\
// Generated from ${name}.tsv by src/generator/BuiltInRows.cmake: edit the set file instead.
constexpr std::string_view kBuiltInRowsName = \"${name}\";
constexpr std::string_view kBuiltInRowsTitle = \"${title}\";
constexpr std::size_t kBuiltInRowsHouseElements = ${houseElements};

constexpr std::array<TPrefixRow, ${count_prefix}> kPrefixRows{{
${rows_prefix}}};

constexpr std::array<TSuffixRow, ${count_suffix}> kSuffixRows{{
${rows_suffix}}};

constexpr std::array<TPrefixRow, ${count_house-prefix}> kHousePrefixRows{{
${rows_house-prefix}}};

constexpr std::array<TSuffixRow, ${count_house-suffix}> kHouseSuffixRows{{
${rows_house-suffix}}};
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
