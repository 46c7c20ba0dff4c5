// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/Unit2.h"

#include "platform/ErrorBox.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui_Unit2.h"

#include <QPixmap>
#include <QShowEvent>

TfrmAbout* frmAbout = nullptr;

namespace {
const QString kPicture = QStringLiteral(":/picture/portrait.jpg");
} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : TFixedDialog(parent), ui(std::make_unique<Ui::TfrmAbout>()) {
    ui->setupUi(this);
    FinishForm(13);

    SetTextStyle(ui->Label1, 24);
    SetTextStyle(ui->Label2, 16);
    SetTextStyle(ui->Label3, 16);
    SetTextStyle(ui->Label4, 16, false, QColor(Qt::red));
    SetTextStyle(ui->Label6, 13, true);
    for (QLabel* line : {ui->Label8, ui->Label9, ui->Label10}) {
        SetTextStyle(line, 13, false, QColor(Qt::blue));
    }
    SetTextStyle(ui->Label11, 11);

    // An OK button ends the showing with the result OK; its handler runs after that.
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfrmAbout::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TfrmAbout::BitBtn2Click);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TfrmAbout::BitBtn3Click);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &TfrmAbout::BitBtn4Click);
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::showEvent(QShowEvent* event) {
    // The portrait is decoded when the dialog is first shown rather than at start-up, which
    // it would slow down for a picture most runs never show.
    if (!event->spontaneous() && ui->Image1->pixmap().isNull()) {
        quorvash::platform::RunCommand([&] {
            const QPixmap picture(kPicture);
            if (picture.isNull()) {
                throw quorvash::platform::TQuorvashError(
                    QStringLiteral("The About picture cannot be read"));
            }
            ui->Image1->setPixmap(picture);
        });
    }
    TFixedDialog::showEvent(event);
}

void TfrmAbout::BitBtn1Click() {
    quorvash::platform::RunCommand([&] { hide(); });
}

// The help buttons set no result: the About dialog stays open under the page and is the
// active window again when the page closes (no window system is left to decide that).
void TfrmAbout::ShowHelpPage(QDialog* page) {
    quorvash::platform::RunCommand([&] {
        page->exec();
        activateWindow();
    });
}

void TfrmAbout::BitBtn2Click() {
    ShowHelpPage(frmHelp);
}

void TfrmAbout::BitBtn3Click() {
    ShowHelpPage(frmHelp2);
}

void TfrmAbout::BitBtn4Click() {
    ShowHelpPage(frmHelp3);
}
