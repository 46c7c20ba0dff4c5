// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The random source: its draw vectors, the clock seam and the milliseconds since UTC midnight.
#include "generator/RandomSource.h"

#include <QTest>
#include <algorithm>
#include <chrono>
#include <vector>

using namespace quorvash;
using namespace std::chrono;

namespace {

// An instant on the given UTC date and time of day.
system_clock::time_point Utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms) {
    // sys_days counts days in UTC, so the local time zone of the machine has no effect on the
    // result.
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} +
           milliseconds{ms};
}

} // namespace

// Qt Test runs the slots in the order declared, so processWideSourceStartsAtZero() has to stay
// first. The other tests draw from sources of their own, which keeps them independent of one
// another.
class TestRandomSource : public QObject {
    Q_OBJECT

private slots:
    void processWideSourceStartsAtZero();
    void drawVectors_data();
    void drawVectors();
    void drawSequenceFromBatchStart();
    void everyDrawAdvancesOnceWhateverN();
    void drawStaysBelowN_data();
    void drawStaysBelowN();
    void millisecondsSinceUtcMidnight_data();
    void millisecondsSinceUtcMidnight();
    void partsOfAMillisecondCountDown();
    void seedFromClockUsesTheSeam();
    void sameTimeOfDayOnDifferentDatesSeedsAlike();
    void seedFromSystemClockReadsNow();
    void cleanup();
};

// Must run before anything touches the process-wide source.
void TestRandomSource::processWideSourceStartsAtZero() {
    QCOMPARE(RandomSource().State(), 0u);
    // The same address twice means callers share one object, so a state set through one call is
    // seen through the next.
    QCOMPARE(&RandomSource(), &RandomSource());
}

// A draw first steps the state to state * 134,775,813 + 1, then scales the new state to the range:
// value = nextState * n / 2^32, rounded down. For the second row, 2,689,212,039 * 10 /
// 4,294,967,296 is 6.26, so 6. In the "wraps" row the product with 2^32 - 1 falls just short of
// nextState, hence one less.
void TestRandomSource::drawVectors_data() {
    QTest::addColumn<quint32>("state");
    QTest::addColumn<quint32>("n");
    QTest::addColumn<quint32>("nextState");
    QTest::addColumn<quint32>("value");
    QTest::addRow("from 0") << 0u << 10u << 1u << 0u;
    QTest::addRow("batch at 03:25:45.678") << 12'345'678u << 10u << 2'689'212'039u << 6u;
    // The state wraps modulo 2^32; the value is the upper half of the 64-bit product.
    QTest::addRow("wraps, widest n")
        << 0xFFFF'FFFFu << 0xFFFF'FFFFu << 4'160'191'484u << 4'160'191'483u;
    QTest::addRow("last ms of the day") << 86'399'999u << 7u << 3'106'359'292u << 5u;
    QTest::addRow("n of 1") << 12'345'678u << 1u << 2'689'212'039u << 0u;
}

void TestRandomSource::drawVectors() {
    QFETCH(quint32, state);
    QFETCH(quint32, n);
    QFETCH(quint32, nextState);
    QFETCH(quint32, value);
    TRandomSource source;
    source.SetState(state);
    // Draw() must come before State(): the expected state is the one left behind by the draw.
    QCOMPARE(source.Draw(n), value);
    QCOMPARE(source.State(), nextState);
}

void TestRandomSource::drawSequenceFromBatchStart() {
    TRandomSource source;
    source.SetState(12'345'678);
    QCOMPARE(source.Draw(10), 6u);
    // Starts from the state the first draw left, so 52 also depends on that draw having advanced
    // the state correctly.
    QCOMPARE(source.Draw(100), 52u);
}

void TestRandomSource::everyDrawAdvancesOnceWhateverN() {
    // Includes n of 1, where the value can only be 0. The step is still needed there, or all later
    // draws of a sequence would shift.
    for (const quint32 n : {1u, 2u, 5u, 100u, 0xFFFF'FFFFu}) {
        TRandomSource source;
        source.SetState(777);
        source.Draw(n);
        // The unsigned product wraps modulo 2^32, just as the state does.
        QCOMPARE(source.State(), 777u * 134'775'813u + 1u);
    }
}

void TestRandomSource::drawStaysBelowN_data() {
    QTest::addColumn<quint32>("n");
    for (const quint32 n : {1u, 2u, 3u, 4u, 5u, 10u, 100u, 86'400'000u}) {
        QTest::addRow("%u", n) << n;
    }
}

// Over many steps every value stays in 0 .. n-1 and, for small n, every value shows up.
void TestRandomSource::drawStaysBelowN() {
    QFETCH(quint32, n);
    TRandomSource source;
    source.SetState(4242);
    // Capped at 100 counters so that the widest n does not allocate one for each of its 86,400,000
    // values; larger values are only checked against n.
    std::vector<int> seen(std::min<quint32>(n, 100), 0);
    for (int i = 0; i < 20'000; ++i) {
        const quint32 v = source.Draw(n);
        QVERIFY(v < n);
        if (v < seen.size()) {
            ++seen[v];
        }
    }
    // With n of 100, 20,000 draws give about 200 hits for each value. For the widest n most of the
    // first 100 values would not turn up, so it is left out. The fixed seed makes the outcome
    // repeatable.
    if (n <= 100) {
        QVERIFY(std::all_of(seen.begin(), seen.end(), [](int c) { return c > 0; }));
    }
}

void TestRandomSource::millisecondsSinceUtcMidnight_data() {
    QTest::addColumn<qint64>("epochMs");
    QTest::addColumn<quint32>("expected");
    // Passes the instant as a plain count of milliseconds, which a table column can hold; it is
    // negative before 1970.
    const auto at = [](system_clock::time_point t) {
        return static_cast<qint64>(duration_cast<milliseconds>(t.time_since_epoch()).count());
    };
    QTest::addRow("03:25:45.678") << at(Utc(2026, 12, 22, 3, 25, 45, 678)) << 12'345'678u;
    QTest::addRow("midnight") << at(Utc(2026, 12, 22, 0, 0, 0, 0)) << 0u;
    QTest::addRow("last ms of day") << at(Utc(2026, 12, 22, 23, 59, 59, 999)) << 86'399'999u;
    QTest::addRow("epoch") << qint64{0} << 0u;
    // This is -1 ms from the epoch. A plain remainder would give -1, while the time of day is
    // 86,399,999.
    QTest::addRow("before 1970") << at(Utc(1969, 12, 31, 23, 59, 59, 999)) << 86'399'999u;
    QTest::addRow("long before 1970") << at(Utc(1901, 3, 4, 12, 0, 0, 1)) << 43'200'001u;
    QTest::addRow("leap day") << at(Utc(2024, 2, 29, 18, 30, 0, 5)) << 66'600'005u;
    // Exactly 2^32 seconds after the epoch: a 32-bit count of seconds would be back at 0 here and
    // give midnight instead of 06:28:16.
    QTest::addRow("past 2038") << at(Utc(2106, 2, 7, 6, 28, 16, 0)) << 23'296'000u;
}

void TestRandomSource::millisecondsSinceUtcMidnight() {
    QFETCH(qint64, epochMs);
    QFETCH(quint32, expected);
    const system_clock::time_point t{duration_cast<system_clock::duration>(milliseconds{epochMs})};
    QCOMPARE(MillisecondsSinceUtcMidnight(t), expected);
}

// The clock reads finer than milliseconds: the millisecond an instant lies in counts, also
// before 1970, where cutting towards zero would land one millisecond late.
void TestRandomSource::partsOfAMillisecondCountDown() {
    const system_clock::time_point epoch{};
    QCOMPARE(MillisecondsSinceUtcMidnight(epoch + microseconds{999}), 0u);
    // One microsecond before the epoch lies in millisecond -1, the last of the previous day, and
    // 1,001 microseconds before it in millisecond -2. Cutting towards zero would give 0 and
    // 86,399,999.
    QCOMPARE(MillisecondsSinceUtcMidnight(epoch - microseconds{1}), 86'399'999u);
    QCOMPARE(MillisecondsSinceUtcMidnight(epoch - microseconds{1'001}), 86'399'998u);
    const system_clock::time_point before = Utc(1969, 7, 20, 20, 17, 40, 0);
    QCOMPARE(MillisecondsSinceUtcMidnight(before + microseconds{500}), 73'060'000u);
    QCOMPARE(MillisecondsSinceUtcMidnight(before - microseconds{500}), 73'059'999u);
    QCOMPARE(MillisecondsSinceUtcMidnight(Utc(2026, 12, 22, 3, 25, 45, 678) + microseconds{999}),
             12'345'678u);
}

void TestRandomSource::seedFromClockUsesTheSeam() {
    TRandomSource source;
    source.SetState(99);
    source.SetClock([] { return MillisecondsSinceUtcMidnight(Utc(2026, 12, 22, 3, 25, 45, 678)); });
    source.SeedFromClock();
    // Seeding stores the clock's value as it is, without a draw step; the first Draw() then moves
    // it on.
    QCOMPARE(source.State(), 12'345'678u);
    QCOMPARE(source.Draw(10), 6u);
    QCOMPARE(source.State(), 2'689'212'039u);
}

void TestRandomSource::sameTimeOfDayOnDifferentDatesSeedsAlike() {
    // Uses a new source for each instant, so nothing carries over from the one before.
    const auto seeded = [](system_clock::time_point t) {
        TRandomSource source;
        source.SetClock([t] { return MillisecondsSinceUtcMidnight(t); });
        source.SeedFromClock();
        return source.State();
    };
    const quint32 a = seeded(Utc(2026, 12, 22, 17, 4, 9, 321));
    QCOMPARE(seeded(Utc(1999, 1, 1, 17, 4, 9, 321)), a);
    QCOMPARE(seeded(Utc(2040, 7, 15, 17, 4, 9, 321)), a);
    QVERIFY(seeded(Utc(2026, 12, 22, 17, 4, 9, 322)) != a);
}

// Without a seam the state is the system clock's milliseconds since UTC midnight.
void TestRandomSource::seedFromSystemClockReadsNow() {
    TRandomSource source;
    // Sets a clock and then clears it, to show that an empty one really brings back the system
    // clock and the 5 is no longer used.
    source.SetClock([] { return 5u; });
    source.SetClock({});
    // The seed must lie between two readings taken around it. At midnight the count drops back to
    // 0, which makes the range meaningless, so such a round is repeated, up to three in all.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const quint32 before = MillisecondsSinceUtcMidnight(system_clock::now());
        source.SeedFromClock();
        const quint32 after = MillisecondsSinceUtcMidnight(system_clock::now());
        if (after < before) {
            continue; // straddled midnight; try again
        }
        // Both ends are included, since all three readings can fall in the same millisecond.
        QVERIFY(source.State() >= before && source.State() <= after);
        return;
    }
    QFAIL("clock kept straddling midnight");
}

// The tests above set clocks only on their own sources. This keeps the process-wide one on the
// system clock should a test ever change it.
void TestRandomSource::cleanup() {
    RandomSource().SetClock({});
}

QTEST_GUILESS_MAIN(TestRandomSource)
#include "tst_randomsource.moc"
