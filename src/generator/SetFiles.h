// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Set files: reading one, the folders a set NAME is looked up in, and listing what they hold.

#include "generator/ElementSet.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvash {

inline constexpr std::size_t kMaxSetFileBytes = std::size_t{10} * 1024 * 1024;
// What LoadElementSet says, after "path: ", of a file past kMaxSetFileBytes.
inline constexpr std::string_view kSetFileTooLarge =
    "larger than 10 MB; a set file is at most 10 MB";

// Reads (at most kMaxSetFileBytes) and parses the file at path. Throws TSetError.
TElementSet LoadElementSet(const std::string& path);

// The user's home folder: $HOME, or the user database's entry when HOME is unset or empty.
std::string HomeFolder();

// The base of the user's own data: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share (an empty or relative value is ignored, as the XDG base directory rules say).
// Cleaned, without a trailing slash. The set folder and the used-names file both lie below it.
std::string DataHome();

// True when both paths name one existing file (links followed).
bool SameFile(const std::string& a, const std::string& b);

// The folders searched for a set NAME, in order: DataHome()/quorvash/sets, each of
// $XDG_DATA_DIRS/quorvash/sets (default /usr/local/share:/usr/share), then the build tree's sets
// folder when the running program is inside that build tree.
std::vector<std::string> SetFolders();

// The build tree's sets folder if the running program lies inside the build tree, else "".
std::string BuildTreeSetFolder();

// True when the argument of --set names a set to look up rather than a file: no slash and
// not ending in ".tsv", ".json" or ".csv".
bool IsSetName(const std::string& fileOrName);

// The file an argument of --set means: a NAME is looked up in the folders as NAME.tsv, then
// NAME.json, then NAME.csv, first folder first; anything else is a path, returned as given. Throws
// TSetError for a NAME that no folder holds, listing the sets there are.
std::string ResolveSet(const std::string& fileOrName);
std::string ResolveSet(const std::string& fileOrName, const std::vector<std::string>& folders);

// ResolveSet then LoadElementSet.
TElementSet OpenSet(const std::string& fileOrName);
TElementSet OpenSet(const std::string& fileOrName, const std::vector<std::string>& folders);

struct TSetInfo {
    std::string Name, Title, Path;
    std::size_t Prefixes = 0, Suffixes = 0;
    std::string Problem; // why the file cannot be used; empty when it can (Title then says so too)
    bool BuiltInRows = false; // it holds exactly the built-in set's rows
    std::size_t HousePrefixes = 0, HouseSuffixes = 0;
    bool Gendered = false; // some prefix or suffix row is tagged f or m
};

// Every set in the folders by name, in name order; a name in an earlier folder hides the same
// name in later ones. A file is read again only when it changed since the last listing (its
// device, inode, size or modification time).
std::vector<TSetInfo> ListSets();
std::vector<TSetInfo> ListSets(const std::vector<std::string>& folders);

} // namespace quorvash
