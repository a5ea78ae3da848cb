#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace platform {

// The find-computer animation of the batch runs: a magnifier passing over a
// computer in 8 frames, drawn by the program, repeated until stopped. Each
// time it is made active it plays from frame 1; stopped, it keeps the frame
// it reached.
class Animate : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStopFrame = 8;
    static constexpr int kFrameMs = 90;

    explicit Animate(QWidget* parent = nullptr);

    bool active() const { return timer_.isActive(); }
    void setActive(bool active);

    // 1 to kStopFrame.
    int frame() const { return frame_; }

    QSize sizeHint() const override { return {48, 45}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer timer_;
    int frame_ = 1;
};

// One frame as a picture, for the widget and for looking at it.
void paintFindComputer(QPainter& painter, int frame);

} // namespace platform
