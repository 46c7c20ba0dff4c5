// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/NameLists.h"

#include "generator/CaseFold.h"
#include "generator/JsonText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvash {

namespace {

// The JSON string that starts at text[at] (the opening quote), decoded; `at` ends past it.
std::string JsonString(std::string_view text, std::size_t& at) {
    std::string value;
    if (!ReadJsonString(text, at, value).empty()) {
        throw std::invalid_argument("the \"name\" string is not valid JSON");
    }
    return value;
}

std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Calls `each(line, key)` for every line of `list`, the line with its line break; `key` is
// empty for a line that names nothing. The byte-order mark goes to `each` as a line of its own
// without a key.
template <class Each> void ForEachLine(std::string_view list, Each each) {
    if (list.starts_with(kByteOrderMark)) {
        each(list.substr(0, kByteOrderMark.size()), std::string());
        list.remove_prefix(kByteOrderMark.size());
    }
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        const std::size_t size = end == std::string_view::npos ? list.size() : end + 1;
        const std::string_view line = list.substr(0, size);
        list.remove_prefix(size);
        std::string key;
        try {
            const std::string name = ListedName(
                line.substr(0, end == std::string_view::npos ? line.size() : line.size() - 1));
            key = name.empty() ? std::string() : ListedKey(name);
        } catch (const std::invalid_argument&) {
            // Not a name: --exclude refuses such a file, the window leaves the line alone.
        }
        each(line, key);
    }
}

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

} // namespace

namespace {

// The bytes of a name list, as ReadNameList reads them.
std::string ReadListBytes(const std::string& path) {
    const auto fail = [](const std::string& why) { throw TNameListError(why); };
    // A list of names a person could want left out is far below this; /dev/zero is not.
    constexpr std::size_t kMaxBytes = std::size_t{100} * 1024 * 1024;
    const std::string tooLarge = "larger than 100 MB";
    // Not blocking in open: a FIFO nobody writes to reads as empty instead of hanging. Reads
    // block again afterwards, so a pipe from a running command (`<(cmd)`) is read whole.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        fail(std::strerror(errno));
    }
    const auto failClosing = [&](const std::string& why) {
        ::close(fd);
        fail(why);
    };
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        failClosing(std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        failClosing(std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        failClosing(std::strerror(EISDIR));
    }
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > kMaxBytes) {
        failClosing(tooLarge);
    }
    std::string text;
    if (S_ISREG(info.st_mode)) {
        text.reserve(static_cast<std::size_t>(info.st_size));
    }
    char chunk[65536];
    while (true) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failClosing(std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        if (text.size() + static_cast<std::size_t>(got) > kMaxBytes) {
            failClosing(tooLarge);
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// The names of `rest`, its first line numbered `number` for the messages. A line that cannot
// be a name gives none; the reason for the first one is kept in `refusal` (when it is still
// empty) and, without `refusal`, thrown.
void AddNames(std::string_view rest, std::size_t number,
              const std::function<void(std::string_view)>& add,
              std::optional<std::string>* refusal = nullptr) {
    for (; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        std::string name;
        try {
            name = ListedName(line);
        } catch (const std::invalid_argument& e) {
            std::string why = "line " + std::to_string(number) + ": " + e.what();
            if (refusal == nullptr) {
                throw TNameListError(why);
            }
            if (!*refusal) {
                *refusal = std::move(why);
            }
            continue;
        }
        if (!name.empty()) {
            add(name);
        }
    }
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

} // namespace

std::string ListedName(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    line = Trimmed(line);
    if (line.empty()) {
        return {};
    }
    if (line.front() == '{') { // a json line: its first member must be "name"
        std::size_t at = line.find_first_not_of(" \t", 1);
        if (at == std::string_view::npos || line[at] != '"' || JsonString(line, at) != "name") {
            throw std::invalid_argument("a JSON line whose first member is not \"name\"");
        }
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos || line[at] != ':') {
            throw std::invalid_argument("a JSON line whose first member is not \"name\"");
        }
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string_view::npos || line[at] != '"') {
            throw std::invalid_argument("a JSON line whose \"name\" is not a string");
        }
        return JsonString(line, at);
    }
    if (const auto tab = line.find('\t'); tab != std::string_view::npos) {
        return std::string(Trimmed(line.substr(0, tab))); // tsv
    }
    // text: the name, padded, then two spaces and the meanings; a name holds at most single
    // spaces, so a plain list's line is the name whole.
    return std::string(line.substr(0, line.find("  ")));
}

std::string ListLine(std::string_view name) {
    try {
        if (ListedName(name) == name) {
            return std::string(name);
        }
    } catch (const std::invalid_argument&) {
        // Read as a JSON line that names nothing: written as one that does.
    }
    std::string line = "{\"name\":";
    PutJsonString([&line](auto part) { line += part; }, name);
    return line + '}';
}

std::string ListedKey(std::string_view name) {
    return FoldCase(name);
}

std::vector<std::string> ListedKeys(std::string_view list) {
    std::vector<std::string> keys;
    ForEachLine(list, [&](std::string_view, std::string key) {
        if (!key.empty()) {
            keys.push_back(std::move(key));
        }
    });
    return keys;
}

bool ListHolds(std::string_view list, std::string_view key) {
    bool holds = false;
    ForEachLine(list, [&](std::string_view, const std::string& line) {
        holds = holds || (!line.empty() && line == key);
    });
    return holds;
}

std::string WithoutListed(std::string_view list, std::string_view key) {
    std::string kept;
    kept.reserve(list.size());
    ForEachLine(list, [&](std::string_view line, const std::string& lineKey) {
        if (lineKey.empty() || lineKey != key) {
            kept += line;
        }
    });
    return kept;
}

void ReadNameList(const std::string& path, const std::function<void(std::string_view)>& add) {
    const std::string text = ReadListBytes(path);
    AddNames(WithoutByteOrderMark(text), 1, add);
}

void TUsedNames::Add(std::string_view name) {
    folded_.insert(FoldCase(name));
}

bool TUsedNames::Contains(std::string_view name) const {
    key_.clear();
    AppendFolded(key_, name);
    return folded_.find(key_) != folded_.end();
}

bool TUsedNamesFile::TStamp::operator==(const TStamp& other) const {
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           same(Modified, other.Modified) && same(Changed, other.Changed);
}

const TUsedNames* TUsedNamesFile::Load(const std::string& path) {
    Read(path, false);
    if (refusal_) {
        throw TNameListError(*refusal_);
    }
    return names_ ? &*names_ : nullptr;
}

const TUsedNames* TUsedNamesFile::Shown(const std::string& path) {
    try {
        Read(path, true);
    } catch (const TNameListError&) {
        return nullptr;
    }
    return names_ ? &*names_ : nullptr;
}

const TUsedNames* TUsedNamesFile::Last() const {
    return names_ ? &*names_ : nullptr;
}

void TUsedNamesFile::Read(const std::string& path, bool regularOnly) {
    // Until a read succeeds, nothing is known: a failed one leaves no names behind.
    const auto forget = [this] {
        path_.clear();
        names_.reset();
        refusal_.reset();
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        forget();
        if (errno == ENOENT) {
            return;
        }
        throw TNameListError(std::strerror(errno));
    }
    if (regularOnly && !S_ISREG(info.st_mode)) {
        forget(); // a pipe is read for a batch only, never waited on for what is shown
        return;
    }
    const TStamp stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    if (names_ && trusted_ && path == path_ && stamp == stamp_ && S_ISREG(info.st_mode)) {
        return;
    }
    // A file modified within the clock's coarse tick before it is read could change again
    // with the same stamp: such a read is not trusted, and the next Load reads it again.
    timespec now{};
#ifdef CLOCK_REALTIME_COARSE
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
#else
    ::clock_gettime(CLOCK_REALTIME, &now);
#endif
    now.tv_sec -= 1;
    std::string text;
    try {
        text = ReadListBytes(path);
    } catch (const TNameListError&) {
        forget();
        throw;
    }
    const std::string_view bytes = text;
    // Mark as Used appends: when the bytes read last are still the file's start, ending a
    // line, only the lines after them are new.
    const bool appended = names_ && path == path_ && read_ > 0 && bytes.size() > read_ &&
                          bytes[read_ - 1] == '\n' &&
                          std::hash<std::string_view>{}(bytes.substr(0, read_)) == readHash_;
    if (appended) {
        AddNames(
            bytes.substr(read_), lines_ + 1, [&](std::string_view name) { names_->Add(name); },
            &refusal_);
    } else {
        TUsedNames names;
        names.Reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
        refusal_.reset();
        AddNames(
            WithoutByteOrderMark(bytes), 1, [&](std::string_view name) { names.Add(name); },
            &refusal_);
        names_ = std::move(names);
    }
    path_ = path;
    stamp_ = stamp;
    read_ = bytes.size();
    readHash_ = std::hash<std::string_view>{}(bytes);
    lines_ = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    trusted_ = Before(stamp.Modified, now) && Before(stamp.Changed, now);
}

} // namespace quorvash
