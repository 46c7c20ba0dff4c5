// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Lists of names to leave out: quorvash-names --exclude FILE and the window's Skip Used Names
// read them alike, and compare names in any case (CaseFold.h).

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_set>
#include <vector>

namespace quorvash {

// Why a list of names cannot be read: the system's reason, "larger than 100 MB", or
// "line N: ..." for a line that cannot be a name.
class TNameListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name one line of a list gives: the first field of a line quorvash-names wrote in text,
// tsv or json, or a plain list's whole line, trimmed of spaces and tabs (a CR ending it left
// out); empty for a blank line. Throws std::invalid_argument with the reason for a line that
// starts a JSON object without a "name" string.
std::string ListedName(std::string_view line);

// The line (without its line break) a list holds `name` as, one ListedName reads back as that
// name: the name itself, or, where that would read otherwise (a name starting with "{"), a JSON
// line of it alone. `name` holds no line break, tab or two spaces running.
std::string ListLine(std::string_view name);

// The key a name is listed under: FoldCase of it, so names that differ only in case match.
std::string ListedKey(std::string_view name);

// The keys of every name a list (a file's bytes, a leading byte-order mark accepted) holds, in
// order; blank lines and lines that name nothing (a JSON line without "name") give none.
std::vector<std::string> ListedKeys(std::string_view list);

// Whether one of the list's lines gives a name under `key`.
bool ListHolds(std::string_view list, std::string_view key);

// The list without the lines whose name is listed under `key`: every other byte as it was, the
// byte-order mark, blank lines and lines that name nothing included.
std::string WithoutListed(std::string_view list, std::string_view key);

// Hands `add` the name (ListedName) of every line of the file at `path` that has one: blank lines
// skipped, CRLF and a leading byte-order mark accepted, at most 100 MB read (a FIFO nobody
// writes to reads as empty). Throws TNameListError.
void ReadNameList(const std::string& path, const std::function<void(std::string_view)>& add);

// A list of used names, compared after FoldCase: "fio-luth" holds "Fio-luth".
class TUsedNames {
public:
    void Add(std::string_view name);
    // Room for `names` names, so reading a list does not grow the table as it goes.
    void Reserve(std::size_t names) { folded_.reserve(names); }
    [[nodiscard]] bool Contains(std::string_view name) const;
    [[nodiscard]] std::size_t Size() const { return folded_.size(); }

private:
    std::unordered_set<std::string> folded_;
    mutable std::string key_; // the last name folded for a look-up
};

// A used-names file, read again only when it changed: its device, inode, size, modification
// or change time differ, or it was modified so shortly before it was read that a change within
// the same clock tick could hide. Lines appended after a line break (as Mark as Used adds
// them) are added to the names already read. One reading serves a batch's Skip Used Names
// (Load) and what the window shows as used (Shown), so the two never disagree.
class TUsedNamesFile {
public:
    // The names of the file at `path`; nullptr when there is no file there. Throws
    // TNameListError, for a line that cannot be a name too.
    const TUsedNames* Load(const std::string& path);
    // The same, never throwing: the names of the lines that give one; nullptr when there is
    // no regular file at `path` or it cannot be read.
    const TUsedNames* Shown(const std::string& path);
    // The names as last read by Load or Shown, without looking at the file.
    [[nodiscard]] const TUsedNames* Last() const;

private:
    struct TStamp {
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = -1;
        timespec Modified{};
        timespec Changed{};
        bool operator==(const TStamp& other) const;
    };
    std::string path_;
    TStamp stamp_;
    std::size_t read_ = 0;     // the bytes read last
    std::size_t readHash_ = 0; // and their hash
    std::size_t lines_ = 0;    // and the line breaks in them
    bool trusted_ = false;     // the stamp tells every change since the read
    std::optional<TUsedNames> names_;
    std::optional<std::string> refusal_; // why Load refuses the names read: a line's reason

    // Reads the file when it changed, as Load describes, keeping a line's refusal in refusal_.
    // With `regularOnly`, anything but a regular file reads as no file. Throws TNameListError
    // for a file that cannot be read.
    void Read(const std::string& path, bool regularOnly);
};

} // namespace quorvash
