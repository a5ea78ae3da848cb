#pragma once

#include <QObject>

class EditorPage;
class QListWidget;
class QWidget;
class RunAnimation;
class WindowFrame;

namespace batch {
struct Job;
}

// The frame of the three batch runs in the window. The core walks the
// listed files; the window shows the report in the report box, the status
// and the progress as it goes, with the page's animation over its warning
// box. A close of the window asked for while a run lasts waits until the
// run is over: it would end the program with a file half written.
class RunFrame : public QObject {
    Q_OBJECT
public:
    RunFrame(const WindowFrame& frame, QListWidget& report, EditorPage& editor);

    // Runs the job over the files listed on the editor page. A run asked
    // for while one lasts is not started.
    void run(RunAnimation& animation, const batch::Job& job);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const WindowFrame& frame_;
    QWidget& window_;
    QListWidget& report_;
    EditorPage& editor_;
    bool running_ = false;
    bool closeAfterRun_ = false;
};
