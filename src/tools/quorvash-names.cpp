// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// quorvash-names: the names of the Generate command, in a terminal, a script or a chat bot.
#include "FastEntry.h"
#include "NameComposer.h"
#include "NamesOptions.h"
#include "OutputBuffer.h"
#include "Version.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace quorvash;
using namespace quorvash::tools;

namespace {

// The widest name the tables allow; text output pads names to it so meanings line up.
constexpr std::size_t kNameColumn = 30;
constexpr std::string_view kSpaces = "                                        ";

std::size_t LongestMeaning() {
    std::size_t longest = 0;
    for (const TPrefixRow& r : kPrefixTable) {
        longest = std::max(longest, r.Meaning.size());
    }
    for (const TSuffixRow& r : kSuffixTable) {
        longest = std::max(longest, r.Meaning.size());
    }
    return longest;
}

// An upper bound on one output line, even if every character needed a six-byte JSON escape,
// plus the slack of the block copies.
std::size_t RecordBound() {
    return 6 * (2 * kNameColumn + 5 * LongestMeaning()) + 3 * TElementText::kCapacity + 128;
}

void AppendPadding(TOutputBuffer& out, std::size_t used, std::size_t width) {
    if (used < width) {
        out.AppendUnchecked(kSpaces.substr(0, width - used));
    }
}

void AppendJsonString(TOutputBuffer& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.AppendUnchecked('"');
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.AppendUnchecked('\\');
            out.AppendUnchecked(c);
        } else if (u < 0x20) {
            out.AppendUnchecked(c == '\n'   ? std::string_view("\\n")
                                : c == '\t' ? std::string_view("\\t")
                                : c == '\r' ? std::string_view("\\r")
                                            : std::string_view("\\u00"));
            if (c != '\n' && c != '\t' && c != '\r') {
                out.AppendUnchecked(kHex[u >> 4]);
                out.AppendUnchecked(kHex[u & 15]);
            }
        } else {
            out.AppendUnchecked(c);
        }
    }
    out.AppendUnchecked('"');
}

void AppendName(TOutputBuffer& out, TFormat format, const TFastEntry& e) {
    const char pattern = static_cast<char>('0' + e.Pattern);
    switch (format) {
    case TFormat::Text:
        out.AppendBlock<TElementText::kShortName>(e.NameText);
        AppendPadding(out, e.NameText.size(), kNameColumn);
        out.AppendUnchecked("  ");
        out.AppendBlock<TElementText::kShortMeaning>(e.MeaningText);
        break;
    case TFormat::Tsv:
        out.AppendBlock<TElementText::kShortName>(e.NameText);
        out.AppendUnchecked('\t');
        out.AppendBlock<TElementText::kShortMeaning>(e.MeaningText);
        out.AppendUnchecked('\t');
        out.AppendBlock<TElementText::kShortName>(e.ScriptText);
        out.AppendUnchecked('\t');
        out.AppendUnchecked(pattern);
        break;
    case TFormat::Json:
        out.AppendUnchecked("{\"name\":");
        AppendJsonString(out, e.NameText.view());
        out.AppendUnchecked(",\"meaning\":");
        AppendJsonString(out, e.MeaningText.view());
        out.AppendUnchecked(",\"script\":");
        AppendJsonString(out, e.ScriptText.view());
        out.AppendUnchecked(",\"pattern\":");
        out.AppendUnchecked(pattern);
        out.AppendUnchecked('}');
        break;
    }
    out.AppendUnchecked('\n');
}

// The hot loop: composition inlined whole, so the draws and buffer sizes stay in registers.
[[gnu::flatten]] void ComposeInto(TRandomSource& source, TFastEntry& entry) {
    ComposeName(source, entry);
}

void WriteNames(TOutputBuffer& out, const TNamesOptions& options) {
    const std::uint32_t seed = options.Seed ? *options.Seed : TRandomSource::SystemClock();
    // Seeded the way the Generate command seeds, through the clock seam; a private source, as
    // the process-wide one would be re-read from memory after every byte the loop writes.
    TRandomSource source;
    source.SetClock([seed] { return seed; });
    source.SeedFromClock();

    const std::size_t bound = RecordBound();
    TFastEntry entry; // one set of fixed buffers, reused for every name
    std::uint64_t printed = 0;
    while (printed < options.Count) {
        ComposeInto(source, entry);
        if (options.Meaning && !ContainsIgnoringCase(entry.MeaningText.view(), *options.Meaning)) {
            continue;
        }
        out.Reserve(bound);
        AppendName(out, options.Format, entry);
        ++printed;
    }
}

void AppendSpellings(TOutputBuffer& out, const TSuffixRow& row, std::string_view separator) {
    for (std::size_t i = 0; i < row.Count; ++i) {
        if (i > 0) {
            out.AppendUnchecked(separator);
        }
        out.AppendUnchecked(row.Spellings[i]);
    }
}

std::size_t SpellingsWidth(const TSuffixRow& row) {
    std::size_t width = row.Count - 1;
    for (std::size_t i = 0; i < row.Count; ++i) {
        width += row.Spellings[i].size();
    }
    return width;
}

void AppendElement(TOutputBuffer& out, TFormat format, std::string_view table, std::size_t row,
                   const TSuffixRow* suffix, std::string_view prefix, std::string_view meaning,
                   std::size_t spellingsColumn) {
    const std::string number = std::to_string(row);
    switch (format) {
    case TFormat::Text:
        out.AppendUnchecked(table);
        AppendPadding(out, number.size(), 4);
        out.AppendUnchecked(number);
        out.AppendUnchecked("  ");
        if (suffix) {
            AppendSpellings(out, *suffix, " ");
            AppendPadding(out, SpellingsWidth(*suffix), spellingsColumn);
        } else {
            out.AppendUnchecked(prefix);
            AppendPadding(out, prefix.size(), spellingsColumn);
        }
        out.AppendUnchecked("  ");
        out.AppendUnchecked(meaning);
        break;
    case TFormat::Tsv:
        out.AppendUnchecked(table);
        out.AppendUnchecked('\t');
        out.AppendUnchecked(number);
        out.AppendUnchecked('\t');
        if (suffix) {
            AppendSpellings(out, *suffix, " ");
        } else {
            out.AppendUnchecked(prefix);
        }
        out.AppendUnchecked('\t');
        out.AppendUnchecked(meaning);
        break;
    case TFormat::Json:
        out.AppendUnchecked("{\"table\":");
        AppendJsonString(out, table);
        out.AppendUnchecked(",\"row\":");
        out.AppendUnchecked(number);
        out.AppendUnchecked(",\"spellings\":[");
        if (suffix) {
            for (std::size_t i = 0; i < suffix->Count; ++i) {
                if (i > 0) {
                    out.AppendUnchecked(',');
                }
                AppendJsonString(out, suffix->Spellings[i]);
            }
        } else {
            AppendJsonString(out, prefix);
        }
        out.AppendUnchecked("],\"meaning\":");
        AppendJsonString(out, meaning);
        out.AppendUnchecked('}');
        break;
    }
    out.AppendUnchecked('\n');
}

void WriteElements(TOutputBuffer& out, const TNamesOptions& options) {
    std::size_t column = 0;
    for (const TSuffixRow& r : kSuffixTable) {
        column = std::max(column, SpellingsWidth(r));
    }
    const auto wanted = [&](std::string_view meaning) {
        return !options.Meaning || ContainsIgnoringCase(meaning, *options.Meaning);
    };
    const std::size_t bound = RecordBound();
    for (std::size_t r = 0; r < kTableRows; ++r) {
        const TPrefixRow& row = kPrefixTable[r];
        if (wanted(row.Meaning)) {
            out.Reserve(bound);
            AppendElement(out, options.Format, "prefix", r, nullptr, row.Spelling, row.Meaning,
                          column);
        }
    }
    for (std::size_t r = 0; r < kTableRows; ++r) {
        const TSuffixRow& row = kSuffixTable[r];
        if (wanted(row.Meaning)) {
            out.Reserve(bound);
            AppendElement(out, options.Format, "suffix", r, &row, {}, row.Meaning, column);
        }
    }
}

int Run(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const TNamesOptions options = ParseNamesOptions(args);
    TOutputBuffer out(STDOUT_FILENO);
    if (options.Help) {
        out.Append(HelpText());
    } else if (options.Version) {
        out.Append("quorvash-names ");
        out.Append(kVersion);
        out.Append("\n");
    } else if (options.Elements) {
        WriteElements(out, options);
    } else {
        WriteNames(out, options);
    }
    out.Flush();
    return 0;
}

} // namespace

// The one guard: bad input exits 2, unwritable output 1, a vanished pipe reader quietly 0.
int main(int argc, char** argv) {
    // A closed pipe must surface as EPIPE from write(2), not as a signal that kills us.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return Run(argc, argv);
    } catch (const TUsageError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const TReaderGone&) {
        return 0;
    } catch (const TWriteError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvash-names: %s\n", e.what());
        return 1;
    }
}
