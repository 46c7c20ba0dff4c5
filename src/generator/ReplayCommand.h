// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// The `quorvash-names` command that prints a batch of the window again, as the list's menu
// copies it for pasting into a shell. The set's argument is other people's bytes (a file's
// path or name): the command must hold no character that drives a terminal or a line editor
// when pasted, yet give the tool those exact bytes when run.

#include "generator/BatchOptions.h"
#include "generator/NameOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvash {

// A clock value (milliseconds into the day) as --at takes it: HH:MM:SS.mmm.
std::string TimeOfDay(std::uint32_t ms);

// One word that a POSIX shell (dash and bash alike) reads back as exactly `bytes`: as it is
// when every byte is one that needs no quoting; else printable text in single quotes and each
// run of other bytes (C0, DEL, C1, the invisible and direction-turning characters, bytes that
// are not UTF-8) as "$(printf '\ooo...')". The word itself holds printable ASCII and printable
// UTF-8 only. A command substitution drops the line breaks that end its output, so a run ending
// in one takes the byte after it too; a word ending in a line break cannot be written this way
// (nullopt).
std::optional<std::string> ShellWord(std::string_view bytes);

// `quorvash-names --at TIME`, then `--count N` for a batch of other than five, `--kind KIND`
// and `--gender GENDER` where the options are not the defaults, `--plain` for names shown in the
// plain spelling, `--no-repeat-parts`, for a set other than the built-in one `--set ARGUMENT`,
// and `--exclude FILE` for the used names drawn past. When an argument ends in a line break,
// the set's and the file's go to the tool through `sh -c`, each with one byte more that the
// inner shell strips.
std::string ReplayCommand(std::uint32_t ms, std::string_view setArgument, TNameOptions options = {},
                          bool plain = false, const TBatchOptions& batch = {});

} // namespace quorvash
