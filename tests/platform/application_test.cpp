/*
 * Checks that an exception leaving an event handler ends up as an error box, and how its message
 * is punctuated for display. The first case sends an event through the application and records the
 * box; the second runs exceptionText over a table of messages.
 */
#include "QtTestMain.h"

#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"

#include <vector>

// The application's default handler of what an event handler throws.
class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void notifyCatchesWhatAnEventHandlerThrows();
    void exceptionText_data();
    void exceptionText();
};

void ApplicationTest::notifyCatchesWhatAnEventHandlerThrows()
{
    struct Thrower : QObject {
        bool event(QEvent* event) override
        {
            if (event->type() == QEvent::User)
                throw platform::Error("Cannot read the key");
            return QObject::event(event);
        }
    };
    std::vector<std::pair<QString, QString>> boxes;
    // The handler refers to the local boxes, so the previous one must be put back before this
    // function returns. That is done ahead of the comparisons, because a failing QCOMPARE returns
    // at once.
    const platform::ErrorBoxHandler previous = platform::setErrorBoxHandler(
        [&](const QString& caption, const QString& text) { boxes.emplace_back(caption, text); });
    Thrower thrower;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    platform::setErrorBoxHandler(previous);
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].first, QStringLiteral("Korvex v1.0"));
    QCOMPARE(boxes[0].second, QStringLiteral("Cannot read the key."));
}

void ApplicationTest::exceptionText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows fit one rule: a period is added when the last character's code is above that of the
    // period, 2E. A slash, 2F, gets one; a hyphen, 2D, does not.
    QTest::newRow("letter") << "Not found" << "Not found.";
    QTest::newRow("period") << "Done." << "Done.";
    QTest::newRow("apostrophe") << "Invalid data type for 'LastDir'" << "Invalid data type for 'LastDir'";
    QTest::newRow("exclamation") << "Oops!" << "Oops!";
    QTest::newRow("hyphen") << "a -" << "a -";
    QTest::newRow("slash") << "in /" << "in /.";
    QTest::newRow("digit") << "I/O error 2" << "I/O error 2.";
    QTest::newRow("accented") << "Chyba č" << "Chyba č.";
    QTest::newRow("empty") << "" << "";
}

void ApplicationTest::exceptionText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(platform::exceptionText(message), shown);
}

ONDREL_QTEST_MAIN(ApplicationTest)
#include "application_test.moc"
