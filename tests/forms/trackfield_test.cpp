/*
 * Drives the track field and the line about a file's other tags through the form, and checks what
 * the controls show and which bytes reach the disk. The tests build whole files from filler audio,
 * ID3v1 records and other tags, list them, select a row, then type, click and compare. They share
 * one fixture pointer, filled anew for every run of a test. The comment limits follow from the
 * ID3v1.1 layout, where a track takes over the last two bytes of the 30-byte comment.
 */
#include "FormsFixture.h"
#include "Id3v2Builder.h"
#include "RecordBuilder.h"

#include "v2/Id3v2.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The write tests compare the whole file, so a write that moved or touched these 2000 bytes would
// fail too.
const std::string kAudio(2000, '\xAA');

// Pads the text fields with blanks, not zeros, so byte 125 holds a blank or comment text and no
// track is found until withTrack() zeroes it.
RecordBuilder record(std::string_view comment = "Hi")
{
    return RecordBuilder().title("Song", ' ').artist("Nova", ' ').album("", ' ').year("2001", ' ').comment(comment, ' ')
        .genre(17);
}
// The comment covers bytes 97 to 126 of the record. A zero at 125 followed by a nonzero byte marks
// a track, which leaves 97 to 124, or 28 characters. A longer comment passed in here loses its
// end.
RecordBuilder withTrack(RecordBuilder r, unsigned char track) { return r.byte(125, 0).byte(126, track); }

} // namespace

// Tab 1's track field and the line about the file's other tags, used
// through the controls as a person would.
class TrackFieldTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around every data row, not once per function, so no row
    // sees files or control states left by another. The _data functions run before init(), while f
    // is null, and must not use it.
    void init() { f = std::make_unique<FormsFixture>(); }
    void cleanup() { f.reset(); }

    void theTrackIsShown_data();
    void theTrackIsShown();
    void aTypedTrackIsWritten_data();
    void aTypedTrackIsWritten();
    void theTrackLimitsTheComment();
    void aLongCommentRefusesATrack();
    void theOtherTagsAreNamedInOneLine_data();
    void theOtherTagsAreNamedInOneLine();
    void noDesignedControlMoved();

private:
    // The files must be on disk before the folder is chosen, since the tests go straight on to
    // click rows. They count on name order: a.mp3 is row 0, b.mp3 row 1.
    void list(const std::vector<std::pair<std::string, std::string>>& files)
    {
        for (const auto& [name, bytes] : files)
            writeBytes(f->path(name), bytes);
        f->chooseFolder(f->work());
    }
    QLineEdit& edit(const char* name) const { return f->find<QLineEdit>(name); }

    std::unique_ptr<FormsFixture> f;
};

void TrackFieldTest::theTrackIsShown_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("track");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("commentLimit");
    const std::string c30(30, 'c');
    QTest::newRow("v1.0") << QByteArray::fromStdString(record().bytes()) << "" << "Hi" << 30;
    QTest::newRow("v1.1") << QByteArray::fromStdString(withTrack(record(), 7).bytes()) << "7" << "Hi" << 28;
    QTest::newRow("track 255") << QByteArray::fromStdString(withTrack(record(), 255).bytes()) << "255" << "Hi" << 28;
    // The text fills bytes 125 and 126 itself; with a 'c' and no zero at 125, the last byte is
    // comment and not a track. In this row a leftover limit of 28 would lose two characters.
    QTest::newRow("comment of 30") << QByteArray::fromStdString(record(c30).bytes()) << "" << QString::fromStdString(c30)
                                   << 30;
}

void TrackFieldTest::theTrackIsShown()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, track);
    QFETCH(QString, comment);
    QFETCH(int, commentLimit);
    // A file with a track shown first: its limit must not cut the next file's comment.
    list({{"a.mp3", kAudio + withTrack(record(), 3).bytes()}, {"b.mp3", kAudio + file.toStdString()}});
    f->clickRow(0);
    QCOMPARE(edit("TrackEdit").text(), QStringLiteral("3"));
    f->clickRow(1);
    QCOMPARE(edit("TrackEdit").text(), track);
    QCOMPARE(edit("CommentEdit").text(), comment);
    QCOMPARE(edit("CommentEdit").maxLength(), commentLimit);
    // Filling the fields from a file must not count as an edit.
    QVERIFY(!f->find<QPushButton>("WriteTagBtn").isEnabled());
}

void TrackFieldTest::aTypedTrackIsWritten_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("written");
    // Gives the record alone; the test puts kAudio in front.
    const auto bytes = [](const RecordBuilder& r) { return QByteArray::fromStdString(r.bytes()); };
    QTest::newRow("a number") << "12" << "12" << bytes(withTrack(record(), 12));
    QTest::newRow("255") << "255" << "255" << bytes(withTrack(record(), 255));
    // What the field cannot take stops at the last key it could.
    QTest::newRow("256") << "256" << "25" << bytes(withTrack(record(), 25));
    QTest::newRow("a leading 0") << "07" << "7" << bytes(withTrack(record(), 7));
    // A refused key does not end the entry: a is dropped, 1 taken, b dropped.
    QTest::newRow("letters") << "a1b" << "1" << bytes(withTrack(record(), 1));
    // An emptied track writes an ID3v1.0 record, blanks where the track was.
    QTest::newRow("emptied") << "" << "" << bytes(record());
}

void TrackFieldTest::aTypedTrackIsWritten()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);
    list({{"a.mp3", kAudio + withTrack(record(), 7).bytes()}});
    f->clickRow(0);
    // Replaces the 7 already in the field, so typing 12 shows 12 and not 712, and typing nothing
    // empties it.
    FormsFixture::typeInto(edit("TrackEdit"), typed);
    QCOMPARE(edit("TrackEdit").text(), shown);
    // Typing alone turns the button on: in the row with the leading 0 the field ends at 7, the
    // track the file already has, and the button must be enabled there too.
    QVERIFY(f->find<QPushButton>("WriteTagBtn").isEnabled());
    f->click("WriteTagBtn");
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio + written.toStdString());
    QCOMPARE(f->boxes.size(), 0u);
}

void TrackFieldTest::theTrackLimitsTheComment()
{
    list({{"a.mp3", kAudio + withTrack(record(), 7).bytes()}});
    f->clickRow(0);
    const QString thirty(30, QLatin1Char('x'));
    // With a track the comment takes 28 characters: the track cannot be typed away.
    FormsFixture::typeInto(edit("CommentEdit"), thirty);
    QCOMPARE(edit("CommentEdit").text(), thirty.left(28));
    f->click("WriteTagBtn");
    // The track is still 7, because the comment stopped at byte 124.
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio + withTrack(record(thirty.left(28).toStdString()), 7).bytes());

    // Without one it takes 30 again.
    FormsFixture::typeInto(edit("TrackEdit"), QString());
    // The limit rises as soon as the track is emptied, before anything is written.
    QCOMPARE(edit("CommentEdit").maxLength(), 30);
    FormsFixture::typeInto(edit("CommentEdit"), thirty);
    QCOMPARE(edit("CommentEdit").text(), thirty);
    f->click("WriteTagBtn");
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio + record(thirty.toStdString()).bytes());
}

void TrackFieldTest::aLongCommentRefusesATrack()
{
    // 29 is the shortest comment a track would cut: its last character lies at byte 125, where the
    // zero has to go.
    const std::string c29(29, 'c');
    list({{"a.mp3", kAudio + record(c29).bytes()}});
    f->clickRow(0);
    // A track would cut the comment: the field takes no number, and the
    // comment stays whole.
    FormsFixture::typeInto(edit("TrackEdit"), QStringLiteral("4"));
    QCOMPARE(edit("TrackEdit").text(), QString());
    QCOMPARE(edit("CommentEdit").text(), QString::fromStdString(c29));
    // Once the comment is short enough, it does.
    FormsFixture::typeInto(edit("CommentEdit"), QStringLiteral("short"));
    FormsFixture::typeInto(edit("TrackEdit"), QStringLiteral("4"));
    QCOMPARE(edit("TrackEdit").text(), QStringLiteral("4"));
    // The limit drops as soon as the track is typed, so the comment cannot grow back over its
    // bytes.
    QCOMPARE(edit("CommentEdit").maxLength(), 28);
    f->click("WriteTagBtn");
    QCOMPARE(readBytes(f->path("a.mp3")), kAudio + withTrack(record("short"), 4).bytes());
}

void TrackFieldTest::theOtherTagsAreNamedInOneLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("box");
    // Encoding 0 is ISO-8859-1, so the escapes are é and á. The title is first in the tag, but the
    // line puts the artist first.
    const std::string id3v2 = Id3v2Builder(3).text("TIT2", 0, "Kaskad\xE9r").text("TPE1", 0, "El\xE1n").padding(8).bytes();
    // Where v2::readsValues() is false the line stops at the tag's version, and the expected text
    // has to follow.
    const QString players = v2::readsValues() ? QStringLiteral(": Elán – Kaskadér") : QString();
    const std::string v11 = withTrack(record(), 7).bytes();
    // The word "aj" appears when the tag comes besides something else, here the ID3v1 record. That
    // record also decides which box is shown.
    QTest::newRow("ID3v2 and a record") << QByteArray::fromStdString(id3v2 + kAudio + v11)
                                        << QStringLiteral("Súbor má aj ID3v2.3") + players
                                        << QByteArray("TagEditGroupBox");
    QTest::newRow("ID3v2 only") << QByteArray::fromStdString(id3v2 + kAudio)
                                << QStringLiteral("Súbor má ID3v2.3") + players << QByteArray("NoTagGroupBox");
    QTest::newRow("APEv2 and a record") << QByteArray::fromStdString(kAudio + apeTag(200) + v11)
                                        << QStringLiteral("Súbor má aj APEv2") << QByteArray("TagEditGroupBox");
    // Without a record the first tag goes without "aj" and the second one gets it.
    QTest::newRow("both") << QByteArray::fromStdString(id3v2 + kAudio + apeTag(200))
                          << QStringLiteral("Súbor má ID3v2.3") + players + QStringLiteral(", aj APEv2")
                          << QByteArray("NoTagGroupBox");
    // A tag's text is text, never markup.
    const std::string markup = Id3v2Builder(3).text("TIT2", 0, "<b>Bold</b>").text("TALB", 0, "<i>A</i>").bytes();
    QTest::newRow("markup") << QByteArray::fromStdString(markup + kAudio)
                            << (v2::readsValues() ? QStringLiteral("Súbor má ID3v2.3: <b>Bold</b>")
                                                  : QStringLiteral("Súbor má ID3v2.3"))
                            << QByteArray("NoTagGroupBox");
    QTest::newRow("neither") << QByteArray::fromStdString(kAudio + v11) << QString() << QByteArray("TagEditGroupBox");
}

void TrackFieldTest::theOtherTagsAreNamedInOneLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, line);
    QFETCH(QByteArray, box);
    list({{"a.mp3", file.toStdString()}, {"b.mp3", kAudio}});
    QLabel& label = f->find<QLabel>("OtherTagsLabel");
    f->clickRow(0);
    // isHidden() asks about the widget's own state; isVisible() would also be false while a parent
    // is not on screen.
    QVERIFY(!f->find<QGroupBox>(box.constData()).isHidden());
    QCOMPARE(!label.isHidden(), !line.isEmpty());
    if (!line.isEmpty()) {
        QCOMPARE(label.text(), line);
        QCOMPARE(label.textFormat(), Qt::PlainText);
        // Qt draws a tool tip that looks like rich text as markup, so the line must stand in it
        // escaped.
        QVERIFY2(label.toolTip().contains(line.toHtmlEscaped()), qPrintable(label.toolTip()));
    }
    // Another file without them, and a new listing, take the line away.
    f->clickRow(1);
    QVERIFY(label.isHidden());
    // Brings the line back where the file has one; otherwise the label would be hidden already and
    // the refresh would prove nothing.
    f->clickRow(0);
    f->click("RefreshDirectoryBtn");
    QVERIFY(label.isHidden());
}

void TrackFieldTest::noDesignedControlMoved()
{
    list({{"a.mp3", kAudio + withTrack(record(), 7).bytes()}});
    f->clickRow(0);
    const std::pair<const char*, QRect> designed[] = {
        {"TitleEdit", {68, 16, 150, 21}},  {"ArtistEdit", {68, 42, 150, 21}},    {"AlbumEdit", {68, 67, 150, 21}},
        {"GenreComboBox", {68, 94, 150, 21}}, {"CommentEdit", {68, 120, 150, 21}}, {"YearEdit", {68, 144, 35, 21}},
        {"WriteTagBtn", {12, 172, 97, 25}}, {"RenameFileBtn", {116, 172, 97, 25}},
        {"TagEditGroupBox", {8, 16, 225, 201}}, {"MP3ListGroupBox", {240, 16, 225, 177}},
    };
    for (const auto& [name, place] : designed)
        QCOMPARE(f->find(name).geometry(), place);
    // The track sits right of the year, inside the box and clear of every field.
    const QRect track = f->find("TrackEdit").geometry();
    // The right edge is 183 + 35 = 218, level with the wide fields at 68 + 150. The year ends at
    // 68 + 35 = 103, and the track's lower edge, 144 + 21 = 165, stays above the buttons at 172.
    QCOMPARE(track, QRect(183, 144, 35, 21));
    for (const auto& [name, place] : designed) {
        // Geometry counts from the parent's corner, so rectangles can be compared only between
        // controls with the same parent.
        if (f->find(name).parentWidget() == f->find("TrackEdit").parentWidget())
            QVERIFY2(!track.intersects(place), name);
    }
    // The line about other tags lies above the boxes.
    QVERIFY(f->find("OtherTagsLabel").geometry().bottom() < 16);
}

ONDREL_QTEST_MAIN(TrackFieldTest)
#include "trackfield_test.moc"
