// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "document/TextHeights.h"

#include <QTest>
#include <limits>

using namespace quorvash;

// Checks the whole-number conversions between points, pixels and twentieths of a point against
// tables worked out by hand. Points and pixels are related by 72 points to the inch and are
// rounded to the nearest number, with halves going away from zero, while twentieths are cut down.
// The MulDiv rows cover the limits of the arithmetic: large products, signs and results that
// cannot be given. Each _data slot fills the table for the test of the same name, and no state
// passes between them.
class TestTextHeights : public QObject {
    Q_OBJECT

private slots:
    void pointsToPixels_data();
    void pointsToPixels();
    void pixelsToPoints_data();
    void pixelsToPoints();
    void mulDivEdges_data();
    void mulDivEdges();
    void twentieths_data();
    void twentieths();
};

// The expected value is points * dpi / 72, rounded: 8 points at 96 dpi are 768 / 72 = 10.67, so 11
// pixels.
void TestTextHeights::pointsToPixels_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    QTest::addRow("72 dpi is one pixel per point") << 72 << 9 << 9;
    QTest::addRow("96: 8 pt, 10.67 up") << 96 << 8 << 11;
    QTest::addRow("96: 9 pt exact") << 96 << 9 << 12;
    QTest::addRow("96: 12 pt exact") << 96 << 12 << 16;
    QTest::addRow("96: 13 pt, 17.33 down") << 96 << 13 << 17;
    QTest::addRow("96: 20 pt, 26.67 up") << 96 << 20 << 27;
    QTest::addRow("108: 1 pt, half 1.5 away from zero") << 108 << 1 << 2;
    QTest::addRow("108: 3 pt, half 4.5 away from zero") << 108 << 3 << 5;
    // The negative half tells the rounding rules apart: -108 / 72 = -1.5 must give -2, where
    // adding a half and rounding down would give -1.
    QTest::addRow("108: -1 pt, half -1.5 away from zero") << 108 << -1 << -2;
    QTest::addRow("120: 7 pt, 11.67 up") << 120 << 7 << 12;
    QTest::addRow("120: 16 pt, 26.67 up") << 120 << 16 << 27;
    QTest::addRow("144: 9 pt doubles") << 144 << 9 << 18;
    QTest::addRow("180: 3 pt, half 7.5 away from zero") << 180 << 3 << 8;
    QTest::addRow("192: 8 pt, 21.33 down") << 192 << 8 << 21;
    QTest::addRow("0 pt") << 96 << 0 << 0;
}

void TestTextHeights::pointsToPixels() {
    QFETCH(int, dpi);
    QFETCH(int, points);
    QFETCH(int, pixels);
    QCOMPARE(document::PointsToPixels(points, dpi), pixels);
}

// The reverse is pixels * 72 / dpi, so 26 pixels at 96 dpi are 1872 / 96 = 19.5 and become 20.
// Rounding keeps the two from being exact inverses: 2 pixels become 2 points, and those come to
// 2.67, or 3 pixels.
void TestTextHeights::pixelsToPoints_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("points");
    QTest::addRow("72 dpi is one point per pixel") << 72 << 11 << 11;
    QTest::addRow("96: the 11 px window font is 8 pt") << 96 << 11 << 8;
    QTest::addRow("96: 16 px, 12 pt exact") << 96 << 16 << 12;
    QTest::addRow("96: 17 px, 12.75 up") << 96 << 17 << 13;
    QTest::addRow("96: 26 px, half 19.5 away from zero") << 96 << 26 << 20;
    QTest::addRow("96: 27 px, 20.25 down") << 96 << 27 << 20;
    QTest::addRow("96: 12 px, 9 pt exact") << 96 << 12 << 9;
    QTest::addRow("96: 2 px, half 1.5 away from zero") << 96 << 2 << 2;
    QTest::addRow("96: -2 px, half -1.5 away from zero") << 96 << -2 << -2;
    QTest::addRow("96: -1 px, -0.75") << 96 << -1 << -1;
    QTest::addRow("120: 11 px, 6.6 up") << 120 << 11 << 7;
    QTest::addRow("120: 17 px, 10.2 down") << 120 << 17 << 10;
    QTest::addRow("144: 11 px, half 5.5 away from zero") << 144 << 11 << 6;
    QTest::addRow("144: 13 px, half 6.5 away from zero") << 144 << 13 << 7;
    QTest::addRow("144: -13 px, half -6.5 away from zero") << 144 << -13 << -7;
    QTest::addRow("192: 4 px, half 1.5 away from zero") << 192 << 4 << 2;
    QTest::addRow("192: 11 px, 4.125 down") << 192 << 11 << 4;
}

void TestTextHeights::pixelsToPoints() {
    QFETCH(int, dpi);
    QFETCH(int, pixels);
    QFETCH(int, points);
    QCOMPARE(document::PixelsToPoints(pixels, dpi), points);
}

// A result of -1 stands for failure, both for a zero denominator and for a quotient too large for
// int. It can also be a true quotient, so a caller has to tell them apart by the inputs.
void TestTextHeights::mulDivEdges_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("result");
    constexpr int big = std::numeric_limits<int>::max();
    // The product is 10,000,000,000, too large for 32 bits although the quotient fits, so it needs
    // a wider type in between.
    QTest::addRow("product beyond 32 bits") << 100'000 << 100'000 << 100'000 << 100'000;
    QTest::addRow("result beyond int") << big << 2 << 1 << -1;
    QTest::addRow("zero denominator") << 5 << 3 << 0 << -1;
    // The sign of the quotient decides the direction: 3 / -2 = -1.5 goes to -2, and in the next
    // row -3 / -2 = 1.5 goes to 2.
    QTest::addRow("negative denominator, half") << 3 << 1 << -2 << -2;
    QTest::addRow("both negative, half") << -3 << 1 << -2 << 2;
    // 8 / 5 = 1.6 must give 2; half of an odd denominator is not a whole number, so this checks
    // that rounding still holds there.
    QTest::addRow("odd denominator rounds to nearest") << 8 << 1 << 5 << 2;
    QTest::addRow("largest int passes through") << big << 7 << 7 << big;
}

void TestTextHeights::mulDivEdges() {
    QFETCH(int, number);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, result);
    QCOMPARE(document::MulDiv(number, numerator, denominator), result);
}

void TestTextHeights::twentieths_data() {
    QTest::addColumn<int>("twentieths");
    QTest::addColumn<int>("points");
    QTest::addRow("whole") << 240 << 12;
    QTest::addRow("19/20 truncates down") << 259 << 12;
    QTest::addRow("half truncates down") << 250 << 12;
    QTest::addRow("below one point") << 19 << 0;
}

void TestTextHeights::twentieths() {
    QFETCH(int, twentieths);
    QFETCH(int, points);
    QCOMPARE(document::TwentiethsToPoints(twentieths), points);
}

// The functions take and return plain integers, so the tests run without a GUI application or a
// display.
QTEST_GUILESS_MAIN(TestTextHeights)
#include "tst_textheights.moc"
