// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/SetFiles.h"

#include "generator/FullNames.h"
#include "generator/SetParser.h"
#include "generator/TerminalText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorvash {

namespace {

namespace fs = std::filesystem;

// Works on the text alone, without asking the disk or following links. Ending slashes go, so that
// "/usr/share/" and "/usr/share" compare equal when SetFolders drops duplicates; the root "/"
// keeps its one slash.
std::string CleanPath(const std::string& path) {
    std::string clean = fs::path(path).lexically_normal().string();
    while (clean.size() > 1 && clean.ends_with('/')) {
        clean.pop_back();
    }
    return clean;
}

// Only regular files count in a folder scan: a FIFO or device there is nobody's set, and
// reading one could block the listing.
bool IsFile(const fs::path& path) {
    std::error_code error;
    // With an error code the call returns false instead of throwing, so a missing or unreachable
    // file simply does not match.
    return fs::is_regular_file(path, error);
}

// The set files of the folders by name: the first folder holding a name wins, and in one
// folder NAME.tsv wins over NAME.json, which wins over NAME.csv.
std::map<std::string, std::string> SetFiles(const std::vector<std::string>& folders) {
    std::map<std::string, std::string> files;
    for (const std::string& folder : folders) {
        // A map for this folder alone, so that the ranks of the endings decide only between files
        // of one folder.
        std::map<std::string, std::string> here;
        std::error_code error;
        // A folder that is missing or cannot be opened sets `error` and gives no entries; the
        // other folders are still scanned.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const fs::path& path = it->path();
            const std::string ext = path.extension().string();
            std::error_code typeError; // a dangling link is skipped, not the end of the scan
            if ((ext != ".tsv" && ext != ".json" && ext != ".csv") || path.stem().empty() ||
                !it->is_regular_file(typeError)) {
                continue;
            }
            const auto rank = [](const std::string& file) {
                return file.ends_with(".tsv") ? 0 : file.ends_with(".json") ? 1 : 2;
            };
            const std::string name = path.stem().string();
            // Folder entries come in no fixed order, so a name already taken is compared by rank:
            // NAME.tsv (0) replaces NAME.json (1) whichever is met first.
            auto [place, inserted] = here.emplace(name, path.string());
            if (!inserted && rank(path.string()) < rank(place->second)) {
                place->second = path.string();
            }
        }
        // insert leaves names that are already there alone, which is what lets the earlier folder
        // win.
        files.insert(here.begin(), here.end());
    }
    return files;
}

// What tells a file that changed from one that did not, without reading it.
struct TFileKey {
    dev_t Device = 0;
    // A file put in place by renaming shows as another inode, even where size and time match the
    // old file's.
    ino_t Inode = 0;
    off_t Size = 0;
    std::int64_t Seconds = 0;
    long Nanoseconds = 0;
    bool operator==(const TFileKey&) const = default;
};

// stat follows links, so the key is that of the file a link leads to. Without a key, ListSets
// reads the file anyway but does not remember it.
std::optional<TFileKey> KeyOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return TFileKey{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                    info.st_mtim.tv_nsec};
}

// A set that fails to load still gets an entry: name and path are filled in first, and the
// TSetError becomes its problem and title instead of ending the whole listing.
TSetInfo ReadSetInfo(const std::string& name, const std::string& path) {
    TSetInfo info;
    info.Name = name;
    info.Path = path;
    try {
        const TElementSet set = LoadElementSet(path);
        info.Title = set.Title;
        info.Prefixes = set.Prefixes.size();
        info.Suffixes = set.Suffixes.size();
        info.BuiltInRows = SameRows(set, BuiltInSet());
        info.HousePrefixes = set.HousePrefixes.size();
        info.HouseSuffixes = set.HouseSuffixes.size();
        info.Gendered = HasGenderTags(set);
    } catch (const TSetError& e) {
        info.Problem = e.what();
        info.Title = "(cannot be used: " + info.Problem + ")";
    }
    return info;
}

} // namespace

// Tries $HOME, then the user's entry in the password database, then "/". An empty value counts as
// missing, so the result is never empty and DataHome can append to it.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid());
        pw != nullptr && pw->pw_dir != nullptr && *pw->pw_dir != '\0') {
        return pw->pw_dir;
    }
    return "/";
}

std::string DataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored like an unset one, as the XDG base directory rules ask;
    // an empty one fails the same test.
    return data != nullptr && data[0] == '/' ? CleanPath(data)
                                             : CleanPath(HomeFolder() + "/.local/share");
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // Compares the files themselves, not their spelling, so a link and its target are the same
    // file. An error, such as a missing file, counts as not the same.
    return !a.empty() && !b.empty() && fs::equivalent(a, b, error) && !error;
}

TElementSet LoadElementSet(const std::string& path) {
    // This and the three lambdas after it end in a throw, so the code after a call to one of them
    // runs only when the check passed. The two closing ones release the descriptor first, as
    // nothing else here would.
    const auto fail = [&](const std::string& message) {
        throw TSetError(EscapedForTerminal(path) + ": " + message);
    };
    const auto failErrno = [&](int error) {
        fail(std::string("cannot read: ") + std::strerror(error));
    };
    const std::string tooLarge(kSetFileTooLarge);
    // Not blocking in open: a FIFO nobody writes to reads as empty (and fails as a set)
    // instead of hanging; reads block again afterwards, so a pipe from a command is read whole.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failErrno(errno);
    }
    const auto failClosing = [&](const std::string& message) {
        ::close(fd);
        fail(message);
    };
    // The error number comes in as an argument, so it is read before close can change errno.
    const auto failErrnoClosing = [&](int error) {
        ::close(fd);
        failErrno(error);
    };
    const int flags = ::fcntl(fd, F_GETFL);
    // If O_NONBLOCK stayed set, reading a pipe whose writer is slow would fail with EAGAIN, which
    // the loop below reports as an error.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        failErrnoClosing(errno);
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        failErrnoClosing(errno);
    }
    // Opening a folder for reading succeeds, so it has to be caught here to get a message of its
    // own.
    if (S_ISDIR(info.st_mode)) {
        failClosing("is a folder, not a set file");
    }
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > kMaxSetFileBytes) {
        failClosing(tooLarge);
    }
    // Read one byte past the limit to tell a file that grew, or a pipe, from one that fits.
    std::string text;
    // The spare byte also lets the end be seen without growing the buffer: a file of 100 bytes
    // gets 101, the first read can fill 100 and the next returns 0. Anything but a regular file
    // has no useful size and starts at 64 KiB.
    text.resize(std::min<std::size_t>(
        S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) + 1 : 65536,
        kMaxSetFileBytes + 1));
    std::size_t used = 0;
    while (true) {
        // A full buffer doubles, up to one byte past the limit; when even that is full, the input
        // is too large. Growing before the read keeps the length asked for above zero, so a read
        // of 0 can only mean the end.
        if (used == text.size()) {
            if (text.size() > kMaxSetFileBytes) {
                ::close(fd);
                fail(tooLarge);
            }
            text.resize(std::min(text.size() * 2, kMaxSetFileBytes + 1));
        }
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved first, since close may overwrite errno.
            const int error = errno;
            ::close(fd);
            failErrno(error);
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Cuts off the part of the buffer that no read filled, which would otherwise reach the parser
    // as zero bytes.
    text.resize(used);
    return ParseElementSet(text, path);
}

std::string BuildTreeSetFolder() {
#if defined(QUORVASH_BUILD_TREE) && defined(QUORVASH_BUILD_SETS)
    std::error_code error;
    // On Linux this link leads to the running program. Failing to resolve it gives no folder
    // rather than an error.
    const fs::path exe = fs::canonical("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const fs::path tree = fs::weakly_canonical(QUORVASH_BUILD_TREE, error);
    if (error) {
        return {};
    }
    // Compares whole path components, so a program in /b/tree2 is not taken to be inside /b/tree.
    // The program lies in the tree when every component of the tree was matched.
    const auto [treeEnd, exeAt] = std::mismatch(tree.begin(), tree.end(), exe.begin(), exe.end());
    return treeEnd == tree.end() ? std::string(QUORVASH_BUILD_SETS) : std::string();
#else
    return {};
#endif
}

// The order is the precedence that SetFiles and ResolveSet follow: the user's own data folder,
// then the system ones as listed, then the build tree's sets last. The folders need not exist.
std::vector<std::string> SetFolders() {
    std::vector<std::string> bases{DataHome()};
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("XDG_DATA_DIRS"); env != nullptr) {
        std::string_view list(env);
        while (!list.empty()) {
            // With "/a:/b" the first pass takes "/a" and leaves "/b". The last entry has no colon,
            // and both min calls then keep the cut within the list.
            const std::size_t colon = std::min(list.find(':'), list.size());
            const std::string_view dir = list.substr(0, colon);
            if (dir.starts_with('/')) {
                dirs.push_back(CleanPath(std::string(dir)));
            }
            list.remove_prefix(std::min(colon + 1, list.size()));
        }
    }
    // Also reached when the variable is set but holds no absolute path.
    if (dirs.empty()) {
        dirs = {"/usr/local/share", "/usr/share"};
    }
    for (std::string& dir : dirs) {
        // Keeps the first of two equal folders, so a folder is not searched twice or named twice
        // in ResolveSet's message.
        if (std::find(bases.begin(), bases.end(), dir) == bases.end()) {
            bases.push_back(std::move(dir));
        }
    }
    std::vector<std::string> folders;
    folders.reserve(bases.size() + 1);
    for (const std::string& base : bases) {
        folders.push_back(base + "/quorvash/sets");
    }
    if (std::string tree = BuildTreeSetFolder(); !tree.empty()) {
        folders.push_back(std::move(tree));
    }
    return folders;
}

// A slash or a set file's ending makes it a path: "elves" is a name, "./elves" and "elves.tsv" are
// files. An empty string counts as a name.
bool IsSetName(const std::string& fileOrName) {
    return fileOrName.find('/') == std::string::npos && !fileOrName.ends_with(".tsv") &&
           !fileOrName.ends_with(".json") && !fileOrName.ends_with(".csv");
}

std::string ResolveSet(const std::string& fileOrName) {
    return ResolveSet(fileOrName, SetFolders());
}

// A path is returned unchecked, and LoadElementSet reports it if it cannot be read. A name is
// looked up by folder first and ending second, the same precedence as in SetFiles, so it opens the
// file that the listing shows.
std::string ResolveSet(const std::string& fileOrName, const std::vector<std::string>& folders) {
    if (!IsSetName(fileOrName)) {
        return fileOrName;
    }
    // An empty name would otherwise match a file called just ".tsv"; it goes straight to the error
    // instead.
    if (!fileOrName.empty()) {
        for (const std::string& folder : folders) {
            for (const char* ext : {".tsv", ".json", ".csv"}) {
                const fs::path candidate = fs::path(folder) / (fileOrName + ext);
                if (IsFile(candidate)) {
                    return candidate.string();
                }
            }
        }
    }
    // The full scan is needed only for the message, which names the sets that could have been
    // asked for.
    const auto files = SetFiles(folders);
    std::string message = "no set named " + QuotedForTerminal(fileOrName, '"');
    if (files.empty()) {
        message += "; there are no sets in ";
        for (std::size_t i = 0; i < folders.size(); ++i) {
            message += (i > 0 ? ", " : "") + EscapedForTerminal(folders[i]);
        }
    } else {
        message += "; the sets are ";
        bool first = true;
        for (const auto& [name, path] : files) {
            message += (first ? "" : ", ") + EscapedForTerminal(name);
            first = false;
        }
    }
    throw TSetError(message);
}

TElementSet OpenSet(const std::string& fileOrName) {
    return LoadElementSet(ResolveSet(fileOrName));
}

TElementSet OpenSet(const std::string& fileOrName, const std::vector<std::string>& folders) {
    return LoadElementSet(ResolveSet(fileOrName, folders));
}

std::vector<TSetInfo> ListSets() {
    return ListSets(SetFolders());
}

// Sets whose file key is unchanged come from the last listing, and the others are read and parsed.
// Sets that cannot be used are remembered with their problem too, until their file changes.
std::vector<TSetInfo> ListSets(const std::vector<std::string>& folders) {
    // The last listing's files: the window's menu lists the sets each time it opens.
    static std::mutex guard;
    static std::map<std::string, std::pair<TFileKey, TSetInfo>> known;
    // Held while files are read as well, so a second caller waits and then finds the results in
    // `known`.
    const std::lock_guard lock(guard);
    std::map<std::string, std::pair<TFileKey, TSetInfo>> seen;
    std::vector<TSetInfo> sets;
    for (const auto& [name, path] : SetFiles(folders)) {
        // The key is taken before the file is read: a change while it is read shows next time.
        const std::optional<TFileKey> key = KeyOf(path);
        const auto old = known.find(path);
        if (key && old != known.end() && old->second.first == *key &&
            old->second.second.Name == name) {
            sets.push_back(old->second.second);
        } else {
            sets.push_back(ReadSetInfo(name, path));
        }
        // A file without a key could not be checked for changes, so it is left out and read again
        // next time.
        if (key) {
            seen.insert_or_assign(path, std::make_pair(*key, sets.back()));
        }
    }
    // Replaces the old entries instead of adding to them, so files that are gone are forgotten. A
    // listing of other folders likewise drops what the one before remembered.
    known = std::move(seen);
    return sets;
}

} // namespace quorvash
