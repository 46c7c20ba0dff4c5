// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "ui/FixedDialog.h"

#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmHelp;
}
QT_END_NAMESPACE

// Help page 1: why elves need names that fit their people and each other.
class TfrmHelp : public TFixedDialog {
    Q_OBJECT

public:
    explicit TfrmHelp(QWidget* parent = nullptr);
    ~TfrmHelp() override;

public slots:
    void BitBtn1Click(); // OK: hides the page (the button itself gives the result OK)

private:
    std::unique_ptr<Ui::TfrmHelp> ui;
};

extern TfrmHelp* frmHelp;
