// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "ui/FixedDialog.h"

#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmHelp2;
}
QT_END_NAMESPACE

// Help page 2: how names are made and how to read their meanings.
class TfrmHelp2 : public TFixedDialog {
    Q_OBJECT

public:
    explicit TfrmHelp2(QWidget* parent = nullptr);
    ~TfrmHelp2() override;

public slots:
    void BitBtn1Click(); // OK: hides the page (the button itself gives the result OK)

private:
    std::unique_ptr<Ui::TfrmHelp2> ui;
};

extern TfrmHelp2* frmHelp2;
