/*
 * Checks how a folder path is cut to fit a pixel width: whole front folders give way to "/.../"
 * first, and the last name is cut only when it does not fit alone.
 */
#include "platform/FolderList.h"

#include <QFontMetrics>
#include <QTest>

// The folder shortened to the width of the label that shows it.
class FolderListTest : public QObject {
    Q_OBJECT
private slots:
    void shortenFolder_data();
    void shortenFolder();
};

void FolderListTest::shortenFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << "/home/eva" << 400 << "/home/eva";
    QTest::newRow("root") << "/" << 10 << "/";
    // Width 0 marks rows whose room is measured in the test itself; their shown column is not
    // used.
    QTest::newRow("front folders go first") << "/home/eva/Hudba/Album" << 0 << "";
    QTest::newRow("last name too long alone") << "/a/VeryLongFolderNameThatNeverFits" << 0 << "";
}

void FolderListTest::shortenFolder()
{
    QFETCH(QString, folder);
    QFETCH(int, width);
    QFETCH(QString, shown);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    if (width > 0) {
        QCOMPARE(platform::shortenFolder(folder, metrics, width), shown);
        return;
    }
    // Give exactly the room of each candidate and check the rule picks it.
    if (QTest::currentDataTag() == QByteArray("front folders go first")) {
        // Each candidate gets exactly its own width, so a text that just fits must be accepted,
        // and the longest one that fits must win.
        for (const QString& candidate : {QStringLiteral("/.../eva/Hudba/Album"), QStringLiteral("/.../Hudba/Album"),
                 QStringLiteral("/.../Album")})
            QCOMPARE(platform::shortenFolder(folder, metrics, metrics.horizontalAdvance(candidate)), candidate);
    } else {
        // Where the name is cut depends on the font, so only its beginning and the width limit are
        // checked.
        const int room = metrics.horizontalAdvance(QStringLiteral("/.../VeryLong"));
        const QString result = platform::shortenFolder(folder, metrics, room);
        QVERIFY2(result.startsWith(QStringLiteral("/.../Very")), qPrintable(result));
        QVERIFY(metrics.horizontalAdvance(result) <= room);
    }
}

QTEST_MAIN(FolderListTest)
#include "folderlist_test.moc"
