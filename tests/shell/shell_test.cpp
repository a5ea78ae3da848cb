#include "FormsFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void startState();
};

void ShellTest::startState()
{
    FormsFixture f;
    TMainForm& w = f.main();
    QCOMPARE(w.windowTitle(), QStringLiteral("Ondrel  v1.1 Sk"));
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSheet1);
    QCOMPARE(w.ListCount(), 0);
    QCOMPARE(w.StatusPanel(0), QStringLiteral("MP3 v zozname: 0"));
    QCOMPARE(w.StatusPanel(1), QStringLiteral("Veľkosť : "));
    QCOMPARE(w.StatusPanel(2), QStringLiteral(" "));
    QCOMPARE(w.SelectedFolder(), f.work());
    QCOMPARE(w.DirectoryLabel->text(), QString::fromStdString(f.work()));
    QVERIFY(f.boxes.empty());
}

ONDREL_QTEST_MAIN(ShellTest)
#include "shell_test.moc"
