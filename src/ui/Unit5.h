// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "ui/FixedDialog.h"

#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmHelp3;
}
QT_END_NAMESPACE

// Help page 3: where the script font comes from. Its OK button has no handler: the result
// alone closes the page.
class TfrmHelp3 : public TFixedDialog {
    Q_OBJECT

public:
    explicit TfrmHelp3(QWidget* parent = nullptr);
    ~TfrmHelp3() override;

private:
    std::unique_ptr<Ui::TfrmHelp3> ui;
};

extern TfrmHelp3* frmHelp3;
