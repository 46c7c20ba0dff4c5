// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/WindowSets.h"

#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/SetFiles.h"
#include "ui/CommandLine.h"

#include <filesystem>
#include <utility>

namespace quorvash {

std::optional<std::string> SetArgument(int argc, const char* const* argv) {
    TCommandLine line = ReadCommandLine(argc, argv);
    if (!line.SetProblem.empty()) {
        throw TSetError(line.SetProblem);
    }
    return std::move(line.Set);
}

void ChooseSetFromArguments(int argc, const char* const* argv) {
    if (const std::optional<std::string> set = SetArgument(argc, argv)) {
        ChooseWindowSet(*set);
    }
}

void ChooseFromCommandLine(const TCommandLine& line) {
    if (!line.SetProblem.empty()) {
        throw TSetError(line.SetProblem);
    }
    if (line.Set) {
        ChooseWindowSet(*line.Set);
    }
    ChooseWindowOptions(line.Options);
}

namespace {

TNameOptions& Options() {
    static TNameOptions options;
    return options;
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
    return CurrentSetOrigin();
}

void ChooseWindowSet(const std::string& fileOrName) {
    // The same folders as the tool's, from the core's one look-up.
    const std::string path = ResolveSet(fileOrName);
    TElementSet set = LoadElementSet(path);
    TWindowSet chosen{std::filesystem::absolute(path).lexically_normal().string(), path};
    for (const std::string& name : {fileOrName, set.Name}) {
        if (SameFile(ToolFileOf(name), path)) {
            chosen.Argument = name;
            break;
        }
    }
    SetCurrentSet(std::move(set), std::move(chosen));
}

TNameOptions WindowOptions() {
    return Options();
}

void ChooseWindowOptions(TNameOptions options) {
    // Told now, in the set's words, rather than at the next Generate.
    static_cast<void>(TNameDraws(CurrentSet(), options));
    Options() = options;
}

} // namespace quorvash
