// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The baselines for the start-up bench: a bare Qt window with the same kinds of controls as
// the main window (sunken frames, a rich-text box, a check box, six buttons), built in code,
// with nothing of ours. bench_bare_window gives the buttons the style's standard pictures;
// bench_bare_window_plain (QUORVASH_BARE_PLAIN) has no picture at all, the true floor: a
// style icon loads icon themes and image plug-ins that a plain window never touches.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(606, 589);
    for (const QRect& r :
         {QRect(8, 8, 593, 497), QRect(8, 512, 593, 73), QRect(16, 520, 193, 57)}) {
        auto* frame = new QFrame(&window);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setGeometry(r);
    }
    auto* edit = new QTextEdit(&window);
    edit->setGeometry(16, 24, 577, 481);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* box = new QCheckBox(QStringLiteral("Check box"), &window);
    box->setGeometry(40, 536, 161, 17);
    const struct {
        QRect r;
        QStyle::StandardPixmap icon;
    } buttons[] = {{QRect(216, 520, 185, 25), QStyle::SP_BrowserReload},
                   {QRect(408, 520, 185, 25), QStyle::SP_DialogSaveButton},
                   {QRect(216, 552, 89, 25), QStyle::SP_FileIcon},
                   {QRect(312, 552, 89, 25), QStyle::SP_FileDialogDetailedView},
                   {QRect(408, 552, 89, 25), QStyle::SP_MessageBoxInformation},
                   {QRect(504, 552, 89, 25), QStyle::SP_DialogCloseButton}};
    for (const auto& b : buttons) {
#ifdef QUORVASH_BARE_PLAIN
        static_cast<void>(b.icon);
        auto* button = new QPushButton(QStringLiteral("&Button"), &window);
#else
        auto* button = new QPushButton(window.style()->standardIcon(b.icon),
                                       QStringLiteral("&Button"), &window);
#endif
        button->setGeometry(b.r);
    }
    window.show();
    return QApplication::exec();
}
