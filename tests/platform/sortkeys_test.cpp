// The list's sort keys, made from file-name bytes on every core and compared
// as bytes, against the toolkit's collator with the rules of the list: the
// key of a name without hyphens and apostrophes first, then the collator on
// the whole names, then code units.

#include "platform/Controls.h"
#include "platform/NameOrder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// The order as the toolkit's collator gives it, one key object a name.
std::vector<std::size_t> collatorOrder(const QStringList& names, const QLocale& locale)
{
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    std::vector<QCollatorSortKey> keys;
    for (QString name : names) {
        name.remove(QLatin1Char('-'));
        name.remove(QLatin1Char('\''));
        keys.push_back(collator.sortKey(name));
    }
    std::vector<std::size_t> positions(keys.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        const QString& nameA = names[static_cast<qsizetype>(a)];
        const QString& nameB = names[static_cast<qsizetype>(b)];
        if (const int c = keys[a].compare(keys[b]))
            return c < 0;
        if (const int c = collator.compare(nameA, nameB))
            return c < 0;
        return nameA.compare(nameB) < 0;
    });
    return positions;
}

// The captions in an order, one a line, so that a failure shows where the
// orders part.
QString listed(const QStringList& captions, const std::vector<std::size_t>& positions)
{
    QStringList lines;
    for (const std::size_t i : positions)
        lines << captions[static_cast<qsizetype>(i)];
    return lines.join(QLatin1Char('\n'));
}

// Names where collations part ways, as file-name bytes: case pairs, hyphens
// and apostrophes and names that differ in them alone, accented and Slovak
// letters with "ch" and "ô", the same letter composed and decomposed, with
// its marks in and out of their canonical order,
// digits, blanks and punctuation, letters beyond the first plane, and bytes
// that are no UTF-8 or that decode unlike plain characters.
const std::vector<std::string> kTrickyNames = {
    "b.mp3", "C.mp3", "a.mp3", "A.mp3", "ab.mp3", "a-c.mp3", "ac.mp3", "a'c.mp3", "A-B.mp3", "a-b.mp3", "ab.MP3",
    "AB.mp3", "a b.mp3", "ab c.mp3", "a.b.mp3", "-ab.mp3", "'ab.mp3", "ab-.mp3", "--.mp3", "'.mp3", "-.mp3",
    "Žltý kvet - Ráno.mp3", "Zlty kvet.mp3", "zltý.mp3", "Čaj.mp3", "Caj.mp3", "cab.mp3", "chata.mp3",
    "Chata.mp3", "CHATA.mp3", "c-hata.mp3", "hrad.mp3", "iglu.mp3", "Ľudo.mp3", "Lubo.mp3", "ľad.mp3", "ä.mp3",
    "az.mp3", "ô.mp3", "oz.mp3", "Šíp.mp3", "sip.mp3", "Sip.mp3", "SIP.mp3", "éa.mp3", "e\xCC\x81" "a.mp3",
    "E\xCC\x81" "a.mp3", "e\xCC\x81\xCC\xA3" "b.mp3", "e\xCC\xA3\xCC\x81" "b.mp3",
    "\xE1\xBA\xB9\xCC\x81" "b.mp3", "\xC3\xA9\xCC\xA3" "b.mp3", "eb.mp3", "ťava.mp3", "Ďateľ.mp3", "ß.mp3",
    "ss.mp3", "æ.mp3", "ae.mp3", "ﬁ.mp3",
    "fi.mp3", "10.mp3", "9.mp3", "2.mp3", "01 - Intro.mp3", "1 - Intro.mp3", "02 Song.mp3", "_x.mp3", " y.mp3",
    "(z).mp3", "[z].mp3", "Don't.mp3", "Dont.mp3", "dont.mp3", "rock'n'roll.mp3", "rock-n-roll.mp3",
    "rocknroll.mp3", "Artist - Title.mp3", "Artist_-_Title.mp3", "Artist - title.mp3", "Ελλάδα.mp3",
    "Москва.mp3", "東京.mp3", "\xF0\x9F\x8E\xB5 song.mp3", "\xF0\x9D\x90\x80.mp3", "\xEF\xBB\xBF" "bom.mp3",
    "bom.mp3", "\xEF\xBF\xBE.mp3", "\xEF\xB7\x90.mp3", "bad \xFF.mp3", "bad \xC3.mp3", "bad \xC3(.mp3",
    "bad \xE2\x82.mp3", "bad \xED\xA0\x80.mp3", "bad \xC0\xAF.mp3", "bad \xF4\x90\x80\x80.mp3", "bad.mp3",
    "\x80.mp3", "a\tb.mp3", "a\x01" "b.mp3",
};

// Names made of pieces that often coincide, so that keys tie as often as
// they differ.
std::vector<std::string> randomNames(std::size_t count, unsigned seed)
{
    static const std::vector<std::string> pieces = {"a", "A", "b", "c", "C", "h", "ch", "Ch", "-", "'", " ", ".",
        "_", "0", "1", "9", "á", "Á", "ä", "č", "Č", "ô", "ľ", "ž", "e\xCC\x81", "é", "ß", "\xF0\x9F\x8E\xB5", "\xFF",
        "\xC3", "mp3", "Song", "song"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 6);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name;
        for (int n = length(random); n > 0; --n)
            name += pieces[piece(random)];
        names.push_back(name + ".mp3");
    }
    return names;
}

} // namespace

class SortKeysTest : public QObject {
    Q_OBJECT
private slots:
    void sameOrderAsTheCollator_data();
    void sameOrderAsTheCollator();
    void keysAreThoseOfTheShownText();
    void segmentsHoldEveryKey();
};

void SortKeysTest::sameOrderAsTheCollator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<std::size_t>("randomCount");
    const std::vector<std::pair<const char*, QLocale>> locales = {{"C", QLocale::c()},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"sk_SK", QLocale(QLocale::Slovak, QLocale::Slovakia)}};
    for (const auto& [name, locale] : locales) {
        QTest::addRow("%s, table", name) << locale << std::size_t{0};
        // Enough names for every core to make keys of a part of them.
        QTest::addRow("%s, random", name) << locale << std::size_t{20000};
    }
}

void SortKeysTest::sameOrderAsTheCollator()
{
    QFETCH(QLocale, locale);
    QFETCH(std::size_t, randomCount);
    const std::vector<std::string> names = randomCount > 0 ? randomNames(randomCount, 1) : kTrickyNames;
    QStringList captions;
    for (const std::string& name : names)
        captions << platform::fromFileName(name);
    const std::vector<std::size_t> expected = collatorOrder(captions, locale);

    const platform::NameOrder order(locale);
    const platform::SortKeys keys = order.keys(names.size(), [&](std::size_t i) { return std::string_view(names[i]); });
    QCOMPARE(keys.size(), names.size());
    const std::vector<std::uint32_t> fromBytes =
        order.order(keys, [&](std::size_t i) { return captions[static_cast<qsizetype>(i)]; });
    QCOMPARE(listed(captions, {fromBytes.begin(), fromBytes.end()}), listed(captions, expected));
    // The same of the shown texts, for the lists that hold texts.
    QCOMPARE(listed(captions, order.order(captions)), listed(captions, expected));
    // And name by name, as an edited caption is placed.
    for (std::size_t r = 1; r < expected.size(); ++r) {
        const QString& before = captions[static_cast<qsizetype>(expected[r - 1])];
        const QString& after = captions[static_cast<qsizetype>(expected[r])];
        if (before != after)
            QVERIFY2(order.lessThan(order.key(before), before, order.key(after), after),
                     qPrintable(before + " < " + after));
    }
}

void SortKeysTest::keysAreThoseOfTheShownText()
{
    // A name made from its bytes has the key of the text the list shows for
    // it, whether the bytes are UTF-8 or not.
    const platform::NameOrder order(QLocale(QLocale::Slovak, QLocale::Slovakia));
    const platform::SortKeys keys =
        order.keys(kTrickyNames.size(), [&](std::size_t i) { return std::string_view(kTrickyNames[i]); });
    for (std::size_t i = 0; i < kTrickyNames.size(); ++i) {
        const QString caption = platform::fromFileName(kTrickyNames[i]);
        QVERIFY2(keys[i] == order.key(caption), qPrintable(caption));
    }
}

void SortKeysTest::segmentsHoldEveryKey()
{
    // Keys pushed one by one across several segments read back as pushed.
    platform::SortKeys keys;
    std::vector<std::string> pushed;
    for (int i = 0; i < 10000; ++i) {
        pushed.push_back(std::string(static_cast<std::size_t>(i % 7), static_cast<char>('a' + i % 26)));
        keys.push_back(pushed.back());
    }
    QCOMPARE(keys.size(), pushed.size());
    for (std::size_t i = 0; i < pushed.size(); ++i)
        QCOMPARE(std::string(keys[i]), pushed[i]);
}

QTEST_GUILESS_MAIN(SortKeysTest)
#include "sortkeys_test.moc"
