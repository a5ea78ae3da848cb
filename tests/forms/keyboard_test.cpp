/*
 * Works the window and the folder dialog by key events and checks where focus goes and what gets
 * pressed. One test gathers the underlined letters of menus, buttons, labels, group boxes and tabs
 * and lets no two share one. The others show and activate the main window first, because the key
 * helpers send to whatever widget has focus and need one to exist. Those tests run once for each
 * data row, with a fresh fixture each time.
 */
#include "FormsFixture.h"
#include "RecordBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <map>

namespace {

// The letter a text underlines, lowered; none for a text without one.
QChar mnemonicOf(const QString& text)
{
    // Stops one short of the end, so an ampersand in last place underlines nothing and text[i + 1]
    // stays in range.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        // A doubled ampersand is a literal one, and both halves are stepped over. Otherwise "&&B"
        // would give "b" from its second half; "A && &B" rightly gives "b" from the third
        // ampersand.
        ++i;
    }
    // The null QChar stands for no letter; the uniqueness test drops that entry.
    return {};
}

// A key as a person presses it: down where the focus is, up where the focus
// is once it went down.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyPress(QApplication::focusWidget(), key, modifiers);
    QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
}

// Each character travels as the event's text with an unknown key code, so no character needs a key
// of its own. Focus is asked for again each time.
void typeText(const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace

// The window with the keyboard alone: every control reached, every button
// pressed, and no letter that two controls claim.
class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void mnemonicsAreUniqueInEachWindow();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void folderDialogTakesReturnOnOk_data();
    void folderDialogTakesReturnOnOk();
    void massTagRowsTabFromTickToField_data();
    void massTagRowsTabFromTickToField();

private:
    // QApplication::focusWidget() is null unless a window of the application is active, so this
    // comes before any focus or key step. A QVERIFY that fails here returns from this helper only.
    static void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

void KeyboardTest::mnemonicsAreUniqueInEachWindow()
{
    FormsFixture f;
    // Within the main window: the menu bar's menus and every control, on
    // all four tabs, the editor's boxes too (only one shows at a time, but
    // each is the window's while it does).
    std::map<QChar, QStringList> owners;
    for (QAction* menu : f.find<QMenuBar>("MainMenu1").actions())
        owners[mnemonicOf(menu->text())] << menu->text();
    // findChildren goes through all levels and includes hidden widgets, so controls on tabs that
    // are not current count too. QAbstractButton covers check boxes as well as push buttons.
    for (const QAbstractButton* button : f.main().findChildren<QAbstractButton*>())
        owners[mnemonicOf(button->text())] << button->objectName();
    for (const QLabel* label : f.main().findChildren<QLabel*>())
        owners[mnemonicOf(label->text())] << label->objectName();
    for (const QGroupBox* box : f.main().findChildren<QGroupBox*>())
        owners[mnemonicOf(box->title())] << box->objectName();
    // Tab titles belong to the tab widget and are not labels or buttons, so they are read by
    // index.
    const QTabWidget& tabs = f.find<QTabWidget>("PageControl1");
    for (int i = 0; i < tabs.count(); ++i)
        owners[mnemonicOf(tabs.tabText(i))] << tabs.tabText(i);
    // Everything without an underlined letter has gathered under the null character, and would
    // otherwise be reported as one big clash.
    owners.erase(QChar());
    // With no letters at all the loop below would pass without checking anything.
    QVERIFY(!owners.empty());
    for (const auto& [letter, names] : owners)
        QVERIFY2(names.size() == 1, qPrintable(QStringLiteral("Alt+%1: %2").arg(letter, names.join(QLatin1String(", ")))));
}

void KeyboardTest::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("refresh, Return") << QByteArray("RefreshDirectoryBtn") << int(Qt::Key_Return);
    // Qt has separate codes for the main Return key and the keypad's Enter, so each gets a row.
    QTest::newRow("refresh, keypad Enter") << QByteArray("RefreshDirectoryBtn") << int(Qt::Key_Enter);
    QTest::newRow("rename, Return") << QByteArray("RenameFileBtn") << int(Qt::Key_Return);
    QTest::newRow("tab 4 preview, Return") << QByteArray("RenamePreviewBtn") << int(Qt::Key_Return);
}

void KeyboardTest::returnPressesTheFocusedButton()
{
    QFETCH(QByteArray, button);
    QFETCH(int, key);
    FormsFixture f;
    writeBytes(f.path("a.mp3"), std::string(300, 'x') + RecordBuilder().title("Sky").artist("Nova").bytes());
    f.chooseFolder(f.work());
    f.clickRow(0);
    showActive(f.main());
    auto* pressed = f.main().findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(pressed);
    // isVisible() is true only when every ancestor shows too, so the window must be up already.
    // Tabs are turned from the first until the button appears, and that tab stays current.
    for (int i = 0; i < 4 && !pressed->isVisible(); ++i)
        f.find<QTabWidget>("PageControl1").setCurrentIndex(i);
    QVERIFY(pressed->isVisible());
    // The spy has to exist before the key goes down, as it counts only later signals.
    QSignalSpy clicks(pressed, &QAbstractButton::clicked);
    pressed->setFocus();
    // Enter carries the keypad modifier, as it does from a real keypad.
    pressKey(Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // Exactly one click for press and release together; a button that reacted to both would give
    // 2.
    QCOMPARE(clicks.size(), 1);
    // Other keys stay the button's own: Shift+Return presses nothing.
    QTest::keyClick(pressed, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(clicks.size(), 1);
}

void KeyboardTest::folderDialogTakesReturnOnOk_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void KeyboardTest::folderDialogTakesReturnOnOk()
{
    QFETCH(int, key);
    FormsFixture f;
    const std::string inner = f.makeFolder("inner");
    writeBytes(inner + "/a.mp3", "x");
    showActive(f.main());
    QDialog& dialog = f.folderDialog();
    // Neither of the dialog's own results, 0 or 1, so -1 would mean that exec() never returned
    // one.
    int result = -1;
    // exec() blocks until the dialog closes, so the steps that close it are handed over as a
    // second function to run meanwhile.
    FormsFixture::whileModal([&] { result = dialog.exec(); }, [&] {
        f.folderList().setDirectory(inner);
        auto& ok = FormsFixture::control<QPushButton>(dialog, "OKBtn");
        ok.setFocus();
        QTest::keyPress(&ok, Qt::Key(key));
        // A Qt button clicks on Space when the key comes up, so that row needs the release. If the
        // press has already closed the dialog, no release is sent.
        if (dialog.isVisible())
            QTest::keyRelease(&ok, Qt::Key(key));
        // Closes a dialog the key left open. exec() then returns 0 and the comparison below fails,
        // where the test would otherwise hang.
        if (dialog.isVisible())
            dialog.done(0);
    });
    QCOMPARE(result, 1);
    QCOMPARE(f.lastDir().toString(), QString::fromStdString(inner));
}

void KeyboardTest::massTagRowsTabFromTickToField_data()
{
    QTest::addColumn<QByteArray>("tick");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("nextTick");
    QTest::newRow("title") << QByteArray("MassTitleCheckBox") << QByteArray("MassTitleEdit") << QByteArray("MassArtistCheckBox");
    QTest::newRow("artist") << QByteArray("MassArtistCheckBox") << QByteArray("MassArtistEdit") << QByteArray("MassAlbumCheckBox");
    QTest::newRow("album") << QByteArray("MassAlbumCheckBox") << QByteArray("MassAlbumEdit") << QByteArray("MassGenreCheckBox");
    QTest::newRow("genre") << QByteArray("MassGenreCheckBox") << QByteArray("MassGenreComboBox") << QByteArray("MassCommentCheckBox");
    QTest::newRow("comment") << QByteArray("MassCommentCheckBox") << QByteArray("MassCommentEdit") << QByteArray("MassYearCheckBox");
    // The last row names no next tick, so the final Tab is sent but its target is not checked.
    QTest::newRow("year") << QByteArray("MassYearCheckBox") << QByteArray("MassYearEdit") << QByteArray();
}

void KeyboardTest::massTagRowsTabFromTickToField()
{
    QFETCH(QByteArray, tick);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, nextTick);
    FormsFixture f;
    showActive(f.main());
    f.find<QTabWidget>("PageControl1").setCurrentIndex(1);
    auto& box = f.find<QCheckBox>(tick.constData());
    box.setFocus();
    // Space ticks the row, Tab goes to its field, where the value is typed.
    pressKey(Qt::Key_Space);
    QVERIFY(box.isChecked());
    pressKey(Qt::Key_Tab);
    QWidget& edit = f.find(field.constData());
    // Focus may sit on the field itself or on a widget inside it, such as the line edit of an
    // editable combo box.
    QVERIFY2(QApplication::focusWidget() == &edit || edit.isAncestorOf(QApplication::focusWidget()),
             qPrintable(QApplication::focusWidget()->objectName()));
    typeText(QStringLiteral("1999"));
    // A field that is no line edit is taken to be a combo box, so a new data row must name one of
    // the two. Only the genre row uses the combo branch.
    const QString typed = qobject_cast<QLineEdit*>(&edit) ? static_cast<QLineEdit&>(edit).text()
                                                          : static_cast<QComboBox&>(edit).currentText();
    QCOMPARE(typed, QStringLiteral("1999"));
    // An unticked row's field is passed over: the next Tab reaches the next
    // row's tick.
    pressKey(Qt::Key_Tab);
    if (!nextTick.isEmpty())
        QCOMPARE(QApplication::focusWidget(), &f.find(nextTick.constData()));
}

ONDREL_QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
