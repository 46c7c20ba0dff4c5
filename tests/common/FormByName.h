// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

#include <QStringView>
#include <QWidget>
#include <utility>

// The program's window held in the form variable called `name` ("frmMain", "frmAbout",
// "frmHelp", "frmHelp2", "frmHelp3") as a `Form`, or nullptr for any other name or type. The
// windows exist between CreateForms() and DestroyForms().
template <typename Form = QWidget> Form* FormByName(QStringView name) {
    const std::pair<QStringView, QWidget*> forms[] = {{u"frmMain", frmMain},
                                                      {u"frmAbout", frmAbout},
                                                      {u"frmHelp", frmHelp},
                                                      {u"frmHelp2", frmHelp2},
                                                      {u"frmHelp3", frmHelp3}};
    for (const auto& [formName, form] : forms) {
        if (formName == name) {
            return qobject_cast<Form*>(form);
        }
    }
    return nullptr;
}
