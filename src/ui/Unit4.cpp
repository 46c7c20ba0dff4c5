// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/Unit4.h"

#include "platform/ErrorBox.h"
#include "ui_Unit4.h"

TfrmHelp2* frmHelp2 = nullptr;

// This page opens at its designed screen position rather than centred.
constexpr QPoint kHelp2Position(321, 155);

TfrmHelp2::TfrmHelp2(QWidget* parent)
    : TFixedDialog(parent), ui(std::make_unique<Ui::TfrmHelp2>()) {
    ui->setupUi(this);
    FinishForm(13, kHelp2Position);

    SetTextStyle(ui->Label2, 13, true);
    SetTextStyle(ui->Label3, 13, true);

    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfrmHelp2::BitBtn1Click);
}

TfrmHelp2::~TfrmHelp2() = default;

void TfrmHelp2::BitBtn1Click() {
    quorvash::platform::RunCommand([&] { hide(); });
}
