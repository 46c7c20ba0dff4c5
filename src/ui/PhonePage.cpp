// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/PhonePage.h"

#include "generator/SetFiles.h"
#include "platform/Errors.h"
#include "ui/SaveSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <memory>

namespace quorvash::ui {

namespace {

// The one-file page is half a megabyte; anything past this is not the page.
constexpr qint64 kMaxPageBytes = qint64{64} * 1024 * 1024;

// The page's path goes into the headline and `why` is passed apart from it; since this never
// returns, ReadPage can use it as a plain guard.
[[noreturn]] void CannotRead(const QString& page, const QString& why) {
    throw platform::TQuorvashError(QStringLiteral("Cannot read the phone page %1").arg(page), why);
}

// Gives the whole page or throws. A missing path and a folder are tested first so that each gets
// the system's own wording.
QByteArray ReadPage(const QString& page) {
    const QFileInfo info(page);
    if (!info.exists()) {
        CannotRead(page, QString::fromLocal8Bit(std::strerror(ENOENT)));
    }
    if (info.isDir()) {
        CannotRead(page, QString::fromLocal8Bit(std::strerror(EISDIR)));
    }
    // Refused before opening, since opening a pipe could block. A file of exactly 67108864 bytes
    // still passes; one byte more does not.
    if (!info.isFile() || info.size() > kMaxPageBytes) {
        CannotRead(page, QStringLiteral("Not the page: not a regular file of at most 64 MB"));
    }
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly)) {
        CannotRead(page, file.errorString());
    }
    QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own: a failed read just gives fewer bytes, so the
    // error state must be asked.
    if (file.error() != QFileDevice::NoError) {
        CannotRead(page, file.errorString());
    }
    return bytes;
}

} // namespace

// Only builds the path; whether the page exists shows when ReadPage runs. "/usr/bin" gives
// "/usr/share/quorvash/quorvash.html".
QString PhonePageFile(const QString& programFolder, bool inBuildTree) {
#ifdef QUORVASH_BUILD_PAGE
    if (inBuildTree) {
        return QFile::decodeName(QUORVASH_BUILD_PAGE);
    }
#else
    static_cast<void>(inBuildTree);
#endif
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/quorvash/quorvash.html"));
}

// Needs the application object to exist, as applicationDirPath() does.
QString PhonePageFile() {
    return PhonePageFile(QCoreApplication::applicationDirPath(), !BuildTreeSetFolder().empty());
}

// The chooser keeps a reference to `window`, so it must not be called after the window is gone.
SaveChooser PhonePageChooser(QWidget& window) {
    // Made when first asked for, as the list's own save dialog is.
    auto made = std::make_shared<QPointer<QFileDialog>>();
    return DialogSaveChooser(
        window,
        [&window, made] {
            // Copies of the chooser share this pointer and so one dialog; it turns null if the
            // dialog is deleted, and the next call makes another.
            if (*made == nullptr) {
                *made = new QFileDialog(&window);
                QFileDialog& dialog = **made;
                dialog.setObjectName(QStringLiteral("PhonePageDialog"));
                dialog.setOption(QFileDialog::DontUseNativeDialog, true);
                dialog.setWindowTitle(QStringLiteral("Save Phone Page"));
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.setFileMode(QFileDialog::AnyFile);
                dialog.setNameFilters({QStringLiteral("Web Pages (*.html)")});
                dialog.setOption(QFileDialog::HideNameFilterDetails, true);
                // A name typed without a suffix gets this one: "names" becomes "names.html".
                dialog.setDefaultSuffix(QStringLiteral("html"));
                dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
                dialog.setSizeGripEnabled(true);
            }
            return made->data();
        },
        QStringLiteral("quorvash.html"));
}

// The page is read before the session starts, so an unreadable page throws with `to` untouched.
void SavePhonePage(QWidget& window, const QString& page, const QString& to) {
    const QByteArray bytes = ReadPage(page);
    TSaveSession session(window);
    output::SaveRtfBytes(bytes, to, session.Hooks());
}

} // namespace quorvash::ui
