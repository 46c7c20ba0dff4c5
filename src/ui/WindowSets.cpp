// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/WindowSets.h"

#include "generator/ElementSet.h"
#include "generator/SetFiles.h"

#include <filesystem>
#include <string_view>

namespace quorvash {

// Finds the --set argument, resolves it to a file, loads it and keeps it as the one set the window
// uses, described in a function-local static that starts out empty. ChooseSetFromArguments does
// nothing when the option is absent; otherwise it hands the value to ChooseWindowSet. A missing or
// repeated value is refused with TSetError before anything is looked up.
std::optional<std::string> SetArgument(int argc, const char* const* argv) {
    static constexpr std::string_view kOption = "--set";
    std::optional<std::string> value;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        std::optional<std::string> given;
        if (arg == kOption) {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                throw TSetError("--set needs a set file or the NAME of a set, e.g. --set dwarvish");
            }
            given = argv[++i];
        } else if (arg.starts_with("--set=")) {
            // The 1 is for the equals sign: --set=dwarvish is cut at index 6 and gives dwarvish.
            given = std::string(arg.substr(kOption.size() + 1));
            if (given->empty()) {
                throw TSetError("--set needs a set file or the NAME of a set, e.g. --set dwarvish");
            }
        }
        if (given) {
            if (value) {
                throw TSetError("--set is given twice; the window uses one set");
            }
            value = std::move(given);
        }
    }
    return value;
}

void ChooseSetFromArguments(int argc, const char* const* argv) {
    if (const std::optional<std::string> set = SetArgument(argc, argv)) {
        ChooseWindowSet(*set);
    }
}

namespace {

TWindowSet& WindowSetSlot() {
    static TWindowSet set;
    return set;
}

// A path that does not exist, such as the empty one ToolFileOf may return, counts as different
// instead of throwing.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// The tool's lookup of a NAME, or "" where it finds none.
std::string ToolFileOf(const std::string& name) {
    try {
        return IsSetName(name) ? ResolveSet(name) : std::string();
    } catch (const TSetError&) {
        return {};
    }
}

} // namespace

const TWindowSet& WindowSet() {
    return WindowSetSlot();
}

void ChooseWindowSet(const std::string& fileOrName) {
    // The same folders as the tool's, from the core's one look-up.
    const std::string path = ResolveSet(fileOrName);
    TElementSet set = LoadElementSet(path);
    TWindowSet chosen{std::filesystem::absolute(path).lexically_normal().string(), path};
    // A name counts only if it leads back to the very file just loaded; the caller's wording is
    // tried first.
    for (const std::string& name : {fileOrName, set.Name}) {
        if (SameFile(ToolFileOf(name), path)) {
            chosen.Argument = name;
            break;
        }
    }
    // The set and its description change together, and only after loading has succeeded.
    SetCurrentSet(std::move(set));
    WindowSetSlot() = std::move(chosen);
}

} // namespace quorvash
