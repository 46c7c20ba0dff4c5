// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/SvgIcon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <utility>

namespace quorvash::ui {

namespace {

// Draws an SVG picture on demand and keeps each result for later paints. Painting converts the
// target rectangle to device pixels and asks for a pixmap, whose size is first cut to a square. A
// picture already kept for that size and mode is returned; otherwise a normal one is read from the
// file, and another mode is derived by the style from the normal one.
class TSvgIconEngine : public QIconEngine {
public:
    explicit TSvgIconEngine(QString path) : path_(std::move(path)) {}

    TSvgIconEngine(const TSvgIconEngine& other) = default;
    TSvgIconEngine& operator=(const TSvgIconEngine&) = delete;
    ~TSvgIconEngine() override = default;

    // The copy shares the path and starts with the pictures drawn so far.
    [[nodiscard]] QIconEngine* clone() const override { return new TSvgIconEngine(*this); }

    [[nodiscard]] QString key() const override { return QStringLiteral("quorvash-svg"); }

    // Square pictures: the largest square that fits.
    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        // A request for 32 by 20 gives 20 by 20.
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize actual = actualSize(size, mode, state);
        // The state is left out of the key, so on and off share one picture.
        const auto key =
            std::make_pair(std::make_pair(actual.width(), actual.height()), static_cast<int>(mode));
        if (const auto found = drawn_.constFind(key); found != drawn_.cend()) {
            return *found;
        }
        QPixmap drawn;
        if (mode == QIcon::Normal) {
            // Read through the SVG image plugin, drawn at this size in one pass.
            QImageReader reader(path_);
            reader.setScaledSize(actual);
            drawn = QPixmap::fromImage(reader.read());
        } else {
            // The greyed and other states as the style makes them from the normal picture.
            const QPixmap normal = pixmap(size, QIcon::Normal, state);
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            drawn = QApplication::style()->generatedIconPixmap(mode, normal, &option);
        }
        drawn_.insert(key, drawn);
        return drawn;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : qreal(1);
        // A 24 by 24 rectangle at ratio 1.5 asks for 36 by 36 pixels. The ratio is then set on
        // this copy, leaving the kept pixmap unchanged.
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }

private:
    QString path_;
    QHash<std::pair<std::pair<int, int>, int>, QPixmap> drawn_;
};

} // namespace

QIcon SvgIcon(const QString& path) {
    // QIcon takes ownership of the engine.
    return QIcon(new TSvgIconEngine(path));
}

} // namespace quorvash::ui
