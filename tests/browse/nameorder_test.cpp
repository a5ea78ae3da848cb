// The order of the core, for front ends without the toolkit, against the
// window's order under the same locale.

#include "browse/NameOrder.h"
#include "platform/NameOrder.h"

#include <QTest>

#include <clocale>
#include <random>
#include <string>
#include <vector>

namespace {

// Names where collations part ways: accented Slovak letters and the "ch"
// that Slovak counts as one letter, case pairs, hyphens and apostrophes,
// digits, blanks and punctuation, and names that differ in those alone.
const std::vector<std::string> kNames = {
    "b.mp3", "C.mp3", "a.mp3", "A.mp3", "ab.mp3", "a-c.mp3", "ac.mp3", "a'c.mp3", "A-B.mp3", "a-b.mp3",
    "ab.MP3", "AB.mp3", "a b.mp3", "ab c.mp3", "a.b.mp3", "Žltý kvet - Ráno.mp3", "Zlty kvet.mp3",
    "zltý.mp3", "Čaj.mp3", "Caj.mp3", "cab.mp3", "chata.mp3", "hrad.mp3", "iglu.mp3", "Ľudo.mp3",
    "Lubo.mp3", "ľad.mp3", "Šíp.mp3", "sip.mp3", "Sip.mp3", "SIP.mp3", "éa.mp3", "eb.mp3", "ťava.mp3",
    "tanec.mp3", "Ďateľ.mp3", "dub.mp3", "ňuch.mp3", "noc.mp3", "ŕba.mp3", "rak.mp3", "ý.mp3", "yb.mp3",
    "10.mp3", "9.mp3", "2.mp3", "01 - Intro.mp3", "1 - Intro.mp3", "02 Song.mp3", "_x.mp3", " y.mp3",
    "(z).mp3", "[z].mp3", "Don't.mp3", "Dont.mp3", "dont.mp3", "rock'n'roll.mp3", "rock-n-roll.mp3",
    "rocknroll.mp3", "Artist - Title.mp3", "Artist_-_Title.mp3", "Artist - title.mp3",
};

// Slovak letters that the C library's Slovak tables weigh as accented forms
// of their base letter, where the toolkit's make them letters of their own
// after it: no order over the C library's tables can put them as the window
// does.
const std::vector<std::string> kSlovakOwnLetters = {"ä.mp3", "az.mp3", "ô.mp3", "oz.mp3"};

std::vector<std::string> windowOrder(const std::vector<std::string>& names, const QLocale& locale)
{
    QStringList captions;
    for (const std::string& name : names)
        captions << QString::fromStdString(name);
    std::vector<std::string> sorted;
    for (const std::size_t i : platform::NameOrder(locale).order(captions))
        sorted.push_back(names[i]);
    return sorted;
}

std::vector<std::string> coreOrder(const std::vector<std::string>& names, const std::string& locale)
{
    std::vector<std::string> sorted = names;
    browse::NameOrder(locale).sort(sorted);
    return sorted;
}

bool installed(const char* locale)
{
    locale_t probe = newlocale(LC_COLLATE_MASK, locale, locale_t{});
    if (probe)
        freelocale(probe);
    return probe != locale_t{};
}

QString joined(const std::vector<std::string>& names)
{
    QStringList list;
    for (const std::string& name : names)
        list << QString::fromStdString(name);
    return list.join(QStringLiteral(" | "));
}

} // namespace

class NameOrderTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheWindow_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C.UTF-8") << QStringLiteral("C.UTF-8");
        QTest::newRow("sk_SK.UTF-8") << QStringLiteral("sk_SK.UTF-8");
        QTest::newRow("en_US.UTF-8") << QStringLiteral("en_US.UTF-8");
    }

    void sameAsTheWindow()
    {
        QFETCH(QString, locale);
        const std::string name = locale.toStdString();
        if (!installed(name.c_str()))
            QSKIP("the locale is not installed (localedef -i LANG -f UTF-8 LANG.UTF-8 makes it)");
        // Under C the window collates as English, and the core looks for
        // the English locale to do the same.
        if (name == "C.UTF-8" && !installed("en_US.UTF-8"))
            QSKIP("en_US.UTF-8 is not installed: the core weighs letters by code point under C");
        const QLocale qtLocale = name == "C.UTF-8" ? QLocale::c() : QLocale(locale.section(QLatin1Char('.'), 0, 0));
        const auto expected = windowOrder(kNames, qtLocale);
        const auto actual = coreOrder(kNames, name);
        QCOMPARE(joined(actual), joined(expected));
    }

    void slovakOwnLettersDiffer()
    {
        if (!installed("sk_SK.UTF-8"))
            QSKIP("sk_SK.UTF-8 is not installed");
        const auto window = windowOrder(kSlovakOwnLetters, QLocale(QStringLiteral("sk_SK")));
        const auto core = coreOrder(kSlovakOwnLetters, "sk_SK.UTF-8");
        // Known and accepted: the window puts "az" before "ä" and "oz"
        // before "ô", the C library's tables the other way round. Should a
        // later C library agree, this test says so.
        QCOMPARE(joined(window), QStringLiteral("az.mp3 | ä.mp3 | oz.mp3 | ô.mp3"));
        QCOMPARE(joined(core), QStringLiteral("ä.mp3 | az.mp3 | ô.mp3 | oz.mp3"));
    }

    void manyNamesAsTwo()
    {
        // A long list is keyed on every core; each neighbour in it is in the
        // order of the pair alone, keyed on one.
        if (!installed("sk_SK.UTF-8"))
            QSKIP("sk_SK.UTF-8 is not installed");
        static const std::vector<std::string> pieces = {"a", "A", "c", "h", "ch", "Ch", "-", "'", " ", ".", "1",
            "á", "ä", "Č", "ô", "ľ", "ž", "ß", "\xFF", "Song"};
        std::mt19937 random(3);
        std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
        std::vector<std::string> names;
        for (int i = 0; i < 20000; ++i) {
            std::string name;
            for (int n = 0; n < 4; ++n)
                name += pieces[piece(random)];
            names.push_back(name + ".mp3");
        }
        const browse::NameOrder order("sk_SK.UTF-8");
        order.sort(names);
        for (std::size_t i = 1; i < names.size(); ++i)
            QVERIFY2(!order.lessThan(names[i], names[i - 1]), (names[i - 1] + " | " + names[i]).c_str());
    }

    void withoutACollationLocale()
    {
        // No locale of that name: the English one stands in where it is
        // installed, else code points lowered. Either way case decides last.
        const auto sorted = coreOrder({"b.mp3", "C.mp3", "a.mp3", "A.mp3", "a-b.mp3", "ab.mp3", "1.mp3"},
                                      "xx_NONE.UTF-8");
        QCOMPARE(joined(sorted), QStringLiteral("1.mp3 | a.mp3 | A.mp3 | a-b.mp3 | ab.mp3 | b.mp3 | C.mp3"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    NameOrderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "nameorder_test.moc"
