// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/CupsLibrary.h"

#include "platform/Errors.h"

#include <dlfcn.h>
#include <string>

namespace quorvash::output {

namespace {

// The soname of the libcups this program is built against (Debian's libcups2).
constexpr const char* kLibrary = "libcups.so.2";

// What one load leaves behind: the function table and the reason it is unusable. A field that Load
// looks up and finds null always comes with a non-empty `problem`, so Cups tests only that string.
struct TLoaded {
    TCupsLibrary functions;
    std::string problem; // empty when every function was found
};

// Looks up one symbol and stores it in its field. A miss does not end the loading, but only the
// first is recorded: with cupsCreateJob and ippPort both absent, `problem` reads "libcups.so.2 has
// no cupsCreateJob".
template <class Function>
void Resolve(void* handle, const char* name, Function& function, std::string& problem) {
    // The cast takes its type from the field, which has the type declared in the CUPS header. The
    // compiler cannot check that `name` is the same function, so the string and the field must
    // agree at each call.
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (function == nullptr && problem.empty()) {
        problem = std::string(kLibrary) + " has no " + name;
    }
}

TLoaded Load() {
    TLoaded loaded;
    // RTLD_NOW binds every undefined function at once, so an unmet dependency fails here and not
    // in the middle of a print. RTLD_LOCAL keeps the library's symbols from satisfying those of
    // libraries loaded later.
    void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message when read, so it is called once and the pointer kept.
        const char* why = ::dlerror();
        loaded.problem = why != nullptr ? why : std::string(kLibrary) + " cannot be opened";
        return loaded;
    }
    // Kept open for the rest of the run: the functions stay in use.
    TCupsLibrary& f = loaded.functions;
    std::string& p = loaded.problem;
    // A field added to TCupsLibrary needs its own line here: without one it stays null and
    // `problem` says nothing.
    Resolve(handle, "cupsAddOption", f.cupsAddOption, p);
    Resolve(handle, "cupsCancelJob2", f.cupsCancelJob2, p);
    Resolve(handle, "cupsCreateJob", f.cupsCreateJob, p);
    Resolve(handle, "cupsDoRequest", f.cupsDoRequest, p);
    Resolve(handle, "cupsEncryption", f.cupsEncryption, p);
    Resolve(handle, "cupsFinishDocument", f.cupsFinishDocument, p);
    Resolve(handle, "cupsFreeDests", f.cupsFreeDests, p);
    Resolve(handle, "cupsFreeOptions", f.cupsFreeOptions, p);
    Resolve(handle, "cupsGetDest", f.cupsGetDest, p);
    Resolve(handle, "cupsGetDests2", f.cupsGetDests2, p);
    Resolve(handle, "cupsGetNamedDest", f.cupsGetNamedDest, p);
    Resolve(handle, "cupsGetOption", f.cupsGetOption, p);
    Resolve(handle, "cupsLastError", f.cupsLastError, p);
    Resolve(handle, "cupsLastErrorString", f.cupsLastErrorString, p);
    Resolve(handle, "cupsRemoveOption", f.cupsRemoveOption, p);
    Resolve(handle, "cupsServer", f.cupsServer, p);
    Resolve(handle, "cupsStartDocument", f.cupsStartDocument, p);
    Resolve(handle, "cupsWriteRequestData", f.cupsWriteRequestData, p);
    Resolve(handle, "httpAssembleURIf", f.httpAssembleURIf, p);
    Resolve(handle, "httpClose", f.httpClose, p);
    Resolve(handle, "httpConnect2", f.httpConnect2, p);
    Resolve(handle, "httpSetTimeout", f.httpSetTimeout, p);
    Resolve(handle, "httpShutdown", f.httpShutdown, p);
    Resolve(handle, "ippAddString", f.ippAddString, p);
    Resolve(handle, "ippAddStrings", f.ippAddStrings, p);
    Resolve(handle, "ippDelete", f.ippDelete, p);
    Resolve(handle, "ippFindAttribute", f.ippFindAttribute, p);
    Resolve(handle, "ippGetCollection", f.ippGetCollection, p);
    Resolve(handle, "ippGetCount", f.ippGetCount, p);
    Resolve(handle, "ippGetInteger", f.ippGetInteger, p);
    Resolve(handle, "ippGetString", f.ippGetString, p);
    Resolve(handle, "ippNewRequest", f.ippNewRequest, p);
    Resolve(handle, "ippPort", f.ippPort, p);
    Resolve(handle, "pwgMediaForLegacy", f.pwgMediaForLegacy, p);
    Resolve(handle, "pwgMediaForPPD", f.pwgMediaForPPD, p);
    Resolve(handle, "pwgMediaForPWG", f.pwgMediaForPWG, p);
    Resolve(handle, "pwgMediaForSize", f.pwgMediaForSize, p);
    return loaded;
}

} // namespace

const TCupsLibrary& Cups(const QString& message) {
    // A failure is kept too: Load returns it instead of throwing, so the static counts as
    // initialized and later calls throw the same reason, each with its own `message`, without
    // trying again.
    static const TLoaded loaded = Load(); // thread-safe, once
    if (!loaded.problem.empty()) {
        throw platform::TQuorvashError(message,
                                       QStringLiteral("The print library cannot be loaded: %1")
                                           .arg(QString::fromStdString(loaded.problem)));
    }
    return loaded.functions;
}

} // namespace quorvash::output
