#include "FormsFixture.h"
#include "RecordBuilder.h"

#include <QComboBox>
#include <QToolTip>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <QClipboard>
#include <QMainWindow>
#include <QMessageBox>

#include "platform/MessageBox.h"
#include "platform/Controls.h"
#include "platform/TagEdits.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

const std::string kAudio(2000, '\xAA');
const QString kIoCaption = QStringLiteral("Korvex v1.1 - IO Error.... DOH !!");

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

// The text a field shows for novaRecord().
QString novaFieldOf(const QByteArray& field)
{
    static const QHash<QByteArray, QString> texts = {
        {"TitleEdit", "Blue Sky"}, {"ArtistEdit", "Nova"},      {"AlbumEdit", "First"},
        {"YearEdit", "2001"},      {"CommentEdit", "demo"},     {"GenreComboBox", "Rock"},
    };
    return texts.value(field);
}

// A change of a field's text that no key of the field's own brings.
enum class Change { Compose, Paste, Delete, Cut };

} // namespace

Q_DECLARE_METATYPE(Change)

// Tab 1: the viewer, the editor and the single rename, over real files,
// used through the controls as a person would.
class EditorPageTest : public QObject {
    Q_OBJECT
public slots:
    // Stands in for the desktop: QDesktopServices hands file URLs here.
    void openedByDesktop(const QUrl& url) { opened << url; }

private slots:
    void init();
    void cleanup();

    void fileWithTagFillsTheEditor_data();
    void fileWithTagFillsTheEditor();
    void sizeTextFollowsTheRegionalSeparator();
    void keysWithoutSelectionChangeNothing();
    void fileWithoutTagOffersToCreateOne_data();
    void fileWithoutTagOffersToCreateOne();
    void writeReplacesExactlyTheLastRecord();
    void writeKeepsATrackNumber();
    void genreTextsToNumbers_data();
    void genreTextsToNumbers();
    void unknownGenreIsRefusedAtTheField();
    void genreBoxItemFollowsTheShownFile_data();
    void genreBoxItemFollowsTheShownFile();
    void keysAndChangesEnableTheWrite();
    void changesWithoutKeysEnableTheWrite_data();
    void changesWithoutKeysEnableTheWrite();
    void fieldsTakeSlovakLetters();
    void listKeysAndDoubleClick();
    void enterEndingACaptionEditPlaysNothing();
    void handlerFailureShowsItsBox();
    void nameThatIsNotUtf8();
    void failedReadReturnsToNoFile();
    void failedUpdateAndAppendOpens();
    void failedWriteLeavesFileAndFlag();
    void editorNeverWritesAnotherFile();
    void rename_data();
    void rename();
    void keyThatClosesABoxStaysWithIt_data();
    void keyThatClosesABoxStaysWithIt();
    void createdTagTakesTheFocusAndItsWriteTheSize_data();
    void createdTagTakesTheFocusAndItsWriteTheSize();
    void leavingChangesAsks_data();
    void leavingChangesAsks();
    void editingANameRenamesTheFile_data();
    void editingANameRenamesTheFile();
    void doubleClickWithNoPlayerSaysSo();

private:
    void list(const std::vector<std::pair<std::string, std::string>>& files);
    // A key in a field, which makes the tag writable without changing it.
    void touch(const char* field);
    bool shows(const char* box) const { return !f->find<QGroupBox>(box).isHidden(); }
    QLineEdit& edit(const char* name) const { return f->find<QLineEdit>(name); }
    QComboBox& genre() const { return f->find<QComboBox>("GenreComboBox"); }
    QPushButton& writeButton() const { return f->find<QPushButton>("WriteTagBtn"); }

    void showWindow();
    // A key as a person presses it: down where the focus is, up where the
    // focus is once it went down.
    static void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

    // Answers the question about unsaved changes, once it opens, with the
    // button of that name; counts the questions asked.
    void answerSaveQuestion(const char* button);

    std::unique_ptr<FormsFixture> f;
    QList<QUrl> opened;
    int questions = 0;
};

void EditorPageTest::answerSaveQuestion(const char* button)
{
    QTimer::singleShot(0, this, [this, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->objectName(), QStringLiteral("SaveChangesBox"));
        ++questions;
        FormsFixture::control<QPushButton>(*box, button).click();
    });
}

void EditorPageTest::init()
{
    f = std::make_unique<FormsFixture>();
    opened.clear();
    questions = 0;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openedByDesktop");
}

void EditorPageTest::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    f.reset();
}

void EditorPageTest::list(const std::vector<std::pair<std::string, std::string>>& files)
{
    for (const auto& [name, bytes] : files)
        writeBytes(f->path(name), bytes);
    f->chooseFolder(f->work());
}

void EditorPageTest::touch(const char* field)
{
    QTest::keyClick(&f->find(field), Qt::Key_End);
}

void EditorPageTest::fileWithTagFillsTheEditor_data()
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
    // A text ends at its first NUL: what another tool left behind it is not shown.
    QTest::newRow("NUL inside, blanks around, genre 0")
        << QByteArray::fromStdString(RecordBuilder().title(std::string("A\0B", 3)).artist("  Nova ", ' ').genre(0).bytes())
        << "A" << "Nova" << "" << "" << "Blues";
    QTest::newRow("track number byte trimmed, genre 255")
        << QByteArray::fromStdString(RecordBuilder().comment("ok").byte(126, 7).genre(255).bytes())
        << "" << "" << "" << "ok" << "";
    QTest::newRow("ID3v1.1 track 65 is no letter A")
        << QByteArray::fromStdString(RecordBuilder().comment("ok").byte(126, 'A').genre(17).bytes())
        << "" << "" << "" << "ok" << "Rock";
    QTest::newRow("letter A after a blank is the comment's")
        << QByteArray::fromStdString(RecordBuilder().comment("ok", ' ').byte(126, 'A').genre(17).bytes())
        << "" << "" << "" << "ok" + QString(27, ' ') + "A" << "Rock";
    QTest::newRow("Windows-1250 letters, genre 200")
        << QByteArray::fromStdString(RecordBuilder().title("\xBC\x75\x62ostn\xE1").genre(200).bytes())
        << "Ľubostná" << "" << "" << "" << "";
    QTest::newRow("genre 144")
        << QByteArray::fromStdString(RecordBuilder().genre(144).bytes()) << "" << "" << "" << "" << "Trash Metal";
}

void EditorPageTest::fileWithTagFillsTheEditor()
{
    QFETCH(QByteArray, record);
    list({{"a.mp3", kAudio + record.toStdString()}, {"b.mp3", kAudio}});
    // Shown before: a file without a tag, its tag created and edited, so
    // that the next write would append and the write button is enabled.
    f->clickRow(1);
    f->click("CreateTagBtn");
    touch("TitleEdit");
    QVERIFY(writeButton().isEnabled());

    f->clickRow(0);
    QVERIFY(shows("TagEditGroupBox"));
    QVERIFY(!shows("NoTagGroupBox"));
    QVERIFY(!shows("NoMp3SelectedGroupBox"));
    QTEST(edit("TitleEdit").text(), "title");
    QTEST(edit("ArtistEdit").text(), "artist");
    QTEST(edit("YearEdit").text(), "year");
    QTEST(edit("CommentEdit").text(), "comment");
    QTEST(genre().currentText(), "genre");
    QVERIFY(!writeButton().isEnabled());
    QCOMPARE(f->boxes.size(), 0u);

    // The file shown is the one written, and its tag is replaced, not
    // followed by a second one.
    touch("TitleEdit");
    f->click("WriteTagBtn");
    const std::string written = readBytes(f->path("a.mp3"));
    QCOMPARE(written.size(), kAudio.size() + 128);
    QCOMPARE(written.substr(kAudio.size(), 3), std::string("TAG"));
    QCOMPARE(readBytes(f->path("b.mp3")), kAudio);
    QCOMPARE(f->boxes.size(), 0u);
}

void EditorPageTest::sizeTextFollowsTheRegionalSeparator()
{
    // Run under a comma locale and under a point locale (see CMakeLists.txt).
    const QString separator = QLocale::system().decimalPoint();
    if (separator != QLatin1String(",") && separator != QLatin1String("."))
        QSKIP("the system's separator is neither a comma nor a point");
    const bool comma = separator == QLatin1String(",");

    struct Case {
        std::int64_t size;
        const char* comma;
        const char* point;
    };
    const std::int64_t mb = 1 << 20;
    const Case cases[] = {
        {128, "0,00", "0.00"},
        {mb, "1", "1"},
        {mb * 3 / 2, "1,5", "1.5"},
        {1500000, "1,43", "1.43"},
        {5 * mb + 1, "5,00", "5.00"},
        {100 * mb + 1, "100", "100"},
        {10, "0,00", "0.00"}, // shorter than a record: its real size
    };
    int row = 0;
    for (const Case& c : cases) {
        const std::string name = "f" + std::to_string(10 + row++) + ".mp3";
        writeBytes(f->path(name), RecordBuilder().bytes().substr(0, std::min<std::int64_t>(c.size, 128)));
        if (c.size > 128) // sparse: costs no disk
            QCOMPARE(::truncate(f->path(name).c_str(), c.size), 0);
    }
    f->chooseFolder(f->work());
    row = 0;
    for (const Case& c : cases) {
        f->clickRow(row++);
        QCOMPARE(f->status(1), QStringLiteral("File Size : %1 MBytes. (%2 bytes)")
                                   .arg(QLatin1String(comma ? c.comma : c.point))
                                   .arg(c.size));
    }
}

void EditorPageTest::keysWithoutSelectionChangeNothing()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    QCOMPARE(f->status(1), QStringLiteral("File Size : "));
    QVERIFY(f->selectedRows().isEmpty());

    // Every key reads the selected file and Enter plays it, and so do a
    // click and a double click: with none selected, nothing is read, shown
    // or played.
    QListView& files = f->list();
    QTest::keyClick(&files, Qt::Key_Shift);
    QTest::keyClick(&files, Qt::Key_Return);
    QTest::keyClick(&files, Qt::Key_Enter);
    const QPoint belowTheRows = f->rowRect(0).bottomLeft() + QPoint(4, 20);
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, belowTheRows);
    QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, belowTheRows);
    QVERIFY(f->selectedRows().isEmpty());
    QCOMPARE(f->status(1), QStringLiteral("File Size : "));
    QVERIFY(shows("NoMp3SelectedGroupBox"));
    QVERIFY(opened.isEmpty());
    QVERIFY(f->boxes.empty());
}

void EditorPageTest::fileWithoutTagOffersToCreateOne_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no marker") << QByteArray::fromStdString(kAudio + std::string(128, 'x'));
    QTest::newRow("lower-case marker") << QByteArray::fromStdString(kAudio + RecordBuilder().marker("tag").bytes());
    QTest::newRow("shorter than a record") << QByteArray("TAG short");
    QTest::newRow("empty") << QByteArray();
}

void EditorPageTest::fileWithoutTagOffersToCreateOne()
{
    QFETCH(QByteArray, bytes);
    const std::string before = bytes.toStdString();
    list({{"a.mp3", before}, {"b.mp3", kAudio + novaRecord()}});
    // The fields still hold the tag of the file shown before.
    f->clickRow(1);
    f->clickRow(0);
    QVERIFY(shows("NoTagGroupBox"));
    QVERIFY(!shows("TagEditGroupBox"));
    QVERIFY(f->status(1).endsWith(QStringLiteral("(%1 bytes)").arg(before.size())));
    QCOMPARE(edit("ArtistEdit").text(), QStringLiteral("Nova"));

    f->click("CreateTagBtn");
    QVERIFY(shows("TagEditGroupBox"));
    QVERIFY(!shows("NoTagGroupBox"));
    QVERIFY(edit("ArtistEdit").text().isEmpty());
    QVERIFY(genre().currentText().isEmpty());
    QVERIFY(!writeButton().isEnabled());
    QCOMPARE(readBytes(f->path("a.mp3")), before);

    // The first write appends the tag.
    FormsFixture::typeInto(edit("TitleEdit"), QStringLiteral("Nova"));
    QVERIFY(writeButton().isEnabled());
    f->click("WriteTagBtn");
    QCOMPARE(readBytes(f->path("a.mp3")), before + RecordBuilder().title("Nova", ' ').artist("", ' ').album("", ' ')
                                                      .year("", ' ').comment("", ' ').genre(255).bytes());

    // The second write replaces the first tag: the file grew once.
    FormsFixture::typeInto(edit("TitleEdit"), QStringLiteral("Luna"));
    f->click("WriteTagBtn");
    const std::string after = readBytes(f->path("a.mp3"));
    QCOMPARE(after.size(), before.size() + 128);
    QCOMPARE(after.substr(before.size(), 7), std::string("TAGLuna"));
    QCOMPARE(f->boxes.size(), 0u);
}

void EditorPageTest::writeReplacesExactlyTheLastRecord()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    f->clickRow(0);
    FormsFixture::typeInto(edit("ArtistEdit"), QStringLiteral("  Luna "));
    f->click("WriteTagBtn");
    // Blanks typed around a text are written as typed.
    QCOMPARE(readBytes(f->path("a.mp3")),
             kAudio + RecordBuilder().title("Blue Sky", ' ').artist("  Luna ", ' ').album("First", ' ')
                          .year("2001", ' ').comment("demo", ' ').genre(17).bytes());
    QVERIFY(writeButton().isEnabled()); // the same tag can be written again
    QCOMPARE(f->boxes.size(), 0u);
}

void EditorPageTest::writeKeepsATrackNumber()
{
    const RecordBuilder tracked = RecordBuilder().title("Song").comment("Hi").byte(126, 5).genre(17);
    list({{"a.mp3", kAudio + tracked.bytes()}});
    f->clickRow(0);
    QCOMPARE(edit("CommentEdit").text(), QStringLiteral("Hi"));
    FormsFixture::typeInto(edit("CommentEdit"), QStringLiteral("Live"));
    f->click("WriteTagBtn");
    QCOMPARE(readBytes(f->path("a.mp3")),
             kAudio + RecordBuilder().title("Song", ' ').artist("", ' ').album("", ' ').year("", ' ')
                          .comment("Live", ' ').byte(125, 0).byte(126, 5).genre(17).bytes());
}

void EditorPageTest::genreTextsToNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("chosen"); // from the list, else typed
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("enter"); // Enter pressed after typing
    QTest::addColumn<QString>("shown"); // the field after the write
    QTest::newRow("item with trailing blank") << "Instrumental Pop " << true << 46 << false << "Instrumental Pop ";
    QTest::newRow("other item with trailing blank")
        << "Techno-Industrial " << true << 51 << false << "Techno-Industrial ";
    QTest::newRow("JazzHouse") << "JazzHouse" << true << 255 << false << "JazzHouse";
    QTest::newRow("last genre") << "Trash Metal" << true << 144 << false << "Trash Metal";
    QTest::newRow("typed with blanks") << " Rock " << false << 17 << false << "Rock";
    QTest::newRow("typed, longer names begin alike") << "Rock " << false << 17 << false << "Rock";
    QTest::newRow("typed prefix of other items") << "Acid" << false << 34 << true << "Acid";
    // Written as the list's genre, never as none, and shown as the list has it.
    QTest::newRow("typed in lower case") << "rock" << false << 17 << false << "Rock";
    QTest::newRow("typed in lower case, Enter") << "rock" << false << 17 << true << "Rock";
    QTest::newRow("typed in another case, with blanks") << "  pop " << false << 13 << false << "Pop";
    QTest::newRow("empty") << "" << false << 255 << false << "";
}

void EditorPageTest::genreTextsToNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, chosen);
    list({{"a.mp3", kAudio + novaRecord()}});
    f->clickRow(0);

    QComboBox& box = genre();
    QCOMPARE(box.count(), 146);
    if (chosen) {
        const int index = box.findText(text);
        QVERIFY(index >= 0);
        FormsFixture::chooseItem(box, index);
        QVERIFY(!box.view()->isVisible());
    } else {
        FormsFixture::typeInto(box, text);
        QFETCH(bool, enter);
        if (enter)
            QTest::keyClick(&box, Qt::Key_Return);
    }
    f->click("WriteTagBtn");
    QTEST(box.currentText(), "shown");
    QFETCH(int, number);
    QCOMPARE(int(static_cast<unsigned char>(readBytes(f->path("a.mp3")).back())), number);
}

// A genre the list lacks is not written as none: the file keeps its genre
// and its other fields, and the field says why.
void EditorPageTest::unknownGenreIsRefusedAtTheField()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    f->clickRow(0);
    const std::string before = readBytes(f->path("a.mp3"));
    FormsFixture::typeInto(edit("ArtistEdit"), QStringLiteral("Luna"));
    FormsFixture::typeInto(genre(), QStringLiteral("Šanson"));
    const QString said = QStringLiteral("Štýl „Šanson“ nie je v zozname ID3v1: tag sa nezapísal.");
    f->click("WriteTagBtn");
    QCOMPARE(readBytes(f->path("a.mp3")), before);
    QCOMPARE(QToolTip::text(), said);
    QCOMPARE(genre().currentText(), QStringLiteral("Šanson"));
    QVERIFY(writeButton().isEnabled());
    QCOMPARE(genre().lineEdit()->selectedText(), QStringLiteral("Šanson"));
    // The rename writes the tag first: it is refused alike, at the field,
    // and the file keeps its name.
    genre().lineEdit()->deselect();
    f->click("RenameFileBtn");
    QCOMPARE(readBytes(f->path("a.mp3")), before);
    QCOMPARE(genre().lineEdit()->selectedText(), QStringLiteral("Šanson"));
    QCOMPARE(QToolTip::text(), said);
    QCOMPARE(f->boxes.size(), 0u);
}

void EditorPageTest::genreBoxItemFollowsTheShownFile_data()
{
    QTest::addColumn<int>("number"); // the genre byte of the file shown second
    QTest::addColumn<QString>("item"); // the box's item then; empty for none
    QTest::newRow("Pop") << 13 << "Pop";
    QTest::newRow("item with trailing blank") << 46 << "Instrumental Pop ";
    QTest::newRow("no genre") << 255 << "";
    QTest::newRow("byte without a name") << 200 << "";
}

void EditorPageTest::genreBoxItemFollowsTheShownFile()
{
    QFETCH(int, number);
    QFETCH(QString, item);
    list({{"a.mp3", kAudio + novaRecord(17)}, {"b.mp3", kAudio + novaRecord(static_cast<unsigned char>(number))}});
    QMainWindow& window = f->main();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QComboBox& box = genre();
    // Clicking into the box and out again is no edit, and changes nothing.
    const auto clickInAndOut = [&] {
        const QString before = box.currentText();
        QTest::mouseClick(box.lineEdit(), Qt::LeftButton);
        QVERIFY(box.hasFocus());
        QTest::mouseClick(&edit("TitleEdit"), Qt::LeftButton);
        QVERIFY(edit("TitleEdit").hasFocus());
        QVERIFY(!writeButton().isEnabled());
        QCOMPARE(box.currentText(), before);
    };
    f->clickRow(0);
    QCOMPARE(box.currentText(), QStringLiteral("Rock"));
    QCOMPARE(box.itemText(box.currentIndex()), QStringLiteral("Rock"));
    clickInAndOut();
    if (QTest::currentTestFailed())
        return;

    // The item of the file shown before does not stay behind the new text.
    f->clickRow(1);
    QCOMPARE(box.currentIndex(), item.isEmpty() ? -1 : box.findText(item));
    QCOMPARE(box.currentText(), item.trimmed());
    clickInAndOut();
    if (QTest::currentTestFailed())
        return;

    // Opening the list marks the file's own genre, or none, and Enter takes
    // the genre marked.
    box.showPopup();
    const QModelIndexList marked = box.view()->selectionModel()->selectedIndexes();
    QCOMPARE(marked.size(), item.isEmpty() ? 0 : 1);
    if (item.isEmpty()) {
        box.hidePopup();
        f->click("WriteTagBtn");
        QCOMPARE(int(static_cast<unsigned char>(readBytes(f->path("b.mp3")).back())), 255);
    } else {
        QCOMPARE(marked.front().data().toString(), item);
        QTest::keyClick(box.view(), Qt::Key_Return);
        f->click("WriteTagBtn");
        QCOMPARE(int(static_cast<unsigned char>(readBytes(f->path("b.mp3")).back())), number);
    }
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio + novaRecord(17));
}

void EditorPageTest::keysAndChangesEnableTheWrite()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    for (const char* field : {"TitleEdit", "ArtistEdit", "AlbumEdit", "GenreComboBox", "CommentEdit", "YearEdit"}) {
        f->clickRow(0);
        QVERIFY(!writeButton().isEnabled());
        // Any key, also one that changes nothing.
        QTest::keyClick(&f->find(field), Qt::Key_Left);
        QVERIFY2(writeButton().isEnabled(), field);
    }

    // Filling by the program is no edit.
    f->clickRow(0);
    genre().setEditText(QStringLiteral("Pop"));
    edit("TitleEdit").setText(QStringLiteral("x"));
    edit("ArtistEdit").clear();
    QVERIFY(!writeButton().isEnabled());

    // Opening the genre list is a change.
    genre().showPopup();
    genre().hidePopup();
    QVERIFY(writeButton().isEnabled());

    // Items are sorted, the typed text never joins them.
    QCOMPARE(genre().itemText(0), QStringLiteral("Acapella"));
    QVERIFY(genre().findText(QStringLiteral("JazzHouse")) >= 0);
    FormsFixture::typeInto(genre(), QStringLiteral("Mine"));
    QTest::keyClick(&genre(), Qt::Key_Return);
    QCOMPARE(genre().count(), 146);
}

void EditorPageTest::changesWithoutKeysEnableTheWrite_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("after");
    // A dead key or an input method sends no key for the letter it makes.
    QTest::newRow("composed into the title") << QByteArray("TitleEdit") << Change::Compose << "Blue Skyó";
    QTest::newRow("composed into the genre") << QByteArray("GenreComboBox") << Change::Compose << "Rockó";
    // The field's own menu, with the mouse.
    QTest::newRow("pasted into the artist") << QByteArray("ArtistEdit") << Change::Paste << "NovaĽ";
    QTest::newRow("pasted into the genre") << QByteArray("GenreComboBox") << Change::Paste << "RockĽ";
    QTest::newRow("deleted from the album") << QByteArray("AlbumEdit") << Change::Delete << "";
    QTest::newRow("cut from the comment") << QByteArray("CommentEdit") << Change::Cut << "";
    // The year is full: what comes is refused, nothing changes, no edit.
    QTest::newRow("composed into a full year") << QByteArray("YearEdit") << Change::Compose << "2001";
}

void EditorPageTest::changesWithoutKeysEnableTheWrite()
{
    QFETCH(QByteArray, field);
    QFETCH(Change, change);
    QFETCH(QString, after);
    list({{"a.mp3", kAudio + novaRecord()}});
    f->clickRow(0);
    QWidget& control = f->find(field.constData());
    auto* line = qobject_cast<QLineEdit*>(&control);
    if (auto* box = qobject_cast<QComboBox*>(&control))
        line = box->lineEdit();
    QVERIFY(line);
    line->end(false);
    QVERIFY(!writeButton().isEnabled());

    switch (change) {
    case Change::Compose: {
        // The accent waits as a preedit, which changes no text yet.
        QInputMethodEvent accent(QStringLiteral("´"), {});
        QCoreApplication::sendEvent(line, &accent);
        QVERIFY(!writeButton().isEnabled());
        QInputMethodEvent letter;
        letter.setCommitString(QStringLiteral("ó"));
        QCoreApplication::sendEvent(line, &letter);
        break;
    }
    case Change::Paste:
        QApplication::clipboard()->setText(QStringLiteral("Ľ"));
        line->paste();
        break;
    case Change::Delete:
        line->selectAll();
        line->del();
        break;
    case Change::Cut:
        line->selectAll();
        line->cut();
        break;
    }
    QCOMPARE(line->text(), after);
    QCOMPARE(writeButton().isEnabled(), after != novaFieldOf(field));
    if (!writeButton().isEnabled())
        return;
    f->click("WriteTagBtn");
    // A genre the list lacks ("Rockó") is refused, never written as none.
    if (field == "GenreComboBox")
        QCOMPARE(readBytes(f->path("a.mp3")), kAudio + novaRecord());
    else
        QVERIFY(readBytes(f->path("a.mp3")) != kAudio + novaRecord());
}

void EditorPageTest::fieldsTakeSlovakLetters()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    f->clickRow(0);
    FormsFixture::typeInto(edit("TitleEdit"), QStringLiteral("Ľúbostná Ж"));
    QCOMPARE(edit("TitleEdit").text(), QStringLiteral("Ľúbostná ")); // Cyrillic has no Windows-1250 byte
    FormsFixture::typeInto(edit("YearEdit"), QStringLiteral("199912"));
    QCOMPARE(edit("YearEdit").text(), QStringLiteral("1999"));
    f->click("WriteTagBtn");
    const std::string bytes = readBytes(f->path("a.mp3"));
    QCOMPARE(bytes.substr(kAudio.size() + 3, 10), std::string("\xBC\xFA\x62ostn\xE1  "));
    QCOMPARE(bytes.substr(kAudio.size() + 93, 4), std::string("1999"));
}

void EditorPageTest::listKeysAndDoubleClick()
{
    list({{"a.mp3", kAudio + RecordBuilder().title("First").bytes()},
          {"b.mp3", kAudio + RecordBuilder().title("Second").bytes()}});
    QMainWindow& window = f->main();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListView& files = f->list();
    QLineEdit& title = edit("TitleEdit");
    f->clickRow(0);
    files.setFocus();

    // A key that moves the selection reads the old file going down and the
    // new one coming up. (A tag changed behind the window's back shows which
    // read happened.)
    writeBytes(f->path("a.mp3"), kAudio + RecordBuilder().title("First again").bytes());
    QTest::keyPress(&files, Qt::Key_Down);
    QCOMPARE(title.text(), QStringLiteral("First again"));
    QTest::keyRelease(&files, Qt::Key_Down);
    QCOMPARE(title.text(), QStringLiteral("Second"));

    // Enter plays going down and reads coming up.
    writeBytes(f->path("b.mp3"), kAudio + RecordBuilder().title("Second again").bytes());
    QTest::keyPress(&files, Qt::Key_Return);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(f->path("b.mp3")))});
    QCOMPARE(title.text(), QStringLiteral("Second"));
    QTest::keyRelease(&files, Qt::Key_Return);
    QCOMPARE(title.text(), QStringLiteral("Second again"));

    // The mouse: a click reads, a double click plays.
    opened.clear();
    const QPoint first = f->rowRect(0).center();
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(title.text(), QStringLiteral("First again"));
    QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(f->path("a.mp3")))});
}

void EditorPageTest::enterEndingACaptionEditPlaysNothing()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    // Enter ends the edit; the key is not the list's, so nothing plays.
    f->editCaption(0, QStringLiteral("b.mp3"));
    QCOMPARE(f->caption(0), QStringLiteral("b.mp3"));
    QVERIFY(opened.isEmpty());
    // Afterwards Enter on the list plays the file, by its new name.
    QTest::keyClick(&f->list(), Qt::Key_Return);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(f->path("b.mp3")))});
}

void EditorPageTest::handlerFailureShowsItsBox()
{
    list({{"a.mp3", kAudio + novaRecord()}, {"b.mp3", kAudio + RecordBuilder().title("Other").bytes()}});
    QListView& files = f->list();
    f->clickRow(0);
    files.setFocus();
    // From here on the I/O error box itself fails, as any step of a handler
    // might; the application's box still shows.
    const platform::ErrorBoxHandler recorder = platform::setErrorBoxHandler({});
    platform::setErrorBoxHandler([recorder](const QString& caption, const QString& text) {
        if (caption != QLatin1String("Korvex v1.0"))
            throw std::runtime_error("The box cannot be shown");
        recorder(caption, text);
    });
    const auto expectBoxes = [&](std::size_t count) {
        QCOMPARE(f->boxes.size(), count);
        QCOMPARE(f->boxes.back().caption, QStringLiteral("Korvex v1.0"));
        QCOMPARE(f->boxes.back().text, QStringLiteral("The box cannot be shown."));
    };

    // The key that goes down reads a.mp3, which has gone: the failure stops
    // the reading, not the key, which still moves the selection.
    std::filesystem::remove(f->path("a.mp3"));
    QTest::keyPress(&files, Qt::Key_Down);
    expectBoxes(1);
    QCOMPARE(f->currentRow(), 1);
    QTest::keyRelease(&files, Qt::Key_Down);
    QCOMPARE(edit("TitleEdit").text(), QStringLiteral("Other"));
    QCOMPARE(f->boxes.size(), 1u);

    // The buttons and the mouse alike.
    std::filesystem::remove(f->path("b.mp3"));
    touch("TitleEdit");
    f->click("WriteTagBtn");
    expectBoxes(2);
    QVERIFY(!writeButton().isDown());
    f->clickRow(0);
    expectBoxes(3);
    QVERIFY(!std::filesystem::exists(f->path("b.mp3")));
    platform::setErrorBoxHandler(recorder);
}

void EditorPageTest::nameThatIsNotUtf8()
{
    const std::string name = "\xE8\x61sa.mp3"; // Windows-1250 bytes in a name
    list({{name, kAudio + novaRecord()}});
    f->clickRow(0);
    QCOMPARE(edit("TitleEdit").text(), QStringLiteral("Blue Sky"));
    QListView& files = f->list();
    QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, f->rowRect(0).center());
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].toEncoded().endsWith("/%E8asa.mp3"));

    f->click("RenameFileBtn");
    QCOMPARE(readBytes(f->path("Nova - Blue Sky.mp3")), kAudio + novaRecord());
    QVERIFY(!std::filesystem::exists(f->path(name)));
}

void EditorPageTest::failedReadReturnsToNoFile()
{
    list({{"a.mp3", kAudio + novaRecord()}, {"b.mp3", kAudio + novaRecord()}});
    f->clickRow(0);
    const QString sizeOfA = f->status(1);
    QProgressBar& progress = f->find<QProgressBar>("ProgressBar1");
    progress.setValue(40);
    FormsFixture::typeInto(edit("TitleEdit"), QStringLiteral("Edited"));

    std::filesystem::remove(f->path("b.mp3"));
    answerSaveQuestion("DropChangesBtn");
    f->clickRow(1);
    QCOMPARE(questions, 1);
    QCOMPARE(f->boxes.size(), 1u);
    QCOMPARE(f->boxes[0].caption, kIoCaption);
    // The described text, then the system's reason on a line of its own.
    QCOMPARE(f->boxes[0].text, QStringLiteral("Could not open %1 for write access.\n\n(File attributes set to read-only ?)"
                                              "\n\nPlease ensure that file access is permitted, and refresh the directory"
                                              "\n%2")
                                   .arg(QString::fromStdString(f->path("b.mp3")),
                                        QString::fromLocal8Bit(std::strerror(ENOENT))));
    QCOMPARE(progress.value(), 40);
    QCOMPARE(f->status(1), sizeOfA);
    QVERIFY(!writeButton().isEnabled());
    // The fields of a.mp3 are gone from view, and cannot be written anywhere.
    QVERIFY(shows("NoMp3SelectedGroupBox"));
    QVERIFY(!shows("TagEditGroupBox"));
    writeButton().click();
    f->find<QPushButton>("RenameFileBtn").click();
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio + novaRecord());
    QVERIFY(!std::filesystem::exists(f->path("b.mp3")));
    QCOMPARE(f->boxes.size(), 1u);
}

void EditorPageTest::failedUpdateAndAppendOpens()
{
    list({{"a.mp3", kAudio + novaRecord()}, {"c.mp3", kAudio}});
    QProgressBar& progress = f->find<QProgressBar>("ProgressBar1");
    const auto expectBox = [&](const std::string& path) {
        QCOMPARE(f->boxes.size(), 1u);
        QCOMPARE(f->boxes[0].caption, kIoCaption);
        QVERIFY(f->boxes[0].text.startsWith(QStringLiteral("Could not open %1 for write access.")
                                                .arg(QString::fromStdString(path))));
        QCOMPARE(progress.value(), 0);
        f->boxes.clear();
    };

    // Update: the file went away after it was shown; nothing is created.
    f->clickRow(0);
    touch("TitleEdit");
    std::filesystem::remove(f->path("a.mp3"));
    progress.setValue(40);
    f->click("WriteTagBtn");
    expectBox(f->path("a.mp3"));
    QVERIFY(!std::filesystem::exists(f->path("a.mp3")));
    // The file is still taken to have a tag: the next write updates again.
    writeBytes(f->path("a.mp3"), kAudio + novaRecord(3));
    f->click("WriteTagBtn");
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio + novaRecord());

    // Append: a folder took the file's place after Create tag.
    f->clickRow(1);
    f->click("CreateTagBtn");
    touch("TitleEdit");
    std::filesystem::remove(f->path("c.mp3"));
    std::filesystem::create_directory(f->path("c.mp3"));
    progress.setValue(40);
    f->click("WriteTagBtn");
    expectBox(f->path("c.mp3"));

    // The next write tries to append again, even after a tag that came
    // from elsewhere meanwhile.
    std::filesystem::remove(f->path("c.mp3"));
    writeBytes(f->path("c.mp3"), kAudio + novaRecord());
    f->click("WriteTagBtn");
    QCOMPARE(readBytes(f->path("c.mp3")).size(), kAudio.size() + 256);
    // Then the file has its tag: a further write replaces it.
    f->click("WriteTagBtn");
    QCOMPARE(readBytes(f->path("c.mp3")).size(), kAudio.size() + 256);
    QVERIFY(f->boxes.empty());
}

void EditorPageTest::failedWriteLeavesFileAndFlag()
{
    list({{"a.mp3", kAudio}});
    f->clickRow(0);
    f->click("CreateTagBtn");
    FormsFixture::typeInto(edit("TitleEdit"), QStringLiteral("Nova"));

    // A size limit that lets half the record through, as a disk filling up would.
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = kAudio.size() + 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    f->click("WriteTagBtn");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(f->boxes.size(), 1u);
    QCOMPARE(f->boxes[0].caption, kIoCaption);
    QVERIFY(f->boxes[0].text.startsWith(
        QStringLiteral("Could not write the tag of %1.").arg(QString::fromStdString(f->path("a.mp3")))));
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio);

    // The file is still taken to have no tag: the next write appends one,
    // even after a tag that came from elsewhere meanwhile.
    writeBytes(f->path("a.mp3"), kAudio + novaRecord());
    f->click("WriteTagBtn");
    const std::string after = readBytes(f->path("a.mp3"));
    QCOMPARE(after.size(), kAudio.size() + 256);
    QCOMPARE(after.substr(kAudio.size() + 128, 7), std::string("TAGNova"));
}

void EditorPageTest::editorNeverWritesAnotherFile()
{
    list({{"a.mp3", kAudio + novaRecord()}, {"b.mp3", kAudio + novaRecord(3)}});
    f->clickRow(0);
    FormsFixture::typeInto(edit("TitleEdit"), QStringLiteral("For a"));

    // The mouse went down on b.mp3 and came up beside it: b.mp3 is
    // selected, but was not read. The fields still go to the file they came
    // from.
    QListView& files = f->list();
    QTest::mousePress(files.viewport(), Qt::LeftButton, {}, f->rowRect(1).center());
    QTest::mouseRelease(files.viewport(), Qt::LeftButton, {}, files.viewport()->rect().bottomRight() - QPoint(4, 4));
    QCOMPARE(f->selectedRows(), QList<int>{1});
    QCOMPARE(edit("TitleEdit").text(), QStringLiteral("For a"));
    f->click("WriteTagBtn");
    QCOMPARE(readBytes(f->path("a.mp3")).substr(kAudio.size() + 3, 5), std::string("For a"));
    QCOMPARE(readBytes(f->path("b.mp3")), kAudio + novaRecord(3));

    // After a batch run tab 1 shows "Vyberte MP3 súbor."; nothing is written.
    f->clickRow(0);
    touch("TitleEdit");
    QVERIFY(writeButton().isEnabled());
    f->click("SetTagsByFileBtn");
    QVERIFY(shows("NoMp3SelectedGroupBox"));
    const std::string a = readBytes(f->path("a.mp3"));
    const std::string b = readBytes(f->path("b.mp3"));
    writeButton().click();
    f->find<QPushButton>("CreateTagBtn").click();
    f->find<QPushButton>("RenameFileBtn").click();
    QVERIFY(shows("NoMp3SelectedGroupBox"));
    QCOMPARE(readBytes(f->path("a.mp3")), a);
    QCOMPARE(readBytes(f->path("b.mp3")), b);
    QCOMPARE(f->listed(), QStringList({"a.mp3", "b.mp3"}));
}

void EditorPageTest::rename_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("other"); // a file that is there already
    QTest::addColumn<QString>("after");
    // What the box says of a name that was not given, after the names.
    QTest::addColumn<QString>("reason");

    const QString taken = QStringLiteral("Another file already has that name; both files keep their names.");
    const QString notAName =
        QStringLiteral("That cannot be a file's name: it is empty, or holds a \"/\", \"\\\", \":\" or a null character.");
    QTest::newRow("renamed") << "a.mp3" << "Nova" << "Blue Sky" << "" << "Nova - Blue Sky.mp3" << "";
    QTest::newRow("blanks around dropped") << "a.mp3" << " Nova " << "Blue  Sky " << "" << "Nova - Blue  Sky.mp3" << "";
    QTest::newRow("upper-case extension") << "SONG.MP3" << "Nova" << "Blue Sky" << "" << "Nova - Blue Sky.mp3" << "";
    QTest::newRow("both empty") << "a.mp3" << "" << "" << "" << " - .mp3" << "";
    QTest::newRow("Windows-1250 letters") << "a.mp3" << "Ľubo" << "Pieseň" << "" << "Ľubo - Pieseň.mp3" << "";
    QTest::newRow("target exists") << "a.mp3" << "Nova" << "Blue Sky" << "Nova - Blue Sky.mp3" << "a.mp3" << taken;
    QTest::newRow("already so named") << "Nova - Blue Sky.mp3" << "Nova" << "Blue Sky" << "" << "Nova - Blue Sky.mp3"
                                      << "";
    QTest::newRow("slash") << "a.mp3" << "AC/DC" << "Back in Black" << "" << "a.mp3" << notAName;
    QTest::newRow("backslash") << "a.mp3" << "AC\\DC" << "Blue Sky" << "" << "a.mp3" << notAName;
    QTest::newRow("colon") << "a.mp3" << "Nova" << "C:" << "" << "a.mp3" << notAName;
}

void EditorPageTest::rename()
{
    QFETCH(QString, name);
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QString, other);
    QFETCH(QString, after);
    QFETCH(QString, reason);
    std::vector<std::pair<std::string, std::string>> files{{name.toStdString(), kAudio + novaRecord()}};
    if (!other.isEmpty())
        files.push_back({other.toStdString(), "other"});
    list(files);
    f->clickRow(f->listed().indexOf(name));
    FormsFixture::typeInto(edit("ArtistEdit"), artist);
    FormsFixture::typeInto(edit("TitleEdit"), title);
    f->click("RenameFileBtn");

    // The tag is written first, whatever became of the name.
    const std::string record = RecordBuilder()
                                   .title(platform::toTagBytes(title).value(), ' ')
                                   .artist(platform::toTagBytes(artist).value(), ' ')
                                   .album("First", ' ')
                                   .year("2001", ' ')
                                   .comment("demo", ' ')
                                   .genre(17)
                                   .bytes();
    QCOMPARE(readBytes(f->path(after.toStdString())), kAudio + record);
    if (after != name)
        QVERIFY(!std::filesystem::exists(f->path(name.toStdString())));
    if (!other.isEmpty())
        QCOMPARE(readBytes(f->path(other.toStdString())), std::string("other"));
    // Success and failure look different: the status bar says it was
    // renamed, or a box says why not.
    if (reason.isEmpty()) {
        QCOMPARE(f->boxes.size(), 0u);
        QCOMPARE(f->status(1), QStringLiteral("File renamed."));
    } else {
        QCOMPARE(f->boxes.size(), 1u);
        QCOMPARE(f->boxes[0].caption, kIoCaption);
        QCOMPARE(f->boxes[0].text, QStringLiteral("%1 was not renamed to %2 - %3.mp3.\n\n%4")
                                       .arg(name, artist.trimmed(), title.trimmed(), reason));
    }
    QVERIFY(shows("NoMp3SelectedGroupBox"));
    QVERIFY(!shows("TagEditGroupBox"));
    const QStringList listed = f->listed();
    QVERIFY2(listed.contains(after), qPrintable(listed.join(QLatin1Char('|'))));
    QCOMPARE(listed.size(), files.size());
}


void EditorPageTest::showWindow()
{
    QMainWindow& window = f->main();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void EditorPageTest::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyPress(QApplication::focusWidget(), key, modifiers);
    QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
}

void EditorPageTest::keyThatClosesABoxStaysWithIt_data()
{
    QTest::addColumn<bool>("byKey");   // the box opens on a key in the list, or a click
    QTest::addColumn<int>("key");      // that closes the box
    QTest::addColumn<bool>("upInList"); // the key comes up after the box has gone

    QTest::newRow("click, Return") << false << int(Qt::Key_Return) << true;
    QTest::newRow("click, Enter") << false << int(Qt::Key_Enter) << true;
    QTest::newRow("click, Escape") << false << int(Qt::Key_Escape) << true;
    QTest::newRow("click, Space") << false << int(Qt::Key_Space) << false;
    QTest::newRow("Down, Return") << true << int(Qt::Key_Return) << true;
    QTest::newRow("Down, Escape") << true << int(Qt::Key_Escape) << true;
    QTest::newRow("Down, Space") << true << int(Qt::Key_Space) << false;
}

void EditorPageTest::keyThatClosesABoxStaysWithIt()
{
    QFETCH(bool, byKey);
    QFETCH(int, key);
    QFETCH(bool, upInList);
    list({{"a.mp3", kAudio + novaRecord()}, {"b.mp3", kAudio + novaRecord()}});
    showWindow();
    QListView& files = f->list();
    // Deleted from outside while listed.
    std::filesystem::remove(f->path("b.mp3"));

    // A real box, closed by the key on its button.
    int shown = 0;
    platform::setErrorBoxHandler([&](const QString& caption, const QString& text) {
        // Were the key to reach the list, the boxes would come without end.
        if (++shown > 3)
            return;
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, &f->main());
        // A box the key failed to close goes after a while, so the test
        // ends and says so.
        QTimer::singleShot(2000, &box, [&box] { box.done(-1); });
        QTimer::singleShot(0, &box, [&box, key, upInList] {
            QWidget* button = box.button(QMessageBox::Ok);
            QTest::keyPress(button, Qt::Key(key));
            if (!upInList)
                QTest::keyRelease(button, Qt::Key(key));
        });
        QCOMPARE(box.exec(), int(QMessageBox::Ok));
    });
    f->clickRow(0);
    files.setFocus();
    if (byKey) {
        QTest::keyPress(&files, Qt::Key_Down);
        QTest::keyRelease(&files, Qt::Key_Down);
    } else {
        f->clickRow(1);
    }
    QCOMPARE(shown, 1);
    if (upInList)
        QTest::keyRelease(&files, Qt::Key(key));
    QCOMPARE(shown, 1);
    QVERIFY(shows("NoMp3SelectedGroupBox"));
}

void EditorPageTest::createdTagTakesTheFocusAndItsWriteTheSize_data()
{
    QTest::addColumn<int>("key"); // that presses "Vytvor Tag..."
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
}

void EditorPageTest::createdTagTakesTheFocusAndItsWriteTheSize()
{
    QFETCH(int, key);
    list({{"a.mp3", kAudio}});
    showWindow();
    f->clickRow(0);
    QVERIFY(f->status(1).contains(QStringLiteral("(2000 bytes)")));
    auto& create = f->find<QPushButton>("CreateTagBtn");
    create.setFocus();
    pressKey(Qt::Key(key));
    QVERIFY(shows("TagEditGroupBox"));
    QCOMPARE(QApplication::focusWidget(), &edit("TitleEdit"));

    // Typed, then the Tab key on to the list and back: the form stays.
    for (const QChar ch : QStringLiteral("Nova"))
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    for (int i = 0; i < 20 && QApplication::focusWidget() != &f->list(); ++i)
        pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &f->list());
    QVERIFY(shows("TagEditGroupBox"));
    QCOMPARE(edit("TitleEdit").text(), QStringLiteral("Nova"));

    // Alt+U writes it; the status bar says so, with the size it left.
    QVERIFY(writeButton().isEnabled());
    pressKey(Qt::Key_U, Qt::AltModifier);
    // A mnemonic shows the button pressed for a moment before it acts.
    QTRY_COMPARE(readBytes(f->path("a.mp3")).size(), kAudio.size() + 128);
    QCOMPARE(f->status(1), QStringLiteral("Tag written. (2128 bytes)"));
    QVERIFY(f->boxes.empty());
}

void EditorPageTest::leavingChangesAsks_data()
{
    QTest::addColumn<QString>("typed");  // into the title of a.mp3; empty for a key only
    QTest::addColumn<QByteArray>("answer"); // empty when no question is expected
    QTest::addColumn<QString>("titleOfA"); // afterwards, on disk
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QList<int>>("selected");

    QTest::newRow("a key only") << "" << QByteArray() << "Blue Sky" << "Other" << QList<int>{1};
    QTest::newRow("saved") << "Edited" << QByteArray("SaveChangesBtn") << "Edited" << "Other" << QList<int>{1};
    QTest::newRow("let go") << "Edited" << QByteArray("DropChangesBtn") << "Blue Sky" << "Other" << QList<int>{1};
    QTest::newRow("stayed") << "Edited" << QByteArray("KeepChangesBtn") << "Blue Sky" << "Edited" << QList<int>{0};
}

void EditorPageTest::leavingChangesAsks()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, answer);
    QFETCH(QString, titleOfA);
    QFETCH(QString, shownTitle);
    QFETCH(QList<int>, selected);
    list({{"a.mp3", kAudio + novaRecord()}, {"b.mp3", kAudio + RecordBuilder().title("Other").bytes()}});
    f->clickRow(0);
    if (typed.isEmpty())
        touch("TitleEdit");
    else
        FormsFixture::typeInto(edit("TitleEdit"), typed);

    // The same file chosen again keeps what was typed.
    if (!typed.isEmpty()) {
        f->list().setCurrentIndex(f->row(0));
        QTest::mouseClick(f->list().viewport(), Qt::LeftButton, {}, f->rowRect(0).center());
        QCOMPARE(edit("TitleEdit").text(), typed);
        QCOMPARE(questions, 0);
    }

    if (!answer.isEmpty())
        answerSaveQuestion(answer.constData());
    f->clickRow(1);
    QCOMPARE(questions, answer.isEmpty() ? 0 : 1);
    QCOMPARE(QString::fromStdString(readBytes(f->path("a.mp3")).substr(kAudio.size() + 3, 30)).trimmed(), titleOfA);
    QCOMPARE(edit("TitleEdit").text(), shownTitle);
    QCOMPARE(f->selectedRows(), selected);
    QVERIFY(f->boxes.empty());
}

void EditorPageTest::editingANameRenamesTheFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QString>("after"); // the file's name afterwards
    QTest::addColumn<QString>("reason"); // in the box; empty for none

    QTest::newRow("F2, name, Return") << "Nova - Sky.mp3" << int(Qt::Key_Return) << "Nova - Sky.mp3" << "";
    QTest::newRow("F2, name, Enter") << "z.mp3" << int(Qt::Key_Enter) << "z.mp3" << "";
    QTest::newRow("F2, Slovak name, Return") << "Ľubo.mp3" << int(Qt::Key_Return) << "Ľubo.mp3" << "";
    QTest::newRow("F2, name, Escape") << "z.mp3" << int(Qt::Key_Escape) << "a.mp3" << "";
    QTest::newRow("F2, taken name, Return")
        << "b.mp3" << int(Qt::Key_Return) << "a.mp3"
        << "Another file already has that name; both files keep their names.";
    QTest::newRow("F2, slash, Return")
        << "AC/DC.mp3" << int(Qt::Key_Return) << "a.mp3"
        << "That cannot be a file's name: it is empty, or holds a \"/\", \"\\\", \":\" or a null character.";
    QTest::newRow("F2, not an MP3, Return")
        << "a.txt" << int(Qt::Key_Return) << "a.mp3" << "The name must end in \".mp3\", or the file would leave the list.";
}

void EditorPageTest::editingANameRenamesTheFile()
{
    QFETCH(QString, typed);
    QFETCH(int, endKey);
    QFETCH(QString, after);
    QFETCH(QString, reason);
    list({{"a.mp3", kAudio + novaRecord()}, {"b.mp3", "other"}});
    showWindow();
    QListView& files = f->list();
    f->clickRow(0);
    files.setFocus();
    pressKey(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    for (const QChar ch : typed)
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    pressKey(Qt::Key(endKey));
    QCoreApplication::processEvents();

    const std::string afterName = platform::toFileName(after);
    QCOMPARE(readBytes(f->path(afterName)), kAudio + novaRecord());
    QCOMPARE(readBytes(f->path("b.mp3")), std::string("other"));
    if (after != QStringLiteral("a.mp3"))
        QVERIFY(!std::filesystem::exists(f->path("a.mp3")));
    QVERIFY(f->listed().contains(after));
    QCOMPARE(f->rows(), 2);
    if (reason.isEmpty()) {
        QVERIFY(f->boxes.empty());
    } else {
        QCOMPARE(f->boxes.size(), 1u);
        QCOMPARE(f->boxes[0].text, QStringLiteral("a.mp3 was not renamed to %1.\n\n%2").arg(typed, reason));
    }
    QVERIFY(opened.isEmpty());

    // The row reads its file by the name it has: no box.
    f->boxes.clear();
    f->clickRow(f->listed().indexOf(after));
    QVERIFY(f->boxes.empty());
    QCOMPARE(edit("TitleEdit").text(), QStringLiteral("Blue Sky"));
    if (after == QStringLiteral("a.mp3"))
        return;

    // The rename was journalled: undo takes it back, as any change.
    f->action("FileUndoMenu").trigger();
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio + novaRecord());
    QVERIFY(!std::filesystem::exists(f->path(afterName)));
}

void EditorPageTest::doubleClickWithNoPlayerSaysSo()
{
    list({{"a.mp3", kAudio + novaRecord()}});
    // No program takes the file: the desktop's handler refuses.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    f->clickRow(0);
    QTest::mouseDClick(f->list().viewport(), Qt::LeftButton, {}, f->rowRect(0).center());
    QCOMPARE(f->boxes.size(), 1u);
    QCOMPARE(f->boxes[0].caption, kIoCaption);
    QVERIFY(f->boxes[0].text.startsWith(
        QStringLiteral("No program could open %1.").arg(QString::fromStdString(f->path("a.mp3")))));
}

ONDREL_QTEST_MAIN(EditorPageTest)
#include "editorpage_test.moc"
