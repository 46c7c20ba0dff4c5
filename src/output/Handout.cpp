// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/Handout.h"

#include "document/Fonts.h"
#include "output/SettingsFiles.h"
#include "platform/Errors.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <langinfo.h>
#include <memory>
#include <optional>

namespace quorvash::output {

namespace {

// Characters that steer the direction of the text after them: embeddings, overrides, isolates
// and marks. A title holding an override would turn the rest of its line round.
bool IsDirectionControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The papers of the United States and Canada, as paperconf names them.
bool NorthAmerican(const QByteArray& paper) {
    static constexpr std::array kPapers{"letter",     "legal",   "executive",
                                        "ledger",     "tabloid", "statement",
                                        "halfletter", "11x17",   "halfexecutive"};
    const QByteArray name = paper.trimmed().toLower();
    return std::any_of(kPapers.begin(), kPapers.end(),
                       [&](const char* known) { return name == known; });
}

// Whether the locale `name` uses a North American paper.
bool LocaleUsesLetter(const QByteArray& name) {
    if (locale_t locale = ::newlocale(LC_PAPER_MASK, name.constData(), locale_t{})) {
        // glibc gives the paper of a locale in millimetres: Letter and Legal are 216 wide.
        const auto width =
            reinterpret_cast<std::intptr_t>(::nl_langinfo_l(_NL_PAPER_WIDTH, locale));
        ::freelocale(locale);
        return width == 216;
    }
    // A locale that is not installed: the paper of its country.
    static constexpr std::array kLetterCountries{
        QLocale::UnitedStates,      QLocale::Canada,    QLocale::Mexico,
        QLocale::Philippines,       QLocale::Chile,     QLocale::Colombia,
        QLocale::Venezuela,         QLocale::CostaRica, QLocale::Guatemala,
        QLocale::ElSalvador,        QLocale::Panama,    QLocale::PuertoRico,
        QLocale::DominicanRepublic, QLocale::Nicaragua};
    const QLocale locale(QString::fromLocal8Bit(name));
    return locale.measurementSystem() == QLocale::ImperialUSSystem ||
           std::find(kLetterCountries.begin(), kLetterCountries.end(), locale.territory()) !=
               kLetterCountries.end();
}

THandoutPaper Paper(bool letter, const QString& source) {
    return {QPageSize(letter ? QPageSize::Letter : QPageSize::A4), source};
}

// Sizes in points.
constexpr qreal kMarginMm = 20;
constexpr qreal kSmallestPoints = 8;  // a word is drawn no smaller; below it breaks
constexpr qreal kTitleGapPoints = 22; // from the title's rule to the first name
constexpr qreal kNameGapPoints = 16;  // between two names
constexpr qreal kLineGapPoints = 2;   // between the lines of a name
constexpr qreal kRulePoints = 0.75;

struct TFace {
    qreal points;
    bool bold;
    bool italic;
    bool script;
    QColor colour;
};

TFace FaceOf(THandoutRole role) {
    const QColor text(0x20, 0x20, 0x20);
    const QColor quiet(0x40, 0x40, 0x40);
    switch (role) {
    case THandoutRole::Name:
        return {24, false, false, false, text};
    case THandoutRole::Script:
        return {20, false, false, true, text};
    case THandoutRole::Meaning:
        return {13, false, false, false, quiet};
    case THandoutRole::Say:
        return {12, false, true, false, quiet};
    }
    return {13, false, false, false, quiet};
}

const TFace kTitleFace{30, true, false, false, Qt::black};

QFont FontOf(const TFace& face) {
    QFont font(face.script ? document::kScriptFace : document::kListFace);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    // As in the list: the script face draws only its own glyphs.
    if (face.script) {
        font.setStyleStrategy(QFont::NoFontMerging);
    }
    return font;
}

// One line of text laid out over `width` device pixels, centred: wrapped at its spaces, and
// drawn smaller while one of its words is still wider than that.
std::unique_ptr<QTextLayout> Lay(const QString& text, const TFace& face, qreal width,
                                 QPaintDevice& device) {
    QFont font = FontOf(face);
    qreal points = face.points;
    bool anywhere = false;
    for (;;) {
        font.setPointSizeF(points);
        auto layout = std::make_unique<QTextLayout>(text, font, &device);
        QTextOption option(Qt::AlignHCenter);
        // A line in a right-to-left script reads from the right, as the list shows it.
        option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                    : QTextOption::WordWrap);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        qreal y = 0;
        qreal widest = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout->endLayout();
        if (widest <= width || anywhere) {
            return layout;
        }
        if (points <= kSmallestPoints) {
            anywhere = true;
        } else {
            // A little below the exact ratio: the widths do not scale quite linearly.
            points = std::max(kSmallestPoints, points * width / widest * 0.97);
        }
    }
}

struct TParagraph {
    std::unique_ptr<QTextLayout> layout;
    QColor colour;
};

qreal HeightOf(const TParagraph& paragraph) {
    return paragraph.layout->boundingRect().height();
}

// The pages as they fill: where the next line goes.
class TPages {
public:
    TPages(QPdfWriter& writer, QPainter& painter, const QRectF& content)
        : writer_(writer), painter_(painter), content_(content), y_(content.top()) {}

    [[nodiscard]] bool AtTop() const { return y_ <= content_.top(); }
    [[nodiscard]] qreal Room() const { return content_.bottom() - y_; }
    [[nodiscard]] qreal PageHeight() const { return content_.height(); }
    [[nodiscard]] qreal Y() const { return y_; }

    void NewPage() {
        if (!writer_.newPage()) {
            throw platform::TQuorvashError(HandoutNotDrawn());
        }
        y_ = content_.top();
    }

    // Space down the page, none at a page's top.
    void Skip(qreal height) {
        if (!AtTop()) {
            y_ += height;
        }
    }

    // A paragraph's lines, each whole: one that would run past the bottom starts a page.
    void Draw(const TParagraph& paragraph) {
        painter_.setPen(paragraph.colour);
        const QTextLayout& layout = *paragraph.layout;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (!AtTop() && y_ + line.height() > content_.bottom()) {
                NewPage();
            }
            line.draw(&painter_, QPointF(content_.left(), y_ - line.y()));
            y_ += line.height();
        }
    }

    void Rule(qreal thickness) {
        painter_.setPen(QPen(QColor(0x80, 0x80, 0x80), thickness));
        painter_.drawLine(QPointF(content_.left(), y_), QPointF(content_.right(), y_));
        y_ += thickness;
    }

private:
    QPdfWriter& writer_;
    QPainter& painter_;
    QRectF content_;
    qreal y_;
};

} // namespace

THandoutPaper HandoutPaper() {
    const TPaperSetting setting = NamedPaper(HandoutPaperUnknown()).value_or(LanguagePaper());
    return Paper(setting.locale ? LocaleUsesLetter(setting.name) : NorthAmerican(setting.name),
                 setting.source);
}

QString PlainLine(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c)) {
            plain += QLatin1Char(' ');
        } else if (QChar::category(c) != QChar::Other_Control && !IsDirectionControl(c) &&
                   c != QChar::ObjectReplacementCharacter) {
            plain += QString::fromUcs4(&c, 1);
        }
    }
    return plain.simplified();
}

QByteArray HandoutPdf(const THandout& handout, const QPageSize& paper) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    const QString title = PlainLine(handout.title);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(paper);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quorvash"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw platform::TQuorvashError(HandoutNotDrawn());
        }
        // Device pixels a point.
        const qreal unit = writer.resolution() / 72.0;
        const qreal margin = kMarginMm * 72.0 / 25.4 * unit;
        const QRectF content = QRectF(0, 0, writer.width(), writer.height())
                                   .adjusted(margin, margin, -margin, -margin);
        TPages pages(writer, painter, content);
        if (!title.isEmpty()) {
            pages.Draw({Lay(title, kTitleFace, content.width(), writer), kTitleFace.colour});
            pages.Skip(6 * unit);
            pages.Rule(kRulePoints * unit);
        }
        bool first = true;
        for (const std::vector<THandoutLine>& name : handout.names) {
            std::vector<TParagraph> paragraphs;
            qreal height = 0;
            for (const THandoutLine& line : name) {
                const QString text = PlainLine(line.text);
                if (text.isEmpty()) {
                    continue;
                }
                const TFace face = FaceOf(line.role);
                paragraphs.push_back({Lay(text, face, content.width(), writer), face.colour});
                height += HeightOf(paragraphs.back()) +
                          (paragraphs.size() > 1 ? kLineGapPoints * unit : 0);
            }
            if (paragraphs.empty()) {
                continue;
            }
            const qreal gap = (first && !title.isEmpty() ? kTitleGapPoints : kNameGapPoints) * unit;
            first = false;
            // A name goes whole on the next page when it fits on one.
            if (!pages.AtTop() && gap + height > pages.Room() && height <= pages.PageHeight()) {
                pages.NewPage();
            }
            pages.Skip(gap);
            bool firstLine = true;
            for (const TParagraph& paragraph : paragraphs) {
                if (!firstLine) {
                    pages.Skip(kLineGapPoints * unit);
                }
                firstLine = false;
                pages.Draw(paragraph);
            }
        }
        if (!painter.end()) {
            throw platform::TQuorvashError(HandoutNotDrawn());
        }
    }
    return pdf;
}

void SaveHandout(const THandout& handout, const QPageSize& paper, const QString& path,
                 const TSaveHooks& hooks) {
    const QByteArray pdf = HandoutPdf(handout, paper);
    hooks.betweenSlices();
    SaveBytes(pdf, path, hooks);
}

} // namespace quorvash::output
