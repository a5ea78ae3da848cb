#include "QtTestMain.h"

#include "platform/Logo.h"

#include <QFontInfo>

// The window icon is drawn only when asked for; what it gives then must be
// what the drawn sizes give, pixel for pixel.
class LogoTest : public QObject {
    Q_OBJECT
private slots:
    void iconGivesTheDrawnSizes();
    void lettersAreInTheirOwnFace();
};

void LogoTest::iconGivesTheDrawnSizes()
{
    const QIcon icon = platform::programIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QCOMPARE(sizes.size(), 7);
    for (const int side : {16, 32, 256}) {
        QVERIFY(sizes.contains(QSize(side, side)));
        const QImage shown = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown, platform::drawIcon(side));
    }
    // A size between the drawn ones comes from a larger one, scaled down.
    QCOMPARE(icon.pixmap(QSize(20, 20)).size(), QSize(20, 20));
}

// The build draws the logo and the icons into the program; where the bold
// oblique face is missing, the font system slants the bold one instead, and
// the same sources give another picture on another machine.
void LogoTest::lettersAreInTheirOwnFace()
{
    const QFontInfo face(platform::logoFont(40));
    QCOMPARE(face.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(face.styleName(), QStringLiteral("Bold Oblique"));
}

ONDREL_QTEST_MAIN(LogoTest)
#include "logo_test.moc"
