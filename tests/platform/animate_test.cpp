#include "QtTestMain.h"

#include "platform/Animate.h"

#include <QCoreApplication>

// The animation of the batch runs.
class AnimateTest : public QObject {
    Q_OBJECT
private slots:
    void everyRunPlaysFromFrameOne();
};

namespace {

// Lets the animation's own timer move it on by one frame.
int nextFrame(const platform::Animate& animation)
{
    const int shown = animation.frame();
    while (animation.frame() == shown)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return animation.frame();
}

} // namespace

void AnimateTest::everyRunPlaysFromFrameOne()
{
    platform::Animate animation;
    QCOMPARE(animation.frame(), 1);

    // The frames run 1 to 8 and start over.
    animation.setActive(true);
    QList<int> frames;
    for (int i = 0; i < 9; ++i)
        frames << nextFrame(animation);
    QCOMPARE(frames, QList<int>({2, 3, 4, 5, 6, 7, 8, 1, 2}));
    nextFrame(animation);

    // Stopped, it keeps the frame it reached.
    animation.setActive(false);
    QCOMPARE(animation.frame(), 3);
    QVERIFY(!animation.active());

    // The next run begins at frame 1 again, not where the last one stopped.
    animation.setActive(true);
    QCOMPARE(animation.frame(), 1);
    QCOMPARE(nextFrame(animation), 2);
    animation.setActive(false);
}

ONDREL_QTEST_MAIN(AnimateTest)
#include "animate_test.moc"
