// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QColor>
#include <QDialog>
#include <QMargins>
#include <QPoint>
#include <optional>

class QWidget;

// What the About dialog and the help pages share: a fixed dialog border with a title and no
// caption-bar buttons, the button-face background, "Comic Sans MS" at a pixel size, and a
// place on the screen that is decided once and then kept: the first showing goes to the
// designed spot (centred on the screen unless a position is given), every later showing to
// where the dialog was when it last closed.
class TFixedDialog : public QDialog {
    Q_OBJECT

public:
    // Where the dialog's outer top-left corner goes the next time it is shown, framed by
    // `frame` (the window manager's; none without one).
    [[nodiscard]] QPoint NextPosition(const QMargins& frame = {}) const;

protected:
    explicit TFixedDialog(QWidget* parent);

    // Call after setupUi: fixes the designed size and sets font and background.
    // `firstPosition` is a screen position for the first showing; none means centred.
    void FinishForm(int fontPixels, std::optional<QPoint> firstPosition = std::nullopt);

    // The dialog's face at another pixel size, bold or not, in a colour or the usual text colour.
    void SetTextStyle(QWidget* item, int pixels, bool bold = false,
                      std::optional<QColor> colour = std::nullopt) const;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<QPoint> firstPosition_;
    std::optional<QPoint> lastPosition_;
};
