// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "tools/SpokenOutput.h"

#include "generator/FullNames.h"
#include "generator/JsonText.h"
#include "generator/PlainSpelling.h"
#include "generator/SpokenNames.h"
#include "generator/TerminalText.h"
#include "tools/CsvText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Reads back names that were already printed, one record at a time, together with the generator
// state saved for each, and composes every name again from its state to learn how it is said. The
// result is added to the record, played through espeak-ng or recorded to a numbered wav file, as
// the options ask. The printed records and the saved states must run in step, so each record is
// checked against its recomposed name before use. CheckVoice stands apart from that loop and looks
// a voice up in espeak-ng's own list.
extern char** environ;

namespace quorvash::tools {

namespace {

// Runs espeak-ng with `args`, its standard output to `outFd` (or read into `captured` when
// outFd is -1), its standard input from nowhere and its errors into `errors`. Returns its exit
// status.
int RunEspeak(const std::vector<std::string>& args, int outFd, std::string* captured,
              std::string& errors) {
    // The pointers in argv point into the strings of owned, so owned is filled completely first:
    // growing it later could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    std::vector<std::string> owned{"espeak-ng"};
    owned.insert(owned.end(), args.begin(), args.end());
    argv.reserve(owned.size() + 1);
    for (std::string& a : owned) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // Close-on-exec keeps both pipe ends out of the started program except for the copy made as
    // its standard output, since duplicating onto another descriptor drops the flag.
    int pipeFds[2] = {-1, -1};
    if (outFd < 0 && pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw TSpeechError(std::string("quorvash-names: cannot run espeak-ng: ") +
                           std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd >= 0 ? outFd : pipeFds[1], STDOUT_FILENO);
    // Its errors go to a file read afterwards: without a sound card it says so there and still
    // exits 0.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> errorFile(std::tmpfile(), &std::fclose);
    // Without a temporary file the run still goes ahead: the messages then go to this program's
    // own standard error, and errors comes back empty.
    if (errorFile) {
        posix_spawn_file_actions_adddup2(&actions, fileno(errorFile.get()), STDERR_FILENO);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading, or the read loop would never
    // see end of file.
    if (outFd < 0) {
        close(pipeFds[1]);
    }
    // posix_spawnp returns the error number itself, so the messages use spawned and not errno.
    if (spawned != 0) {
        if (outFd < 0) {
            close(pipeFds[0]);
        }
        throw TSpeechError(spawned == ENOENT
                               ? "quorvash-names: the espeak-ng program is not installed "
                                 "(Debian package espeak-ng); --speak and --wav need it"
                               : std::string("quorvash-names: cannot run espeak-ng: ") +
                                     std::strerror(spawned));
    }
    // The pipe is drained before waitpid. A child with more output than the pipe holds would block
    // on writing while the parent waited for it to exit.
    if (outFd < 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
            if (got > 0) {
                captured->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                break;
            }
        }
        close(pipeFds[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    errors.clear();
    if (errorFile) {
        // The child wrote through the same open file and so moved the shared position; reading has
        // to start again from the beginning.
        std::rewind(errorFile.get());
        char buffer[512];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, errorFile.get())) > 0) {
            errors.append(buffer, got);
        }
    }
    // A death by signal is folded into the status the way shells do it: signal 9 gives 137, so it
    // is never taken for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Opens DIR/N.wav for writing: never through a symbolic link, and only a regular file (a
// FIFO planted there is not waited on).
int OpenWav(int dirFd, const std::string& dir, std::uint64_t n) {
    const std::string name = std::to_string(n) + ".wav";
    const std::string shown = QuotedForTerminal(dir + "/" + name, '\'');
    // There is no O_TRUNC here, because nothing may be emptied before the check below shows it is
    // a regular file. O_NONBLOCK makes a FIFO without a reader fail at once with ENXIO instead of
    // waiting.
    const int fd =
        openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw TSpeechError("quorvash-names: cannot write " + shown + ": " +
                           (errno == ELOOP   ? "it is a symbolic link"
                            : errno == ENXIO ? "not a regular file" // a FIFO without a reader
                                             : std::strerror(errno)));
    }
    struct stat info {};
    // A FIFO that does have a reader, or a device, opens without error and is turned away here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        throw TSpeechError("quorvash-names: cannot write " + shown + ": not a regular file");
    }
    // Now that the file is known to be regular, its old content goes and O_NONBLOCK is cleared, so
    // espeak-ng gets an ordinary blocking descriptor.
    if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, 0) != 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        close(fd);
        throw TSpeechError("quorvash-names: cannot write " + shown + ": " + std::strerror(error));
    }
    return fd;
}

// What espeak-ng said last on its errors, shown safely, or its exit status.
std::string LastLine(const std::string& errors, int status) {
    // Trailing line breaks are cut first so that the last line is one with text: "a\nb\n\n" gives
    // "b".
    std::string_view text = errors;
    while (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    const std::size_t start = text.rfind('\n');
    text.remove_prefix(start == std::string_view::npos ? 0 : start + 1);
    return text.empty() ? "it exited with status " + std::to_string(status)
                        : "it said " + QuotedForTerminal(text, '"');
}

// Also used to rebuild the start of a printed record, so its escaping has to match what the json
// output wrote.
std::string JsonString(std::string_view s) {
    std::string out;
    PutJsonString([&out](auto piece) { out += piece; }, s);
    return out;
}

std::string CsvField(std::string_view s) {
    std::string out;
    PutCsvField([&out](auto piece) { out += piece; }, s);
    return out;
}

} // namespace

// Accepts a voice when it equals a whole field of the listing, and throws TUsageError when no line
// has it.
void CheckVoice(const std::string& voice) {
    std::string listing;
    std::string errors;
    const int status = RunEspeak({"--voices"}, -1, &listing, errors);
    if (status != 0) {
        throw TSpeechError("quorvash-names: 'espeak-ng --voices' failed with status " +
                           std::to_string(status));
    }
    // Between rounds, at rests on the line break before the next line. A listing without any line
    // break skips the loop and ends in the error below.
    std::size_t at = listing.find('\n'); // past the header
    while (at != std::string::npos && at + 1 < listing.size()) {
        // A last line without a line break makes find return npos, which min turns into the end of
        // the listing.
        const std::size_t end = std::min(listing.find('\n', at + 1), listing.size());
        std::vector<std::string_view> fields;
        const std::string_view line(listing.data() + at + 1, end - at - 1);
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t from = line.find_first_not_of(' ', i);
            if (from == std::string_view::npos) {
                break;
            }
            // Columns are padded with runs of spaces, so each field runs from a non-space to the
            // next space: " 5  af" gives "5" and "af".
            const std::size_t to = std::min(line.find(' ', from), line.size());
            fields.push_back(line.substr(from, to - from));
            i = to;
        }
        // Pty, Language, Age/Gender, VoiceName, File, other languages
        for (const std::size_t column : {1U, 3U, 4U}) {
            // Columns count from 0, so these are Language, VoiceName and File. The size test
            // covers lines with fewer fields.
            if (column < fields.size() && fields[column] == voice) {
                return;
            }
        }
        at = end;
    }
    throw TUsageError("quorvash-names: --voice " + QuotedForTerminal(voice, '\'') +
                      ": espeak-ng has no such voice; 'espeak-ng --voices' lists them");
}

// Expects printed to be positioned at its first record and states at the first saved state, with
// one std::uint32_t for each name.
void WriteSpokenNames(TOutputBuffer& out, const TNamesOptions& options, const TElementSet& set,
                      std::FILE* printed, std::FILE* states) {
    const TNameDraws draws(set, options.Name);
    // Checked before the first record, so a set lacking phoneme codes fails with nothing written.
    if (const auto row = FirstRowWithoutSay(draws)) {
        throw TSetError(EscapedForTerminal(set.Name) + " has no say for its " + *row +
                        "; --say, --speak and --wav need the phoneme codes of every element "
                        "(see quorvash-sets(5))");
    }
    int dirFd = -1;
    // The folder is opened once and each wav file is opened relative to it, so all land in the
    // same folder even if its path is renamed meanwhile.
    if (options.WavDir) {
        dirFd = open(options.WavDir->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) {
            throw TUsageError("quorvash-names: --wav " + QuotedForTerminal(*options.WavDir, '\'') +
                              ": " + (errno == ENOTDIR ? "not a folder" : std::strerror(errno)));
        }
    }
    TRandomSource source;
    TSpeechBuilder builder;
    TNameEntry entry;
    std::string errors;
    std::string line;
    // getline allocates and grows this buffer, so it must be freed on both ways out.
    char* buffer = nullptr;
    std::size_t capacity = 0;
    std::uint64_t n = 0;
    const bool csv = options.Format == TFormat::Csv;
    bool header = csv; // csv's first line names the columns
    try {
        for (ssize_t got = 0; (got = getline(&buffer, &capacity, printed)) > 0;) {
            line.assign(buffer, static_cast<std::size_t>(got));
            if (line.ends_with('\n')) {
                line.pop_back();
            }
            // A set's texts hold no line break, so a csv record is one line.
            if (csv && line.ends_with('\r')) {
                line.pop_back();
            }
            const std::string_view lineEnd = csv ? kCsvLineEnd : "\n";
            // The header belongs to no name: it takes no state and does not raise n.
            if (header) {
                header = false;
                out.Append(line);
                out.Append(options.Say ? ",say,phonemes" : "");
                out.Append(lineEnd);
                continue;
            }
            std::uint32_t state = 0;
            if (std::fread(&state, sizeof state, 1, states) != 1) {
                throw std::logic_error("the pronounced names lost step with the printed ones");
            }
            source.SetState(state);
            // A second source starts from the same state, because composing the name uses up the
            // draws of the first and the pronunciation has to repeat them.
            TRandomSource replay;
            replay.SetState(state);
            draws.Compose(source, entry);
            const TSpoken spoken = SpokenName(draws, replay, builder);
            const std::string name =
                options.Plain ? PlainSpelling(ShownName(entry)) : ShownName(entry);
            // What the record must begin with. For the name Kael that is {"name":"Kael", in json,
            // Kael and a comma in csv, Kael and a tab in tsv, and the bare name in text.
            const std::string key = options.Format == TFormat::Json
                                        ? "{\"name\":" + JsonString(name) + ","
                                    : csv ? CsvField(name) + ","
                                          : name + (options.Format == TFormat::Tsv ? "\t" : "");
            // Equal end states show that composing and pronouncing took the same draws; the prefix
            // shows that the record is for this very name.
            if (!line.starts_with(key) || replay.State() != source.State()) {
                throw std::logic_error("the pronounced names lost step with the printed ones");
            }
            ++n;
            if (options.Say) {
                if (options.Format == TFormat::Text) {
                    // The respelling in the padding after the name, as far as it reaches.
                    const std::string said = " [" + spoken.Respelling + "]";
                    std::size_t pad = name.size();
                    while (pad < line.size() && line[pad] == ' ') {
                        ++pad;
                    }
                    const std::size_t room = pad - name.size();
                    // Keeps the next column in place when the respelling fits, with at least two
                    // spaces left. With " [kayl]" (7 characters), a padding of 12 leaves 5 spaces;
                    // a padding of 6 leaves 2 and pushes the rest to the right.
                    const std::size_t keep = room > said.size() + 2 ? room - said.size() : 2;
                    // Copied out before line is overwritten. When nothing follows the name, no
                    // trailing spaces are added.
                    std::string rest = line.substr(pad);
                    line = name;
                    line += said;
                    line.append(rest.empty() ? 0 : keep, ' ');
                    line += rest;
                } else if (options.Format == TFormat::Tsv) {
                    line += "\t" + spoken.Respelling + "\t" + spoken.Phonemes;
                } else if (csv) {
                    line += "," + CsvField(spoken.Respelling) + "," + CsvField(spoken.Phonemes);
                } else {
                    line.pop_back(); // the closing brace
                    line += ",\"say\":" + JsonString(spoken.Respelling) +
                            ",\"phonemes\":" + JsonString(spoken.Phonemes) + "}";
                }
            }
            out.Append(line);
            out.Append(lineEnd);
            // Double square brackets tell espeak-ng to read the text as phoneme codes and not as
            // words.
            const std::string input = "[[" + spoken.Phonemes + "]]";
            if (options.Speak) {
                out.Flush(); // the name shows as it is heard
                // Capturing keeps anything espeak-ng prints out of this program's own output.
                std::string ignored;
                const int status = RunEspeak({"-v", options.Voice, input}, -1, &ignored, errors);
                // Any message counts as failure, even with status 0.
                if (status != 0 || !errors.empty()) {
                    throw TSpeechError("quorvash-names: espeak-ng could not speak " +
                                       QuotedForTerminal(name, '\'') + ": " +
                                       LastLine(errors, status));
                }
            }
            if (dirFd >= 0) {
                // n was raised above, so the first name goes to 1.wav.
                const int fd = OpenWav(dirFd, *options.WavDir, n);
                const int status =
                    RunEspeak({"-v", options.Voice, "--stdout", input}, fd, nullptr, errors);
                // Closed before the status is looked at, so the throw below leaves no descriptor
                // open.
                close(fd);
                if (status != 0 || !errors.empty()) {
                    throw TSpeechError("quorvash-names: espeak-ng could not record " +
                                       QuotedForTerminal(name, '\'') + ": " +
                                       LastLine(errors, status));
                }
            }
        }
    } catch (...) {
        // Neither the buffer nor the folder descriptor has an owner that would release it, so both
        // are released here and the exception goes on unchanged.
        std::free(buffer);
        if (dirFd >= 0) {
            close(dirFd);
        }
        throw;
    }
    std::free(buffer);
    if (dirFd >= 0) {
        close(dirFd);
    }
}

} // namespace quorvash::tools
