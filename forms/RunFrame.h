#pragma once

#include "batch/Plan.h"
#include "batch/Undo.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QListWidget;
class QPushButton;
class QWidget;
class RunAnimation;
class WindowFrame;
class WorkList;

namespace batch {
struct Action;
struct RunResult;
class RunObserver;
}


// The frame of the three batch runs in the window. The core walks the
// listed files; the window shows the report in the report box, the status
// and the progress as it goes, with the page's animation over its warning
// box. A close of the window asked for while a run lasts waits until the
// run is over: it would end the program with a file half written. While a
// run, an undo or a redo lasts, Escape or the button over the report stops
// it after the files it has taken on; every other input waits, so nothing
// else can start meanwhile.
class RunFrame : public QObject {
    Q_OBJECT
public:
    // After a run or an undo changed files of the work list's folder, the
    // window is told, and whether files were renamed, so that it lists the
    // folder again.
    using FilesChanged = std::function<void(bool renamed)>;
    RunFrame(const WindowFrame& frame, QListWidget& report, const WorkList& work, FilesChanged filesChanged);

    // Runs the action over the files of the work list, each change
    // recorded first in the folder's journal, so that the run can be taken
    // back. A run asked for while one lasts is not started; one whose
    // journal cannot be kept changes nothing and says why in a box. A run
    // that would destroy values asks first (see LossQuestion), unless the
    // user said never: it may end up as the preview, or not start.
    void run(RunAnimation& animation, const batch::Action& action);

    // What the action would do to each listed file, in the report; nothing
    // is written.
    void preview(RunAnimation& animation, const batch::Action& action);

    // Takes back the last change in the selected folder, or makes again
    // what the last undo took back, reporting file by file.
    void undo();
    void redo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Replay = std::function<batch::UndoResult(const std::string& state, const std::string& folder,
                                                     batch::UndoObserver& observer)>;
    // The run over the listed names, telling the view as it goes; nothing
    // when it was not started.
    using Walk = std::function<std::optional<batch::RunResult>(const std::vector<std::string>& names,
                                                               batch::RunObserver& view)>;
    void walk(RunAnimation& animation, const Walk& work, bool changesFiles, bool renames);
    // Whether the run goes on after the question about what it destroys;
    // shows the preview instead when asked to.
    bool goOnDespiteLosses(RunAnimation& animation, const batch::Action& action);
    void replay(const Replay& way);
    void showReport();
    bool startBusy();
    void endBusy();
    // What the user's input does while a run lasts: true when it was taken.
    bool inputDuringRun(QObject* watched, QEvent* event);

    const WindowFrame& frame_;
    QWidget& window_;
    QListWidget& report_;
    const WorkList& work_;
    FilesChanged filesChanged_;
    QPushButton* stopButton_ = nullptr;
    bool running_ = false;
    // The plans of the check before a run, when it asked nothing.
    std::shared_ptr<const std::vector<batch::FilePlan>> planned_;
    bool stopAsked_ = false;
    bool closeAfterRun_ = false;
};
