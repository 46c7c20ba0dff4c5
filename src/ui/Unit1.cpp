// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/Unit1.h"

#include "document/Fonts.h"
#include "generator/FullNames.h"
#include "platform/ErrorBox.h"
#include "platform/WindowFrame.h"
#include "ui/PrintProgress.h"
#include "ui/SaveSession.h"
#include "ui/SvgIcon.h"
#include "ui/Unit2.h"
#include "ui/WindowSets.h"
#include "ui_Unit1.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTextEdit>

namespace {

// A top-level QWidget is reported as a plain client area; screen readers announce the main
// window only when it is reported as a window.
QAccessibleInterface* MainWindowAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("TfrmMain") && object != nullptr && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

QFont WindowFont() {
    QFont font(quorvash::document::kListFace);
    font.setPixelSize(11);
    return font;
}

// The list edit lays its empty document out as soon as it is made, in the application's font.
// Made while that is the window's font, it is laid out once, in the face it shows, and the
// application's own face is not looked up before a dialog needs it.
class TApplicationFontDuring {
public:
    explicit TApplicationFontDuring(const QFont& font) : saved_(QApplication::font()) {
        QApplication::setFont(font);
    }
    ~TApplicationFontDuring() { QApplication::setFont(saved_); }
    TApplicationFontDuring(const TApplicationFontDuring&) = delete;
    TApplicationFontDuring& operator=(const TApplicationFontDuring&) = delete;

private:
    QFont saved_;
};

} // namespace

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmMain>()) {
    static const bool accessible = (QAccessible::installFactory(MainWindowAccessible), true);
    static_cast<void>(accessible);
    setFont(WindowFont());
    {
        const TApplicationFontDuring windowFont(font());
        ui->setupUi(this);
    }
    // The pictures, read and drawn when first painted rather than parsed here.
    using quorvash::ui::SvgIcon;
    setWindowIcon(SvgIcon(QStringLiteral(":/icons/quorvash.svg")));
    ui->BitBtn1->setIcon(SvgIcon(QStringLiteral(":/icons/generate.svg")));
    ui->BitBtn3->setIcon(SvgIcon(QStringLiteral(":/icons/save.svg")));
    ui->BitBtn2->setIcon(SvgIcon(QStringLiteral(":/icons/print.svg")));
    ui->BitBtn5->setIcon(SvgIcon(QStringLiteral(":/icons/copy.svg")));
    ui->BitBtn6->setIcon(SvgIcon(QStringLiteral(":/icons/about.svg")));
    ui->BitBtn4->setIcon(SvgIcon(QStringLiteral(":/icons/close.svg")));

    // Title, system menu and minimise; no maximise, and the fixed size forbids resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(606, 589);

    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    // Selection hidden while the list has no focus: the unfocused colours draw it as plain text.
    QPalette list = ui->RichEdit1->palette();
    list.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    list.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  list.color(QPalette::Inactive, QPalette::Text));
    ui->RichEdit1->setPalette(list);

    nameList_ = std::make_unique<quorvash::document::TNameList>(*ui->RichEdit1);
    listKeys_ = std::make_unique<quorvash::ui::TListKeys>(*ui->RichEdit1, *nameList_);
    listMenu_ = std::make_unique<quorvash::ui::TListMenu>(
        *this, *ui->RichEdit1, *nameList_,
        [this](const quorvash::TNameEntry& entry) { AppendNameEntry(entry); });
    // Generate's options and the phone page follow the list menu's own entries.
    generateMenu_ = new quorvash::ui::TGenerateMenu(*this);
    nameList_->SetMenuEntries(
        [this, own = nameList_->Entries()](QMenu& menu, const QTextCursor& at) {
            own(menu, at);
            generateMenu_->AddEntries(menu);
        });
    ui->RichEdit1->installEventFilter(this);

    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfrmMain::BitBtn1Click);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->BitBtn6, &QPushButton::clicked, this, &TfrmMain::BitBtn6Click);

    saveChooser_ = quorvash::ui::DialogSaveChooser(*this, [this] {
        if (SaveDialog1 == nullptr) {
            SaveDialog1 = new QFileDialog(this);
            SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
            quorvash::ui::ConfigureSaveDialog(*SaveDialog1);
        }
        return SaveDialog1;
    });
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TfrmMain::BitBtn2Click);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TfrmMain::BitBtn3Click);
    connect(ui->BitBtn5, &QPushButton::clicked, this, &TfrmMain::BitBtn5Click);
    // The usual keys for saving and printing, anywhere in the window, the list included.
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            &TfrmMain::BitBtn3Click);
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, this,
            &TfrmMain::BitBtn2Click);

    FormCreate();
}

TfrmMain::~TfrmMain() = default;

QTextEdit* TfrmMain::NameList() const {
    return ui->RichEdit1;
}

void TfrmMain::FormCreate() {
    quorvash::platform::RunCommand([&] { nameList_->Clear(); });
}

void TfrmMain::BitBtn1Click() {
    // The new list replaces the old as one step that Undo takes back.
    quorvash::platform::RunCommand([&] {
        listMenu_->StartBatch(generateMenu_->Prepare());
        nameList_->Replace([&] {
            // Of the kind, gender and batch options chosen in the list's menu.
            generateMenu_->Draw(listMenu_->BatchPlain(),
                                [&](const quorvash::TNameEntry& entry,
                                    const quorvash::TFirstElement& first, std::uint32_t seed,
                                    std::uint32_t before) {
                                    listMenu_->MarkName(entry, first, seed, before);
                                    AppendNameEntry(entry);
                                });
        });
    });
}

void TfrmMain::BitBtn6Click() {
    // The window is active again when the dialog closes, with or without a window manager.
    quorvash::platform::RunCommand([&] {
        frmAbout->exec();
        activateWindow();
    });
}

void TfrmMain::BitBtn2Click() {
    quorvash::platform::RunCommand([&] {
        // A job to the spooler ends later, on the event loop: its error comes back here.
        quorvash::ui::PrintWithProgress(
            *ui->RichEdit1->document(), printerSource_, this, [](const std::exception_ptr& error) {
                quorvash::platform::RunCommand([&] { std::rethrow_exception(error); });
            });
    });
}

void TfrmMain::BitBtn3Click() {
    quorvash::platform::RunCommand([&] {
        const QString path = saveChooser_();
        if (!path.isEmpty()) {
            quorvash::ui::SaveWithWindow(*this, *ui->RichEdit1->document(), path);
        }
    });
}

void TfrmMain::BitBtn5Click() {
    quorvash::platform::RunCommand([&] { ui->RichEdit1->copy(); });
}

void TfrmMain::SetSaveChooser(quorvash::ui::SaveChooser chooser) {
    saveChooser_ = std::move(chooser);
}

void TfrmMain::SetPrinterSource(quorvash::output::PrinterSource source) {
    printerSource_ = std::move(source);
}

void TfrmMain::SetSetChooser(quorvash::ui::TListMenu::SetChooser chooser) {
    listMenu_->SetSetChooser(std::move(chooser));
}

void TfrmMain::SetPageChooser(quorvash::ui::SaveChooser chooser) {
    generateMenu_->SetPageChooser(std::move(chooser));
}

void TfrmMain::SetPageSource(quorvash::ui::TGenerateMenu::PageSource source) {
    generateMenu_->SetPageSource(std::move(source));
}

void TfrmMain::AppendNameEntry(const quorvash::TNameEntry& entry) {
    using quorvash::document::kListFace;
    using quorvash::document::kScriptFace;
    using quorvash::ui::TNameLine;
    quorvash::document::TNameList& list = *nameList_;
    // Each line is marked as its name's, for the list menu.
    quorvash::ui::TListMenu& marks = *listMenu_;
    using quorvash::ui::NameLineText;

    list.SetHeight(list.Height() + 5);
    list.SetFace(kListFace);
    const QString name = marks.LineText(entry, TNameLine::Name);
    marks.MarkLine(TNameLine::Name, name);
    list.AddLine(name);

    list.SetHeight(list.Height() + 10);
    if (ui->chkEspruar->isChecked()) {
        list.SetFace(kScriptFace);
        const QString script = marks.LineText(entry, TNameLine::Script);
        marks.MarkLine(TNameLine::Script, script);
        list.AddLine(script);
    }

    list.SetHeight(list.Height() - 15);
    list.SetFace(kListFace);
    const QString meaning = NameLineText(entry, TNameLine::Meaning);
    marks.MarkLine(TNameLine::Meaning, meaning);
    list.AddLine(meaning);

    // Show Pronunciation's line, in the meanings' face and size.
    if (const QString said = marks.RespellingLine(); !said.isEmpty()) {
        marks.MarkLine(TNameLine::Say, said);
        list.AddLine(said);
    }

    marks.MarkLine(TNameLine::Gap);
    list.AddLine(QString());
}

void TfrmMain::showEvent(QShowEvent* event) {
    // Sent before the window is mapped, so the first placement is already the centred one.
    // Under a window manager the frame it will draw is asked for first, and the window placed
    // by its outer edge.
    if (!centred_ && !event->spontaneous()) {
        centred_ = true;
        const QRect area = screen()->availableGeometry();
        if (const auto frame = quorvash::platform::FrameExtentsBeforeMapping(*this)) {
            quorvash::platform::PlaceByFrame(
                *this, *frame, quorvash::platform::CentredIn(area, size().grownBy(*frame)));
        } else {
            QRect outer = frameGeometry();
            outer.moveCenter(area.center());
            move(outer.topLeft());
        }
    }
    QWidget::showEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Tab types a tab in the list, so Ctrl+Tab and Ctrl+Shift+Tab are the keyboard's way out.
    if (watched == ui->RichEdit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            (key->modifiers() & Qt::ControlModifier)) {
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(!back);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program, whatever other windows are open.
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        QCoreApplication::quit();
    }
}
