/*
 * Checks that tag fields take just the characters Windows-1250 can store and that tag bytes
 * convert to text and back without loss. Typing is played as key events and pasting goes through
 * the clipboard, as the two behave differently: a bad character is dropped alone, a bad paste is
 * refused whole. The genre box is checked for its names.
 */
#include "platform/TagEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

// Types any characters, as an input method would deliver them: one key
// event per character, a pair of surrogates included.
void typeText(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // For a, U+1F600, b the text has 4 units; at i = 1 n is 2, and i moves on to 3 for b. The
        // bound keeps a lone high surrogate at the end from counting a unit that is not there.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

} // namespace

// The fields of a tag take only what Windows-1250 can store.
class TagEditsTest : public QObject {
    Q_OBJECT
private slots:
    void typedCharacters_data();
    void typedCharacters();
    void pasteOfUnstorableTextIsRefusedWhole();
    void comboBoxEditRefusesAsWell();
    void bytesRoundTrip();
    void genreBoxItemsAreTheNamesTwoWithABlankAndJazzHouse();
};

void TagEditsTest::typedCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("slovak letters") << QStringLiteral("Ľúbostná pieseň") << QStringLiteral("Ľúbostná pieseň");
    QTest::newRow("euro and quotes") << QStringLiteral("€ „x“") << QStringLiteral("€ „x“");
    QTest::newRow("cyrillic refused") << QStringLiteral("aЖb") << QStringLiteral("ab");
    QTest::newRow("emoji refused") << QStringLiteral("a\U0001F600b") << QStringLiteral("ab");
    QTest::newRow("japanese refused") << QStringLiteral("日本") << QString();
}

void TagEditsTest::typedCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QLineEdit edit;
    edit.setMaxLength(30);
    platform::acceptOnlyTagText(&edit);
    typeText(&edit, typed);
    QCOMPARE(edit.text(), kept);
}

void TagEditsTest::pasteOfUnstorableTextIsRefusedWhole()
{
    QLineEdit edit;
    edit.setMaxLength(30);
    platform::acceptOnlyTagText(&edit);
    edit.setText(QStringLiteral("Nova"));
    // Puts the cursor at the end with nothing selected, so the paste appends and replaces nothing.
    edit.end(false);

    QApplication::clipboard()->setText(QStringLiteral(" Москва"));
    edit.paste();
    // Even the leading blank, which could be stored, is not inserted.
    QCOMPARE(edit.text(), QStringLiteral("Nova"));

    QApplication::clipboard()->setText(QStringLiteral(" Žilina"));
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("Nova Žilina"));
}

void TagEditsTest::comboBoxEditRefusesAsWell()
{
    QComboBox box;
    // The box must be editable first: until then its lineEdit is null.
    box.setEditable(true);
    platform::acceptOnlyTagText(&box);
    typeText(box.lineEdit(), QStringLiteral("RockЖ"));
    QCOMPARE(box.currentText(), QStringLiteral("Rock"));
}

void TagEditsTest::bytesRoundTrip()
{
    // Every byte has a character and comes back as itself.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = platform::fromTagBytes(all);
    QCOMPARE(text.size(), 256);
    QVERIFY(platform::isTagText(text));
    QCOMPARE(platform::toTagBytes(text), std::optional<std::string>(all));

    // Š is 0x8A and ý is 0xFD in Windows-1250; both escapes end where they should because t and l
    // are not hex digits.
    QCOMPARE(platform::toTagBytes(QStringLiteral("Štýl")), std::optional<std::string>("\x8At\xFDl"));
    QVERIFY(!platform::toTagBytes(QStringLiteral("aЖ")).has_value());
    // A lone surrogate is not a character, so it has no byte.
    QVERIFY(!platform::toTagBytes(QString(QChar(0xD800))).has_value());
}

void TagEditsTest::genreBoxItemsAreTheNamesTwoWithABlankAndJazzHouse()
{
    QComboBox box;
    platform::setUpGenreBox(&box);
    QCOMPARE(box.count(), 146);
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    items.removeDuplicates();
    // The same count after dropping duplicates shows that the names are distinct.
    QCOMPARE(items.size(), 146);
    QVERIFY(items.contains(QStringLiteral("Instrumental Pop ")));
    QVERIFY(items.contains(QStringLiteral("Techno-Industrial ")));
    QVERIFY(!items.contains(QStringLiteral("Instrumental Pop")));
    QVERIFY(items.contains(QStringLiteral("JazzHouse")));
    QCOMPARE(items.filter(QRegularExpression(QStringLiteral(" $"))).size(), 2);
}

QTEST_MAIN(TagEditsTest)
#include "tagedits_test.moc"
