/*
 * Sorts scrambled file names with platform::NameOrder under three locales and compares the outcome
 * with a hand-written order. A data row carries the names already in order and the test scrambles
 * them itself, so a row needs no separate input. The pairwise lessThan is then checked on the same
 * object.
 */
#include "platform/NameOrder.h"

#include <QTest>

#include <algorithm>

// The order of names in the file and folder lists.
class NameOrderTest : public QObject {
    Q_OBJECT
private slots:
    void orderFollowsTheLocale_data();
    void orderFollowsTheLocale();
};

void NameOrderTest::orderFollowsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names"); // in the expected order
    // Shared with the C locale, which must sort as English does and not by code units, where C.mp3
    // would come before a.mp3.
    const QStringList common = {"a.mp3", "A.mp3", "ab.mp3", "a-c.mp3", "b.mp3", "C.mp3", "it's.mp3", "its.mp3",
        "It's.mp3", "zz.mp3"};
    QTest::newRow("C locale") << QLocale::c() << common;
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << common;
    // In Slovak, ch is a letter after h, so chata.mp3 follows hora.mp3.
    QTest::newRow("sk_SK") << QLocale(QLocale::Slovak, QLocale::Slovakia)
                           << QStringList({"a.mp3", "A.mp3", "ab.mp3", "a-c.mp3", "b.mp3", "C.mp3", "čaj.mp3",
                                  "d.mp3", "hora.mp3", "chata.mp3", "it's.mp3", "its.mp3", "It's.mp3", "zz.mp3"});
}

void NameOrderTest::orderFollowsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    QStringList shuffled = names;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 3, shuffled.end());

    const platform::NameOrder order(locale);
    QStringList result;
    for (const std::size_t i : order.order(shuffled))
        result << shuffled[static_cast<qsizetype>(i)];
    QCOMPARE(result, names);
    QVERIFY(order.lessThan(QStringLiteral("b.mp3"), QStringLiteral("C.mp3")));
    QVERIFY(!order.lessThan(QStringLiteral("C.mp3"), QStringLiteral("b.mp3")));
    QVERIFY(!order.lessThan(QStringLiteral("b.mp3"), QStringLiteral("b.mp3")));
}

QTEST_GUILESS_MAIN(NameOrderTest)
#include "nameorder_test.moc"
