// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/FixedDialog.h"

#include "document/Fonts.h"
#include "platform/WindowFrame.h"

#include <QFont>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

TFixedDialog::TFixedDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

void TFixedDialog::FinishForm(int fontPixels, std::optional<QPoint> firstPosition) {
    setFixedSize(size());

    QPalette colours = palette();
    colours.setBrush(QPalette::Window, colours.button());
    setPalette(colours);

    // Forms hold font sizes in whole points only; the dialogs are designed in pixels.
    QFont face(quorvash::document::kListFace);
    face.setPixelSize(fontPixels);
    setFont(face);

    firstPosition_ = firstPosition;
}

void TFixedDialog::SetTextStyle(QWidget* item, int pixels, bool bold,
                                std::optional<QColor> colour) const {
    QFont face = font();
    face.setPixelSize(pixels);
    face.setBold(bold);
    item->setFont(face);
    if (colour) {
        QPalette colours = item->palette();
        colours.setColor(QPalette::WindowText, *colour);
        item->setPalette(colours);
    }
}

QPoint TFixedDialog::NextPosition(const QMargins& frame) const {
    if (lastPosition_) {
        return *lastPosition_;
    }
    if (firstPosition_) {
        return *firstPosition_;
    }
    // Centred on the screen of the window that opens it, whatever that window's own place,
    // in the area that panels leave free, as the main window is.
    const QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = opener ? opener->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
    return quorvash::platform::CentredIn(area, size().grownBy(frame));
}

void TFixedDialog::showEvent(QShowEvent* event) {
    // Placing the dialog here, before QDialog's own handler, marks the position as chosen, so
    // Qt does not centre it over its opener instead.
    // Positions are the outer frame's; under a window manager the frame it will draw is asked
    // for first, so the dialog is mapped in its place rather than moved there afterwards.
    if (!event->spontaneous()) {
        quorvash::platform::AskForCaptionWithoutButtons(*this);
        if (const auto frame = quorvash::platform::FrameExtentsBeforeMapping(*this)) {
            quorvash::platform::PlaceByFrame(*this, *frame, NextPosition(*frame));
        } else {
            move(NextPosition());
        }
        // Every showing starts on the default button, wherever the focus was when it closed.
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->isDefault()) {
                button->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    QDialog::showEvent(event);
}

void TFixedDialog::hideEvent(QHideEvent* event) {
    // Wherever the user left it is where it opens next time.
    if (!event->spontaneous()) {
        lastPosition_ = pos();
    }
    QDialog::hideEvent(event);
}
