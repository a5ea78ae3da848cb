/*
 * Drives the program's main form over real files and compares what it shows, and the bytes it
 * leaves on disk, with hand-built ID3v1 records. A test usually puts files into the work folder
 * with list(), reads one into the editor with show(), changes fields with typeInto() and then
 * calls the handler of a button. init() builds a new fixture and window before a test runs, so the
 * widgets, message boxes and opened URLs that a test inspects are its own. Message boxes are
 * collected in the fixture's boxes, and file URLs sent to the desktop in opened, so no test waits
 * for a person.
 */
#include "FormsFixture.h"
#include "RecordBuilder.h"

#include "browse/TagViewer.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QClipboard>

#include "platform/TagEdits.h"

#include <csignal>
#include <sys/resource.h>

namespace {

// 2000 bytes that hold no "TAG", so alone they make a file without a tag. With a record behind
// them, the record starts at offset 2000, and a field at kAudio.size() plus its offset in the
// record.
const std::string kAudio(2000, '\xAA');
const QString kIoCaption = QStringLiteral("Korvex v1.1 - IO Error.... DOH !!");

// Padded with blanks, as the program pads what it writes. Fields that a test leaves alone
// therefore come back byte for byte after a write.
std::string novaRecord(unsigned char genre = 17)
{
    return RecordBuilder()
        .title("Blue Sky", ' ')
        .artist("Nova", ' ')
        .album("First", ' ')
        .year("2001", ' ')
        .comment("demo", ' ')
        .genre(genre)
        .bytes();
}

// Asks isHidden() because most tests never show the main window: isVisible() is false for a child
// of an unshown window, whatever the form did with the box.
bool shows(const QGroupBox* box) { return !box->isHidden(); }

} // namespace

// Tab 1: the viewer, the editor and the single rename, over real files.
class Tab1Test : public QObject {
    Q_OBJECT
public slots:
    // Stands in for the desktop: QDesktopServices hands file URLs here.
    void openedByDesktop(const QUrl& url) { opened << url; }

private slots:
    // Qt Test calls init() and cleanup() around each test function, and again for each data row,
    // so rows can't influence one another.
    void init();
    void cleanup();

    // Qt Test runs a slot named like a test plus "_data" first, then the test itself once for each
    // row added there. The two names must stay in step.
    void fileWithTagFillsTheEditor_data();
    void fileWithTagFillsTheEditor();
    void sizeTextFollowsTheRegionalSeparator();
    void clickWithoutSelectionChangesNothing();
    void fileWithoutTagOffersToCreateOne_data();
    void fileWithoutTagOffersToCreateOne();
    void writeReplacesExactlyTheLastRecord();
    void writeKeepsATrackNumber();
    void genreTextsToNumbers_data();
    void genreTextsToNumbers();
    void keysAndChangesEnableTheWrite();
    void fieldsTakeSlovakLetters();
    void listKeysAndDoubleClick();
    void nameThatIsNotUtf8();
    void failedReadReturnsToNoFile();
    void failedUpdateAndAppendOpens();
    void failedWriteLeavesFileAndFlag();
    void editorNeverWritesAnotherFile();
    void rename_data();
    void rename();

private:
    void list(const std::vector<std::pair<std::string, std::string>>& files);
    void show(int row);
    void typeInto(QWidget* field, const QString& text);

    std::unique_ptr<FormsFixture> f;
    // Borrowed from the fixture and set anew in init(); not to be used once cleanup() has reset f.
    TMainForm* m = nullptr;
    // URLs in the order they were opened. Tests compare the whole list, so a file opened twice
    // would fail them too.
    QList<QUrl> opened;
};

// The fixture has to exist before m can be taken from it. The URL handler is set last, when the
// list it fills is empty.
void Tab1Test::init()
{
    f = std::make_unique<FormsFixture>();
    m = &f->main();
    opened.clear();
    // The slot is found by its name at run time. Renaming openedByDesktop without changing this
    // text still compiles, but the URLs would no longer arrive.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openedByDesktop");
}

void Tab1Test::cleanup()
{
    // The handler is registered for the whole process, so it is taken back before the next init()
    // sets it again.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    f.reset();
}

// Takes pairs of file name and content. The files are written before the folder is chosen, so that
// they are there when the form lists it; tests then address them by row, a.mp3 being row 0 and
// b.mp3 row 1.
void Tab1Test::list(const std::vector<std::pair<std::string, std::string>>& files)
{
    for (const auto& [name, bytes] : files)
        writeBytes(f->path(name), bytes);
    f->chooseFolder(f->work());
}

// Selects the row and calls the click handler directly, so the window need not be on screen. What
// real mouse and key events do is tested in listKeysAndDoubleClick().
void Tab1Test::show(int row)
{
    f->selectRow(row);
    m->ListViewClick();
}

// Replaces the field's content by key events, as a user would. This matters because setText()
// would bypass both the filtering of characters and the enabling of the write button that tests
// look for.
void Tab1Test::typeInto(QWidget* field, const QString& text)
{
    // Selecting the old text first makes the first typed character replace it.
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* box = qobject_cast<QComboBox*>(field))
        box->lineEdit()->selectAll();
    // With no character to type, nothing would replace the selection, so Delete removes it. An
    // empty text thus still counts as a key pressed in the field.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    // Sends each character as the text of an unknown key, because letters such as Ľ have no plain
    // ASCII key to click.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void Tab1Test::fileWithTagFillsTheEditor_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("genre");

    QTest::newRow("padded with NULs, genre 17")
        << QByteArray::fromStdString(RecordBuilder().title("Song").artist("Nova").year("1999").genre(17).bytes())
        << "Song" << "Nova" << "1999" << "" << "Rock";
    // The length 3 is given because a string made from the bare literal would end at the NUL,
    // after "A". The NUL inside is shown as a blank, and the blanks around "Nova" are dropped.
    QTest::newRow("NUL inside, blanks around, genre 0")
        << QByteArray::fromStdString(RecordBuilder().title(std::string("A\0B", 3)).artist("  Nova ", ' ').genre(0).bytes())
        << "A B" << "Nova" << "" << "" << "Blues";
    // In ID3v1.1 a zero at offset 125 makes offset 126 a track number. The comment is padded with
    // NULs here, so 125 is zero and the 7 stays out of the text.
    QTest::newRow("track number byte trimmed, genre 255")
        << QByteArray::fromStdString(RecordBuilder().comment("ok").byte(126, 7).genre(255).bytes())
        << "" << "" << "" << "ok" << "";
    QTest::newRow("ID3v1.1 track 65 is no letter A")
        << QByteArray::fromStdString(RecordBuilder().comment("ok").byte(126, 'A').genre(17).bytes())
        << "" << "" << "" << "ok" << "Rock";
    // With blank padding offset 125 is not zero, so offset 126 still belongs to the comment: 2
    // letters, 27 blanks and the A fill its 30 bytes.
    QTest::newRow("letter A after a blank is the comment's")
        << QByteArray::fromStdString(RecordBuilder().comment("ok", ' ').byte(126, 'A').genre(17).bytes())
        << "" << "" << "" << "ok" + QString(27, ' ') + "A" << "Rock";
    // The b is written as \x62 because it is itself a hex digit, and "\x75b" would be read as one
    // escape. Genre 200 has no name and shows as an empty text.
    QTest::newRow("Windows-1250 letters, genre 200")
        << QByteArray::fromStdString(RecordBuilder().title("\xBC\x75\x62ostn\xE1").genre(200).bytes())
        << "Ľubostná" << "" << "" << "" << "";
    QTest::newRow("genre 144")
        << QByteArray::fromStdString(RecordBuilder().genre(144).bytes()) << "" << "" << "" << "" << "Trash Metal";
}

void Tab1Test::fileWithTagFillsTheEditor()
{
    QFETCH(QByteArray, record);
    list({{"a.mp3", kAudio + record.toStdString()}});
    // Both are set to the opposite of what is expected below, so the checks pass only if reading
    // the file really sets them.
    m->TagExists = false;
    m->WriteTagBtn->setEnabled(true);
    show(0);

    QVERIFY(shows(m->TagEditGroupBox));
    QVERIFY(!shows(m->NoTagGroupBox));
    QVERIFY(!shows(m->NoMp3SelectedGroupBox));
    QTEST(m->TitleEdit->text(), "title");
    QTEST(m->ArtistEdit->text(), "artist");
    QTEST(m->YearEdit->text(), "year");
    QTEST(m->CommentEdit->text(), "comment");
    QTEST(m->GenreComboBox->currentText(), "genre");
    QVERIFY(!m->WriteTagBtn->isEnabled());
    QVERIFY(m->TagExists);
    QCOMPARE(m->CurrentFileName, f->path("a.mp3"));
    QCOMPARE(f->boxes.size(), 0u);
}

void Tab1Test::sizeTextFollowsTheRegionalSeparator()
{
    // Run under a comma locale and under a point locale (see CMakeLists.txt).
    const QString separator = QLocale::system().decimalPoint();
    // The table below has texts for these two separators and no others.
    if (separator != QLatin1String(",") && separator != QLatin1String("."))
        QSKIP("the system's separator is neither a comma nor a point");
    const bool comma = separator == QLatin1String(",");

    // A file size in bytes and the number expected in the status panel under each separator. The
    // comma texts have at most two digits after the comma.
    struct Case {
        std::int64_t size;
        const char* comma;
        const char* point;
    };
    // Sizes are divided by 1048576. For 1500000 bytes that is 1.430511474609375, shown as "1,43"
    // with a comma and rounded to 15 significant digits, 1.43051147460938, with a point.
    const std::int64_t mb = 1 << 20;
    const Case cases[] = {
        {128, "0,00", "0.0001220703125"},
        {mb, "1", "1"},
        {mb * 3 / 2, "1,5", "1.5"},
        {1500000, "1,43", "1.43051147460938"},
        {5 * mb + 1, "5,00", "5.00000095367432"},
        {100 * mb + 1, "100", "100"},
        {10, "0,00", "0.0000095367431640625"}, // shorter than a record: its real size
    };
    int row = 0;
    for (const Case& c : cases) {
        // Numbering from 10 gives names of equal length, f10.mp3 to f16.mp3, so their name order
        // is the order of the cases. The second loop relies on this when it selects by row.
        const std::string name = "f" + std::to_string(10 + row++) + ".mp3";
        // Writes at most one record; the 10-byte case gets just the first 10 bytes of it. Larger
        // files are then extended to their size by truncate(), which fills with zeros.
        writeBytes(f->path(name), RecordBuilder().bytes().substr(0, std::min<std::int64_t>(c.size, 128)));
        if (c.size > 128) // sparse: costs no disk
            QCOMPARE(::truncate(f->path(name).c_str(), c.size), 0);
    }
    f->chooseFolder(f->work());
    row = 0;
    for (const Case& c : cases) {
        show(row++);
        QCOMPARE(m->StatusPanel(1), QStringLiteral("File Size : %1 MBytes. (%2 bytes)")
                                        .arg(QLatin1String(comma ? c.comma : c.point))
                                        .arg(c.size));
    }
}

void Tab1Test::clickWithoutSelectionChangesNothing()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    // Marks the name and the panel with values the program would not produce, so any handling of a
    // click without a selected row would show.
    m->CurrentFileName = "before";
    m->SetStatusPanel(1, QStringLiteral("kept"));
    m->ListViewClick();
    m->ListViewDblClick();
    QCOMPARE(m->CurrentFileName, std::string("before"));
    QCOMPARE(m->StatusPanel(1), QStringLiteral("kept"));
    QVERIFY(shows(m->NoMp3SelectedGroupBox));
    QVERIFY(opened.isEmpty());
}

void Tab1Test::fileWithoutTagOffersToCreateOne_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no marker") << QByteArray::fromStdString(kAudio + std::string(128, 'x'));
    // The marker is compared with case, so "tag" is not a tag and these 128 bytes stay in the file
    // when a new record is appended.
    QTest::newRow("lower-case marker") << QByteArray::fromStdString(kAudio + RecordBuilder().marker("tag").bytes());
    // Begins with the marker but has only 9 bytes, too few for a record of 128.
    QTest::newRow("shorter than a record") << QByteArray("TAG short");
    QTest::newRow("empty") << QByteArray();
}

void Tab1Test::fileWithoutTagOffersToCreateOne()
{
    QFETCH(QByteArray, bytes);
    const std::string before = bytes.toStdString();
    list({{"a.mp3", before}});
    show(0);
    QVERIFY(shows(m->NoTagGroupBox));
    QVERIFY(!shows(m->TagEditGroupBox));
    QVERIFY(m->StatusPanel(1).endsWith(QStringLiteral("(%1 bytes)").arg(before.size())));

    // Leaves text in a field, to prove that creating a tag empties the editor and doesn't take
    // over what an earlier file left there.
    m->ArtistEdit->setText(QStringLiteral("left from before"));
    m->CreateTagBtnClick();
    QVERIFY(shows(m->TagEditGroupBox));
    QVERIFY(!shows(m->NoTagGroupBox));
    QVERIFY(m->ArtistEdit->text().isEmpty());
    QVERIFY(m->GenreComboBox->currentText().isEmpty());
    // Creating a tag only opens an empty editor. The file stays as it was and TagExists stays
    // false until a write succeeds, which is why that first write appends.
    QVERIFY(!m->TagExists);
    QVERIFY(!m->WriteTagBtn->isEnabled());
    QCOMPARE(readBytes(f->path("a.mp3")), before);

    typeInto(m->TitleEdit, QStringLiteral("Nova"));
    QVERIFY(m->WriteTagBtn->isEnabled());
    m->WriteTagBtnClick();
    QVERIFY(m->TagExists);
    // Untouched fields are written as blanks, not NULs, and an empty genre text as 255.
    QCOMPARE(readBytes(f->path("a.mp3")), before + RecordBuilder().title("Nova", ' ').artist("", ' ').album("", ' ')
                                                      .year("", ' ').comment("", ' ').genre(255).bytes());

    // The second write replaces the first tag: the file grew once.
    typeInto(m->TitleEdit, QStringLiteral("Luna"));
    m->WriteTagBtnClick();
    const std::string after = readBytes(f->path("a.mp3"));
    // TagExists is true after the first write, so the second one overwrites the last 128 bytes.
    // Without that flag a second record would follow the first, and the file would grow by 256.
    QCOMPARE(after.size(), before.size() + 128);
    QCOMPARE(after.substr(before.size(), 7), std::string("TAGLuna"));
    QCOMPARE(f->boxes.size(), 0u);
}

void Tab1Test::writeReplacesExactlyTheLastRecord()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    show(0);
    typeInto(m->ArtistEdit, QStringLiteral("  Luna "));
    m->WriteTagBtnClick();
    // Blanks typed around a text are written as typed.
    QCOMPARE(readBytes(f->path("a.mp3")),
             kAudio + RecordBuilder().title("Blue Sky", ' ').artist("  Luna ", ' ').album("First", ' ')
                          .year("2001", ' ').comment("demo", ' ').genre(17).bytes());
    QVERIFY(m->WriteTagBtn->isEnabled()); // the same tag can be written again
    QCOMPARE(f->boxes.size(), 0u);
}

void Tab1Test::writeKeepsATrackNumber()
{
    // Padded with NULs, so offset 125 is zero and the 5 at offset 126 is a track number.
    const RecordBuilder tracked = RecordBuilder().title("Song").comment("Hi").byte(126, 5).genre(17);
    list({{"a.mp3", kAudio + tracked.bytes()}});
    show(0);
    QCOMPARE(m->CommentEdit->text(), QStringLiteral("Hi"));
    typeInto(m->CommentEdit, QStringLiteral("Live"));
    m->WriteTagBtnClick();
    // The other fields change to blank padding, but offsets 125 and 126 keep the zero and the 5.
    // Blanks up to the end of the comment would erase the track number, so "Live" is padded to 28
    // bytes only.
    QCOMPARE(readBytes(f->path("a.mp3")),
             kAudio + RecordBuilder().title("Song", ' ').artist("", ' ').album("", ' ').year("", ' ')
                          .comment("Live", ' ').byte(125, 0).byte(126, 5).genre(17).bytes());
}

void Tab1Test::genreTextsToNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("chosen"); // from the list, else typed
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("enter"); // Enter pressed after typing
    // Some list items end in a blank. The text is looked up without the blanks around it, yet the
    // item must stay as it is in the box.
    QTest::newRow("item with trailing blank") << "Instrumental Pop " << true << 46 << false;
    QTest::newRow("other item with trailing blank") << "Techno-Industrial " << true << 51 << false;
    // In the list, but without a number of its own, so it is written as 255, like an unknown text.
    QTest::newRow("JazzHouse") << "JazzHouse" << true << 255 << false;
    QTest::newRow("last genre") << "Trash Metal" << true << 144 << false;
    QTest::newRow("typed with blanks") << " Rock " << false << 17 << false;
    QTest::newRow("typed, longer names begin alike") << "Rock " << false << 17 << false;
    // Enter must not complete the text to a longer item that begins alike: the box still has to
    // say "Acid", and 34 is written.
    QTest::newRow("typed prefix of other items") << "Acid" << false << 34 << true;
    // Names are compared with case, so "rock" is unknown: 255 is written, and the file's former 17
    // is not kept. The box must not turn the text into "Rock" either.
    QTest::newRow("typed in lower case") << "rock" << false << 255 << false;
    QTest::newRow("typed in lower case, Enter") << "rock" << false << 255 << true;
    QTest::newRow("empty") << "" << false << 255 << false;
}

void Tab1Test::genreTextsToNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, chosen);
    list({{"a.mp3", kAudio + novaRecord()}});
    show(0);

    QCOMPARE(m->GenreComboBox->count(), 146);
    if (chosen) {
        const int index = m->GenreComboBox->findText(text);
        QVERIFY(index >= 0);
        m->GenreComboBox->setCurrentIndex(index);
    } else {
        typeInto(m->GenreComboBox, text);
        QFETCH(bool, enter);
        if (enter)
            QTest::keyClick(m->GenreComboBox, Qt::Key_Return);
    }
    m->WriteTagBtnClick();
    // The write leaves the text in the box as chosen or typed, including blanks and case.
    QCOMPARE(m->GenreComboBox->currentText(), text);
    QFETCH(int, number);
    // The genre is the last byte of the record and so of the file. The cast to unsigned char keeps
    // 255 from becoming -1 where char is signed.
    QCOMPARE(int(static_cast<unsigned char>(readBytes(f->path("a.mp3")).back())), number);
}

void Tab1Test::keysAndChangesEnableTheWrite()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    QWidget* const fields[] = {m->TitleEdit, m->ArtistEdit, m->AlbumEdit, m->GenreComboBox, m->CommentEdit, m->YearEdit};
    for (QWidget* field : fields) {
        // Reading the file again disables the button, so each field has to enable it by its own
        // key.
        show(0);
        QVERIFY(!m->WriteTagBtn->isEnabled());
        // Any key, also one that changes nothing.
        QTest::keyClick(field, Qt::Key_Left);
        QVERIFY2(m->WriteTagBtn->isEnabled(), qPrintable(field->objectName()));
    }

    // Filling by the program, and a paste with the mouse alone, are no edit.
    show(0);
    m->GenreComboBox->setEditText(QStringLiteral("Pop"));
    QApplication::clipboard()->setText(QStringLiteral("x"));
    m->TitleEdit->paste();
    QVERIFY(!m->WriteTagBtn->isEnabled());

    // Opening the genre list is a change.
    m->GenreComboBox->showPopup();
    m->GenreComboBox->hidePopup();
    QVERIFY(m->WriteTagBtn->isEnabled());

    // Items are sorted, the typed text never joins them.
    QCOMPARE(m->GenreComboBox->itemText(0), QStringLiteral("Acapella"));
    QVERIFY(m->GenreComboBox->findText(QStringLiteral("JazzHouse")) >= 0);
    typeInto(m->GenreComboBox, QStringLiteral("Mine"));
    QTest::keyClick(m->GenreComboBox, Qt::Key_Return);
    // An editable combo box adds the typed text to its items on Enter unless its insert policy
    // forbids it. The unchanged count shows that it does.
    QCOMPARE(m->GenreComboBox->count(), 146);
}

void Tab1Test::fieldsTakeSlovakLetters()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    show(0);
    typeInto(m->TitleEdit, QStringLiteral("Ľúbostná Ж"));
    QCOMPARE(m->TitleEdit->text(), QStringLiteral("Ľúbostná ")); // Cyrillic has no Windows-1250 byte
    typeInto(m->YearEdit, QStringLiteral("199912"));
    // The field takes four characters, the size of the year in the record; the typed "12" is
    // dropped.
    QCOMPARE(m->YearEdit->text(), QStringLiteral("1999"));
    m->WriteTagBtnClick();
    const std::string bytes = readBytes(f->path("a.mp3"));
    // The title starts at offset 3, after the marker. Its 8 letters take one byte each in
    // Windows-1250, followed by the typed blank and one blank of padding, 10 bytes in all.
    QCOMPARE(bytes.substr(kAudio.size() + 3, 10), std::string("\xBC\xFA\x62ostn\xE1  "));
    // The year starts at 93: 3 bytes of marker and three fields of 30 bytes.
    QCOMPARE(bytes.substr(kAudio.size() + 93, 4), std::string("1999"));
}

void Tab1Test::listKeysAndDoubleClick()
{
    list({{"a.mp3", kAudio + RecordBuilder().title("First").bytes()},
          {"b.mp3", kAudio + RecordBuilder().title("Second").bytes()}});
    m->show();
    // The test sends real key and mouse events, so the window must be on screen before the list
    // can take the focus and has item positions to click on.
    QVERIFY(QTest::qWaitForWindowExposed(m));
    m->ListView->setFocus();

    // A key that moves the selection reads the old file going down and the
    // new one coming up.
    f->selectRow(0);
    QTest::keyPress(m->ListView, Qt::Key_Down);
    QCOMPARE(m->TitleEdit->text(), QStringLiteral("First"));
    QTest::keyRelease(m->ListView, Qt::Key_Down);
    QCOMPARE(m->TitleEdit->text(), QStringLiteral("Second"));

    // Enter plays going down and reads coming up.
    m->TitleEdit->clear();
    QTest::keyPress(m->ListView, Qt::Key_Return);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(f->path("b.mp3")))});
    // The title was cleared before the key press. Still empty here, it shows that pressing Enter
    // did not read the file; the release below does.
    QVERIFY(m->TitleEdit->text().isEmpty());
    QTest::keyRelease(m->ListView, Qt::Key_Return);
    QCOMPARE(m->TitleEdit->text(), QStringLiteral("Second"));

    // The mouse: a click reads, a double click plays.
    opened.clear();
    // visualItemRect() answers in coordinates of the viewport, so the mouse events go to the
    // viewport and not to the list itself.
    const QPoint first = m->ListView->visualItemRect(m->ListView->item(0)).center();
    QTest::mouseClick(m->ListView->viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(m->TitleEdit->text(), QStringLiteral("First"));
    QTest::mouseDClick(m->ListView->viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(f->path("a.mp3")))});
}

void Tab1Test::nameThatIsNotUtf8()
{
    // \xE8 followed by an "a" is no valid UTF-8, so a name converted to QString and back as UTF-8
    // would no longer match the file. The URL has to carry the raw byte as %E8.
    const std::string name = "\xE8\x61sa.mp3"; // Windows-1250 bytes in a name
    list({{name, kAudio + novaRecord()}});
    show(0);
    QCOMPARE(m->TitleEdit->text(), QStringLiteral("Blue Sky"));
    m->ListViewDblClick();
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].toEncoded().endsWith("/%E8asa.mp3"));

    m->RenameFileBtnClick();
    // The rename finds the file by its raw name and keeps its bytes: the fields were not changed,
    // and the record was blank-padded already.
    QCOMPARE(readBytes(f->path("Nova - Blue Sky.mp3")), kAudio + novaRecord());
    QVERIFY(!std::filesystem::exists(f->path(name)));
}

void Tab1Test::failedReadReturnsToNoFile()
{
    list({{"a.mp3", kAudio + novaRecord()}, {"b.mp3", kAudio + novaRecord()}});
    show(0);
    const QString sizeOfA = m->StatusPanel(1);
    m->ProgressBar1->setValue(40);
    typeInto(m->TitleEdit, QStringLiteral("Edited"));

    // Removed after the folder was listed, so row 1 still offers a file that can no longer be
    // opened.
    std::filesystem::remove(f->path("b.mp3"));
    show(1);
    QCOMPARE(f->boxes.size(), 1u);
    QCOMPARE(f->boxes[0].caption, kIoCaption);
    QCOMPARE(f->boxes[0].text, QStringLiteral("Could not open %1 for write access.\n\n(File attributes set to read-only ?)"
                                              "\n\nPlease ensure that file access is permitted, and refresh the directory")
                                   .arg(QString::fromStdString(f->path("b.mp3"))));
    // A failed read leaves the progress bar and the size text of a.mp3 alone. CurrentFileName,
    // however, already names b.mp3.
    QCOMPARE(m->ProgressBar1->value(), 40);
    QCOMPARE(m->StatusPanel(1), sizeOfA);
    QCOMPARE(m->CurrentFileName, f->path("b.mp3"));
    QVERIFY(!m->WriteTagBtn->isEnabled());
    // The fields of a.mp3 are gone from view, and cannot be written anywhere.
    QVERIFY(shows(m->NoMp3SelectedGroupBox));
    QVERIFY(!shows(m->TagEditGroupBox));
    // With the editor hidden both handlers must do nothing. Otherwise "Edited" could end up in
    // a.mp3, or b.mp3 could be created anew.
    m->WriteTagBtnClick();
    m->RenameFileBtnClick();
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio + novaRecord());
    QVERIFY(!std::filesystem::exists(f->path("b.mp3")));
}

void Tab1Test::failedUpdateAndAppendOpens()
{
    list({{"a.mp3", kAudio + novaRecord()}, {"c.mp3", kAudio}});
    // Checks the one message box after a failed write and then empties the list, so that the next
    // call counts from zero again. Unlike a failed read, a failed write sets the progress bar back
    // to 0, which is why callers set it to 40 first.
    const auto expectBox = [this](const std::string& path) {
        QCOMPARE(f->boxes.size(), 1u);
        QCOMPARE(f->boxes[0].caption, kIoCaption);
        QVERIFY(f->boxes[0].text.startsWith(QStringLiteral("Could not open %1 for write access.")
                                                .arg(QString::fromStdString(path))));
        QCOMPARE(m->ProgressBar1->value(), 0);
        f->boxes.clear();
    };

    // Update: the file went away after it was shown; nothing is created.
    show(0);
    std::filesystem::remove(f->path("a.mp3"));
    m->ProgressBar1->setValue(40);
    m->WriteTagBtnClick();
    expectBox(f->path("a.mp3"));
    QVERIFY(!std::filesystem::exists(f->path("a.mp3")));
    // The flag survives the failure, so a later write would again replace a record and not append
    // one.
    QVERIFY(m->TagExists);

    // Append: a folder took the file's place after Create tag.
    show(1);
    m->CreateTagBtnClick();
    std::filesystem::remove(f->path("c.mp3"));
    // A directory can't be opened for writing as a file, which makes the append fail even for a
    // user with full rights.
    std::filesystem::create_directory(f->path("c.mp3"));
    m->ProgressBar1->setValue(40);
    m->WriteTagBtnClick();
    expectBox(f->path("c.mp3"));
    QVERIFY(!m->TagExists);

    // The next write tries to append again.
    std::filesystem::remove(f->path("c.mp3"));
    writeBytes(f->path("c.mp3"), kAudio);
    m->WriteTagBtnClick();
    QCOMPARE(readBytes(f->path("c.mp3")).size(), kAudio.size() + 128);
    QVERIFY(m->TagExists);
}

void Tab1Test::failedWriteLeavesFileAndFlag()
{
    list({{"a.mp3", kAudio}});
    show(0);
    m->CreateTagBtnClick();
    typeInto(m->TitleEdit, QStringLiteral("Nova"));

    // A size limit that lets half the record through, as a disk filling up would.
    rlimit old{};
    // The old limit is saved first, since it holds for the whole process and has to be put back.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write call fails with an error that the program can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Allows 2064 bytes: the 2000 of audio and 64 of the 128 of the record. Only the soft limit is
    // lowered, because an unprivileged process could not raise the hard one again.
    limited.rlim_cur = kAudio.size() + 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    m->WriteTagBtnClick();
    // Restored before the next check: a failing QCOMPARE returns from the test at once, and the
    // limit would stay for the tests after it.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(f->boxes.size(), 1u);
    QCOMPARE(f->boxes[0].caption, kIoCaption);
    QVERIFY(f->boxes[0].text.startsWith(
        QStringLiteral("Could not write the tag of %1.").arg(QString::fromStdString(f->path("a.mp3")))));
    // The 64 bytes that got through are gone again, so the file has its old length and TagExists
    // is still false.
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio);
    QVERIFY(!m->TagExists);

    // The same write, now without the limit, appends one whole record, so the failure left nothing
    // behind that blocks a retry.
    m->WriteTagBtnClick();
    QCOMPARE(readBytes(f->path("a.mp3")).size(), kAudio.size() + 128);
}

void Tab1Test::editorNeverWritesAnotherFile()
{
    // Genre 3 makes b.mp3 differ from a.mp3, so a record written to the wrong file could not go
    // unnoticed.
    list({{"a.mp3", kAudio + novaRecord()}, {"b.mp3", kAudio + novaRecord(3)}});
    show(0);
    typeInto(m->TitleEdit, QStringLiteral("For a"));

    // Another part of the program named another file meanwhile: the fields
    // still go to the file they came from.
    m->CurrentFileName = f->path("b.mp3");
    m->WriteTagBtnClick();
    QCOMPARE(readBytes(f->path("a.mp3")).substr(kAudio.size() + 3, 5), std::string("For a"));
    QCOMPARE(readBytes(f->path("b.mp3")), kAudio + novaRecord(3));

    // After a batch run tab 1 shows "Vyberte MP3 súbor."; nothing is written.
    writeBytes(f->path("a.mp3"), kAudio + novaRecord());
    // The boxes are switched by hand to the state described. The fields still hold "For a" while
    // a.mp3 has its first record back, so a write by either handler would show in the bytes.
    m->NoMp3SelectedGroupBox->setVisible(true);
    m->TagEditGroupBox->setVisible(false);
    m->NoTagGroupBox->setVisible(false);
    m->WriteTagBtnClick();
    m->CreateTagBtnClick();
    QVERIFY(shows(m->NoMp3SelectedGroupBox));
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio + novaRecord());
    QCOMPARE(readBytes(f->path("b.mp3")), kAudio + novaRecord(3));
}

void Tab1Test::rename_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("other"); // a file that is there already
    QTest::addColumn<QString>("after");

    QTest::newRow("renamed") << "a.mp3" << "Nova" << "Blue Sky" << "" << "Nova - Blue Sky.mp3";
    // Only the blanks around artist and title are dropped from the name; the two inside "Blue
    // Sky" stay.
    QTest::newRow("blanks around dropped") << "a.mp3" << " Nova " << "Blue  Sky " << "" << "Nova - Blue  Sky.mp3";
    QTest::newRow("upper-case extension") << "SONG.MP3" << "Nova" << "Blue Sky" << "" << "Nova - Blue Sky.mp3";
    // With both fields empty just the separator " - " and the extension remain.
    QTest::newRow("both empty") << "a.mp3" << "" << "" << "" << " - .mp3";
    QTest::newRow("Windows-1250 letters") << "a.mp3" << "Ľubo" << "Pieseň" << "" << "Ľubo - Pieseň.mp3";
    // An existing file is not overwritten: a.mp3 keeps its name, and the other file its content.
    QTest::newRow("target exists") << "a.mp3" << "Nova" << "Blue Sky" << "Nova - Blue Sky.mp3" << "a.mp3";
    QTest::newRow("already so named") << "Nova - Blue Sky.mp3" << "Nova" << "Blue Sky" << "" << "Nova - Blue Sky.mp3";
    // A slash, a backslash or a colon in a field prevents the rename, so the file keeps its name.
    // The tag still takes the text as it is.
    QTest::newRow("slash") << "a.mp3" << "AC/DC" << "Blue Sky" << "" << "a.mp3";
    QTest::newRow("backslash") << "a.mp3" << "AC\\DC" << "Blue Sky" << "" << "a.mp3";
    QTest::newRow("colon") << "a.mp3" << "Nova" << "C:" << "" << "a.mp3";
}

void Tab1Test::rename()
{
    QFETCH(QString, name);
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QString, other);
    QFETCH(QString, after);
    std::vector<std::pair<std::string, std::string>> files{{name.toStdString(), kAudio + novaRecord()}};
    if (!other.isEmpty())
        files.push_back({other.toStdString(), "other"});
    list(files);
    show(0);
    // Set by the program and not typed, since the rename has to write the fields even if no key
    // was pressed in them.
    m->ArtistEdit->setText(artist);
    m->TitleEdit->setText(title);
    m->RenameFileBtnClick();

    // The tag is written first, whatever became of the name.
    const std::string record = RecordBuilder()
                                   .title(platform::toTagBytes(title).value(), ' ')
                                   .artist(platform::toTagBytes(artist).value(), ' ')
                                   .album("First", ' ')
                                   .year("2001", ' ')
                                   .comment("demo", ' ')
                                   .genre(17)
                                   .bytes();
    // Looks under the name expected afterwards, so one check covers both renamed and refused rows.
    // Blanks dropped from the name are still in the tag: " Nova " is written with its leading
    // blank.
    QCOMPARE(readBytes(f->path(after.toStdString())), kAudio + record);
    if (after != name)
        QVERIFY(!std::filesystem::exists(f->path(name.toStdString())));
    if (!other.isEmpty())
        QCOMPARE(readBytes(f->path(other.toStdString())), std::string("other"));
    QCOMPARE(f->boxes.size(), 0u);
    // After a rename, done or refused, the form is back to no file selected.
    QVERIFY(shows(m->NoMp3SelectedGroupBox));
    QVERIFY(!shows(m->TagEditGroupBox));
    QStringList listed;
    for (int row = 0; row < m->ListCount(); ++row)
        listed << m->ListCaption(row);
    QVERIFY2(listed.contains(after), qPrintable(listed.join(QLatin1Char('|'))));
    // Together with the check above this shows that the list was refreshed: the new name is in it,
    // and the old one did not stay beside it.
    QCOMPARE(listed.size(), files.size());
}

// The class with Q_OBJECT is defined in a .cpp, so the code that moc generates for it is included
// below, where the class is already known.
ONDREL_QTEST_MAIN(Tab1Test)
#include "tab1_test.moc"
