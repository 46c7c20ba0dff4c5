// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// quorvash-names: the names of the Generate command, in a terminal, a script or a chat bot.
#include "Version.h"
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/SetFiles.h"
#include "generator/TerminalText.h"
#include "tools/FastTables.h"
#include "tools/NamesOptions.h"
#include "tools/NamesOutput.h"
#include "tools/OutputBuffer.h"
#include "tools/SpokenOutput.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace quorvash;
using namespace quorvash::tools;

namespace {

// --kind and --gender: the rows each part draws from, laid out once.
void WriteNamesOfKind(TOutputBuffer& out, const TNamesOptions& options, const TElementSet& set,
                      std::FILE* states = nullptr) {
    if (options.Name.Gender != TGender::Any && !HasGenderTags(set)) {
        throw TSetError(EscapedForTerminal(set.Name) +
                        " has no gender tags; --gender needs a set with f or m rows");
    }
    const TNameDraws draws(set, options.Name);
    const TFastTables given = options.Name.Kind == TNameKind::House ? TFastTables::FromSet(set)
                                                                    : TFastTables::GivenFrom(draws);
    std::optional<TFastTables> house;
    if (options.Name.Kind != TNameKind::Given) {
        house = TFastTables::HouseFrom(draws);
    }
    CheckAgainstTables(options, given, house ? &*house : nullptr);
    WriteNames(out, options, given, house ? &*house : nullptr, states);
}

// --say, --speak and --wav: the names as they print without them, from one fixed seed, then
// each again with its pronunciation, composed again from the source's state before its draws
// (the filters leave names out between them).
void WriteSpoken(TOutputBuffer& out, TNamesOptions options, const TElementSet& set) {
    if (options.Speak || options.WavDir) {
        CheckVoice(options.Voice);
    }
    if (!options.Seed) {
        options.Seed = TRandomSource::SystemClock();
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> printed(std::tmpfile(), &std::fclose);
    if (!printed) {
        throw TWriteError(std::string("quorvash-names: cannot make a temporary file: ") +
                          std::strerror(errno));
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> states(std::tmpfile(), &std::fclose);
    if (!states) {
        throw TWriteError(std::string("quorvash-names: cannot make a temporary file: ") +
                          std::strerror(errno));
    }
    {
        TOutputBuffer names(fileno(printed.get()));
        if (options.NameOptionsGiven) {
            WriteNamesOfKind(names, options, set, states.get());
        } else {
            const TFastTables tables =
                &set == &BuiltInSet() ? TFastTables::BuiltIn() : TFastTables::FromSet(set);
            CheckAgainstTables(options, tables);
            WriteNames(names, options, tables, nullptr, states.get());
        }
        names.Flush();
    }
    std::rewind(printed.get());
    if (std::fflush(states.get()) != 0) {
        throw TWriteError(std::string("quorvash-names: cannot write a temporary file: ") +
                          std::strerror(errno));
    }
    std::rewind(states.get());
    WriteSpokenNames(out, options, set, printed.get(), states.get());
}

int Run(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    TNamesOptions options = ParseNamesOptions(args);
    TOutputBuffer out(STDOUT_FILENO);
    if (options.Help) {
        out.Append(HelpText());
    } else if (options.Version) {
        out.Append("quorvash-names ");
        out.Append(kVersion);
        out.Append("\n");
    } else if (options.ListSets) {
        WriteSets(out, options.Format, ListSets());
    } else {
        // Laid out once, from the built-in rows or the loaded set's; names need only the
        // layout, so the set itself goes before they start.
        std::optional<TElementSet> loaded;
        if (options.Set) {
            loaded = OpenSet(*options.Set);
        }
        const TElementSet& set = loaded ? *loaded : BuiltInSet();
        options.SetTitle = set.Title;
        if (options.Spoken()) {
            WriteSpoken(out, options, set);
            out.Flush();
            return 0;
        }
        if (options.NameOptionsGiven && !options.Elements) {
            WriteNamesOfKind(out, options, set);
        } else {
            const TFastTables tables =
                loaded ? TFastTables::FromSet(*loaded) : TFastTables::BuiltIn();
            CheckAgainstTables(options, tables);
            if (options.Elements) {
                WriteElements(out, options, set, tables);
            } else {
                loaded.reset();
                WriteNames(out, options, tables);
            }
        }
    }
    out.Flush();
    return 0;
}

} // namespace

// The one guard: bad input or an unusable set exits 2, unwritable output or too few names 1, a
// vanished pipe reader quietly 0.
int main(int argc, char** argv) {
    // A closed pipe must surface as EPIPE from write(2), not as a signal that kills us.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return Run(argc, argv);
    } catch (const TUsageError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const TSetError& e) {
        std::fprintf(stderr, "quorvash-names: %s\n", e.what());
        return 2;
    } catch (const TReaderGone&) {
        return 0;
    } catch (const TWriteError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const TSpeechError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const TSearchExhausted& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvash-names: %s\n", e.what());
        return 1;
    }
}
