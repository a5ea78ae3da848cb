#include "forms/RunFrame.h"

#include "batch/Report.h"
#include "batch/Journalled.h"
#include "batch/Losses.h"
#include "batch/Run.h"
#include "forms/BatchPage.h"
#include "forms/Look.h"
#include "forms/LossQuestion.h"
#include "forms/ReportBox.h"
#include "forms/WindowFrame.h"
#include "forms/WorkList.h"
#include "journal/Journal.h"
#include "batch/Undo.h"
#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Preferences.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

// A run over thousands of files shows its progress at most every
// kRepaintMs, and waits kDrawShare times as long as the last drawing took:
// drawing after every file would cost more than the files themselves.
constexpr qint64 kRepaintMs = 33;
constexpr qint64 kDrawShare = 20;

// Shows a run in the window as it goes. Lines, status and progress reach the
// window together, a few times a second: the user sees the run move, and no
// file waits for a repaint.
class WindowRunView : public batch::RunObserver {
public:
    WindowRunView(const WindowFrame& frame, QListWidget& report, const bool& stopAsked)
        : frame_(frame)
        , report_(report)
        , stopAsked_(stopAsked)
    {
        clock_.start();
    }

    bool stopAsked() override { return stopAsked_; }

    void line(std::string_view text) override
    {
        pending_.append(platform::fromFileName(text));
        // The file's own line carries why it was not done; the lines after
        // it are its details.
        reasons_.append(std::exchange(reason_, QString()));
    }

    void fileOutcome(std::string_view, const batch::Outcome& outcome) override
    {
        reason_ = platform::fromFileName(batch::failureReason(outcome));
    }

    void fileDone(int number, int advanced) override
    {
        progress_ = advanced;
        if (clock_.elapsed() < nextRepaint_)
            return;
        const qint64 drawFrom = clock_.elapsed();
        show(number);
        // The user's input too: Escape and the stop button are heard, the
        // rest is held back by the run frame.
        QCoreApplication::processEvents();
        // A long report takes longer to lay out: drawing keeps to a small
        // share of the run however many lines it holds.
        const qint64 now = clock_.elapsed();
        nextRepaint_ = now + std::max(kRepaintMs, kDrawShare * (now - drawFrom));
    }

    void openFailed(int number, int advanced, const std::string& path, tag::OpenMode mode) override
    {
        progress_ = advanced;
        show(number);
        frame_.reportOpenFailure(path, mode);
    }

    void show(int fileNumber)
    {
        frame_.showFilesProcessed(fileNumber);
        // The bar would repaint itself at once, on its own; it is drawn with
        // the rest of the window instead.
        QProgressBar& bar = frame_.progress();
        bar.setUpdatesEnabled(false);
        bar.setValue(progress_);
        bar.setUpdatesEnabled(true);
        flush();
    }

    void flush()
    {
        if (pending_.isEmpty())
            return;
        const int first = report_.count();
        report_.addItems(pending_);
        for (int i = 0; i < reasons_.size(); ++i) {
            if (!reasons_[i].isEmpty())
                report_.item(first + i)->setData(reportbox::kReasonRole, reasons_[i]);
        }
        pending_.clear();
        reasons_.clear();
        report_.scrollToBottom();
    }

private:
    const WindowFrame& frame_;
    QListWidget& report_;
    const bool& stopAsked_;
    QStringList pending_;
    QStringList reasons_; // one a pending line, empty for most
    QString reason_;
    int progress_ = 0;
    QElapsedTimer clock_;
    qint64 nextRepaint_ = kRepaintMs;
};

} // namespace

RunFrame::RunFrame(const WindowFrame& frame, QListWidget& report, const WorkList& work, FilesChanged filesChanged)
    : QObject(&frame.window())
    , frame_(frame)
    , window_(frame.window())
    , report_(report)
    , work_(work)
    , filesChanged_(std::move(filesChanged))
{
    window_.installEventFilter(this);
    // Placed over the report each time a run begins (the report grows with
    // the window): there only while a run lasts, it moves no other control.
    stopButton_ = platform::button(&report_, "StopRunBtn", QStringLiteral("Zastaviť"), QRect(0, 0, 70, 20));
    stopButton_->setFocusPolicy(Qt::NoFocus);
    stopButton_->hide();
    connect(stopButton_, &QPushButton::clicked, this, [this] { stopAsked_ = true; });
}

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

bool within(const QWidget* widget, const QWidget* area)
{
    return widget && area && (widget == area || area->isAncestorOf(widget));
}

} // namespace

bool RunFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && running_ && watched == &window_) {
        event->ignore();
        closeAfterRun_ = true;
        return true;
    }
    if (running_ && isUserInput(event->type()))
        return inputDuringRun(watched, event);
    return false;
}

// The run goes on in the window's own thread, which hears the user between
// files. Only the stop is let through: a click elsewhere could start a
// second run over the files the first is changing, or write a tag under it.
// A message box the run shows (a file that cannot be opened) is answered
// as always.
bool RunFrame::inputDuringRun(QObject* watched, QEvent* event)
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    // The window system's events reach the window first, and then the
    // control they are for: they are judged there.
    if (!widget)
        return false;
    if (within(widget, QApplication::activeModalWidget()) && QApplication::activeModalWidget() != &window_)
        return false;
    if (within(widget, stopButton_))
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stopAsked_ = true;
        return true;
    }
    // Taken as the control's own key, so that no shortcut of the menu fires.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}

bool RunFrame::startBusy()
{
    if (running_)
        return false;
    running_ = true;
    stopAsked_ = false;
    qApp->installEventFilter(this);
    // In the report's upper right corner, beside its scroll bar.
    const int right = report_.width() - report_.frameWidth() - report_.verticalScrollBar()->sizeHint().width();
    stopButton_->move(right - stopButton_->width() - 2, report_.frameWidth() + 2);
    stopButton_->show();
    stopButton_->raise();
    return true;
}

// Whatever ends a run, the window is left at rest; a close asked for
// during the run follows once the click that started it is over.
void RunFrame::endBusy()
{
    running_ = false;
    qApp->removeEventFilter(this);
    stopButton_->hide();
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
    }
}

void RunFrame::showReport()
{
    report_.setVisible(true);
    report_.setEnabled(true);
    report_.clear();
}

bool RunFrame::goOnDespiteLosses(RunAnimation& animation, const batch::Action& action)
{
    planned_ = nullptr;
    if (running_ || !platform::askBeforeLosses())
        return true;
    const batch::Losses losses = batch::findLosses(work_.folder(), work_.fileNames(), action);
    if (!losses.any()) {
        // Nothing asked: the run carries out the plans just made. After a
        // question the files are read again, however long it stood.
        planned_ = losses.plans;
        return true;
    }
    LossQuestion question(&window_, losses);
    const int answer = question.exec();
    if (answer == LossQuestion::Preview)
        preview(animation, action);
    if (answer != LossQuestion::GoOn)
        return false;
    if (question.neverAsk()) {
        try {
            platform::setAskBeforeLosses(false);
        } catch (const platform::Error& error) {
            // The run the user wants goes on; only the choice is not kept.
            frame_.showError(look::kIoErrorCaption, QString::fromStdString(error.what()));
        }
    }
    return true;
}

void RunFrame::run(RunAnimation& animation, const batch::Action& action)
{
    if (!goOnDespiteLosses(animation, action))
        return;
    batch::JournalledResult journalled;
    walk(
        animation,
        [&](const std::vector<std::string>& names, batch::RunObserver& view) -> std::optional<batch::RunResult> {
            journalled = batch::runJournalled(journal::defaultStateFolder(), work_.folder(), names, action, view,
                                              batch::JournalNeed::Required, std::exchange(planned_, nullptr));
            if (!journalled.started)
                return std::nullopt;
            return journalled.run;
        },
        true, action.renames());
    if (!journalled.started) {
        frame_.showError(look::kIoErrorCaption,
                         QStringLiteral("The changes could not be recorded for undo, so no file was changed. %1")
                             .arg(platform::fromFileName(journalled.journal.reason)));
    } else if (journalled.run.stop == batch::StopReason::NotRecorded) {
        // The report's FAILED line alone would not say why the run stopped.
        frame_.showError(look::kIoErrorCaption,
                         QStringLiteral("The change of file %1 could not be recorded for undo in %2, so the run "
                                        "stopped before changing it. What it changed before can be taken back.")
                             .arg(journalled.run.worked)
                             .arg(platform::fromFileName(journalled.journal.folder)));
    }
}

void RunFrame::preview(RunAnimation& animation, const batch::Action& action)
{
    const batch::Job job = action.preview();
    walk(
        animation,
        [&](const std::vector<std::string>& names, batch::RunObserver& view) -> std::optional<batch::RunResult> {
            return batch::run(work_.folder(), names, job, view);
        },
        false, false);
}

void RunFrame::walk(RunAnimation& animation, const Walk& work, bool changesFiles, bool renames)
{
    if (!startBusy())
        return;
    struct Running {
        RunFrame& runs;
        RunAnimation& animation;
        ~Running()
        {
            animation.setRunning(false);
            runs.endBusy();
        }
    };
    const Running running{*this, animation};

    animation.setRunning(true);
    showReport();

    const std::vector<std::string> names = work_.fileNames();
    // A range of 0 to 0 would show a busy bar that never ends: an empty list
    // keeps an empty bar.
    QProgressBar& progress = frame_.progress();
    progress.setRange(0, std::max(static_cast<int>(names.size()), 1));

    WindowRunView view(frame_, report_, stopAsked_);
    const std::optional<batch::RunResult> result = work(names, view);
    if (result && result->worked > 0)
        view.show(result->worked);
    animation.setRunning(false);
    progress.setValue(0);
    view.flush();
    if (!changesFiles || !result)
        return;

    // The run changed files behind tab 1: the editor must not keep showing,
    // and then write, fields of another file.
    // A run the user stopped renamed what it took on: the list shows that.
    filesChanged_(renames && (result->end == batch::Next::GoOn || result->stop == batch::StopReason::Asked));
}

void RunFrame::undo()
{
    replay([](const std::string& state, const std::string& folder, batch::UndoObserver& observer) {
        return batch::undo(state, folder, observer);
    });
}

void RunFrame::redo()
{
    replay([](const std::string& state, const std::string& folder, batch::UndoObserver& observer) {
        return batch::redo(state, folder, observer);
    });
}

namespace {

// Shows an undo or a redo as it goes, as WindowRunView shows a run: the
// lines and the bar a few times a second.
class WindowUndoView : public batch::UndoObserver {
public:
    WindowUndoView(const WindowFrame& frame, QListWidget& report, const bool& stopAsked)
        : frame_(frame)
        , report_(report)
        , stopAsked_(stopAsked)
    {
        clock_.start();
    }

    bool stopAsked() override { return stopAsked_; }

    void line(std::string_view text) override { pending_.append(platform::fromFileName(text)); }

    void progress(int done, int total) override
    {
        if (clock_.elapsed() < nextRepaint_ && done < total)
            return;
        QProgressBar& bar = frame_.progress();
        bar.setRange(0, std::max(total, 1));
        bar.setValue(done);
        flush();
        QCoreApplication::processEvents();
        nextRepaint_ = clock_.elapsed() + kRepaintMs;
    }

    void flush()
    {
        if (pending_.isEmpty())
            return;
        report_.addItems(pending_);
        pending_.clear();
        report_.scrollToBottom();
    }

private:
    const WindowFrame& frame_;
    QListWidget& report_;
    const bool& stopAsked_;
    QStringList pending_;
    QElapsedTimer clock_;
    qint64 nextRepaint_ = kRepaintMs;
};

} // namespace

void RunFrame::replay(const Replay& way)
{
    if (!startBusy())
        return;
    batch::UndoResult result;
    {
        // Whatever ends the undo, the window is left at rest: an exception
        // would otherwise leave every input held back for good.
        struct Running {
            RunFrame& runs;
            ~Running() { runs.endBusy(); }
        };
        const Running running{*this};
        showReport();
        WindowUndoView view(frame_, report_, stopAsked_);
        result = way(journal::defaultStateFolder(), work_.selectedFolder(), view);
        view.flush();
        frame_.progress().setValue(0);
    }
    if (!result.found)
        return;
    // As after a run: the editor shows no file whose tag may have changed.
    filesChanged_(result.renamed);
}
