#include "FormsFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// The About box of the Help menu.
class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void aboutBox();
};

void AboutTest::aboutBox()
{
    FormsFixture f;
    QDialog& about = f.about();
    auto& text = FormsFixture::control<QPlainTextEdit>(about, "Memo1");
    auto& close = FormsFixture::control<QPushButton>(about, "Button1");
    QCOMPARE(about.windowTitle(), QStringLiteral("O Ondrelovi..."));
    QCOMPARE(FormsFixture::control<QLabel>(about, "Panel2").text(),
             QStringLiteral("Verzia 1.1 Sk - Vytvorená 27. 1. 2002"));
    const QStringList lines = text.toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines[0], QStringLiteral("Ondrel v1.1 Sk "));
    QCOMPARE(lines[3], QStringLiteral("  "));
    QCOMPARE(lines[4], QStringLiteral(" "));
    QCOMPARE(lines[10], QStringLiteral("V prípade záujmu o nové verzie píšte na"));

    // Esc closes it from inside the text, and what was typed stays.
    FormsFixture::whileModal([&] { f.action("HelpAboutMenu").trigger(); }, [&] {
        QVERIFY(about.isVisible());
        QCOMPARE(about.focusWidget(), &close);
        text.setFocus();
        QTest::keyClicks(&text, QStringLiteral("ahoj"));
        QTest::keyClick(&text, Qt::Key_Escape);
        if (about.isVisible())
            about.reject(); // a check failed: the test must still end
    });
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
    QVERIFY(text.toPlainText().contains(QStringLiteral("ahoj")));

    // The second showing is the same box, with the same text.
    QString again;
    FormsFixture::whileModal([&] { f.action("HelpAboutMenu").trigger(); }, [&] {
        again = text.toPlainText();
        QTest::mouseClick(&close, Qt::LeftButton);
    });
    QVERIFY(again.contains(QStringLiteral("ahoj")));
    QVERIFY(!about.isVisible());
    QCOMPARE(&f.about(), &about);
}

ONDREL_QTEST_MAIN(AboutTest)
#include "about_test.moc"
