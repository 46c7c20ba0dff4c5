// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "document/NameList.h"
#include "generator/NameComposer.h"
#include "output/Printing.h"
#include "ui/GenerateMenu.h"
#include "ui/ListKeys.h"
#include "ui/ListMenu.h"
#include "ui/SaveChooser.h"

#include <QWidget>
#include <memory>

QT_BEGIN_NAMESPACE
class QFileDialog;
class QTextEdit;
namespace Ui {
class TfrmMain;
}
QT_END_NAMESPACE

// The main window: the name list and the commands that fill, save, print and copy it.
class TfrmMain : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The list's document lives in this editor.
    [[nodiscard]] QTextEdit* NameList() const;

public slots:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn6Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn5Click();

public:
    // Seams for tests: where Save asks for a file name and where Print sends its job.
    void SetSaveChooser(quorvash::ui::SaveChooser chooser);
    void SetPrinterSource(quorvash::output::PrinterSource source);
    // Where the list menu's Open Set File… asks for a file; an empty chooser is its dialog.
    void SetSetChooser(quorvash::ui::TListMenu::SetChooser chooser);
    // Where its Save Phone Page… asks for a file and finds the page; empty ones restore them.
    void SetPageChooser(quorvash::ui::SaveChooser chooser);
    void SetPageSource(quorvash::ui::TGenerateMenu::PageSource source);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Appends one name as three or four lines, setting face and height before each line.
    void AppendNameEntry(const quorvash::TNameEntry& entry);

    std::unique_ptr<Ui::TfrmMain> ui;
    std::unique_ptr<quorvash::document::TNameList> nameList_;
    std::unique_ptr<quorvash::ui::TListKeys> listKeys_; // before the list goes
    std::unique_ptr<quorvash::ui::TListMenu> listMenu_;
    quorvash::ui::TGenerateMenu* generateMenu_ = nullptr; // a child of the window
    bool centred_ = false;
    QFileDialog* SaveDialog1 = nullptr; // made at the first Save
    quorvash::ui::SaveChooser saveChooser_;
    quorvash::output::PrinterSource printerSource_ = quorvash::output::ThroughTheSpooler;
};

extern TfrmMain* frmMain;
