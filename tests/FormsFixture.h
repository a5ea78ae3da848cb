#pragma once

// The forms of the program, made for one Qt test: its own working folder
// (the start-up folder), its own XDG_CONFIG_HOME, and error boxes recorded
// instead of shown. Tests find the controls by their objectName and use them
// as a person would.
//
//     FormsFixture f;
//     writeBytes(f.path("a.mp3"), "...");
//     f.chooseFolder(f.work());          // the folder dialog's folder, listed
//     f.clickRow(0);                     // a click on ListView's row 0
//     f.find<QLineEdit>("TitleEdit").text();
//     QCOMPARE(f.boxes.size(), 0u);      // no error box was shown

#include "QtTestMain.h"
#include "TempDir.h"
#include "files/Folder.h"
#include "forms/AboutBox.h"
#include "forms/FolderDialog.h"
#include "forms/MainWindow.h"
#include "forms/Startup.h"
#include "platform/FolderList.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RecordedBox {
    QString caption;
    QString text;
};

class FormsFixture {
public:
    // With create false, the test prepares settings or folders first and
    // calls createForms() itself.
    explicit FormsFixture(bool create = true)
        : savedConfigHome_(qgetenv("XDG_CONFIG_HOME"))
        , hadConfigHome_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        , savedStateHome_(qgetenv("XDG_STATE_HOME"))
        , hadStateHome_(qEnvironmentVariableIsSet("XDG_STATE_HOME"))
        , startFolder_(files::workingFolder())
    {
        std::filesystem::create_directory(config_.path() / "config");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((config_.path() / "config").string()));
        // The journals of the runs a test makes stay with the test.
        std::filesystem::create_directory(config_.path() / "state");
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString((config_.path() / "state").string()));
        if (!files::enterFolder(temp_.path().string()))
            qFatal("cannot enter the test folder");
        work_ = files::workingFolder();
        previousHandler_ = platform::setErrorBoxHandler(
            [this](const QString& caption, const QString& text) { boxes.push_back({caption, text}); });
        answerer_ = std::make_unique<QuestionAnswerer>(*this);
        if (create)
            createForms();
    }

    ~FormsFixture()
    {
        forms_.reset();
        platform::setErrorBoxHandler(previousHandler_);
        files::enterFolder(startFolder_);
        if (hadConfigHome_)
            qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        else
            qunsetenv("XDG_CONFIG_HOME");
        if (hadStateHome_)
            qputenv("XDG_STATE_HOME", savedStateHome_);
        else
            qunsetenv("XDG_STATE_HOME");
    }

    FormsFixture(const FormsFixture&) = delete;
    FormsFixture& operator=(const FormsFixture&) = delete;

    void createForms() { forms_ = ::createForms(); }

    MainWindow& main() const { return *forms_; }
    // The dialogs are made when first opened; a test that reaches into one
    // before has it made as opening it would.
    QDialog& folderDialog() const { return forms_->folderDialog(); }
    QDialog& about() const { return forms_->aboutBox(); }

    // A control inside `parent` by its objectName; a missing one ends the
    // test program, for no check could go on without it.
    template <typename T = QWidget>
    static T& control(const QObject& parent, const char* name)
    {
        T* found = parent.findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no %s named %s in %s", T::staticMetaObject.className(), name, qPrintable(parent.objectName()));
        return *found;
    }
    // A control of the main window.
    template <typename T = QWidget>
    T& find(const char* name) const
    {
        return control<T>(main(), name);
    }

    // A press of the left mouse button on a button, check box or label.
    void click(const char* name) const { QTest::mouseClick(&find(name), Qt::LeftButton); }
    QAction& action(const char* name) const { return control<QAction>(main(), name); }

    // Types into a field as a person would, over what it held: all of it
    // selected, then one key for each character (Delete when there is none).
    static void typeInto(QWidget& field, const QString& text)
    {
        field.setFocus();
        QLineEdit* line = qobject_cast<QLineEdit*>(&field);
        if (auto* box = qobject_cast<QComboBox*>(&field))
            line = box->lineEdit();
        if (line)
            line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(&field, Qt::Key_Delete);
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    // Chooses an item of a combo box from its list, as opening the list,
    // moving to the item and pressing Enter do.
    static void chooseItem(QComboBox& box, int index)
    {
        box.showPopup();
        QAbstractItemView* items = box.view();
        items->setCurrentIndex(items->model()->index(index, 0));
        QTest::keyClick(items, Qt::Key_Return);
    }

    // The test's own folder, as the system reports it; the working
    // directory when the forms were created.
    const std::string& work() const { return work_; }
    std::string path(const std::string& name) const { return work_ + "/" + name; }
    std::string makeFolder(const std::string& name) const
    {
        std::filesystem::create_directories(path(name));
        return path(name);
    }

    // The settings file of this test, where LastDir lives.
    QString configFile() const { return platform::Registry::filePath(); }
    void setLastDir(const QVariant& value) const
    {
        QSettings settings(configFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("LastDir"), value);
    }
    QVariant lastDir() const
    {
        return QSettings(configFile(), QSettings::IniFormat).value(QStringLiteral("LastDir"));
    }

    // The folder list of the folder dialog; its folder is the selected one.
    platform::DirectoryList& folderList() const
    {
        return control<platform::DirectoryList>(folderDialog(), "DirectoryListBox");
    }
    std::string selectedFolder() const { return folderList().directory(); }

    // Makes the folder the dialog's folder (and the working directory), as
    // opening it in the dialog would, then lists it with the refresh button.
    void chooseFolder(const std::string& folder) const
    {
        folderList().setDirectory(folder);
        click("RefreshDirectoryBtn");
    }

    QListView& list() const { return find<QListView>("ListView"); }
    QModelIndex row(int row) const { return list().model()->index(row, 0); }
    int rows() const { return list().model()->rowCount(); }
    QString caption(int row) const { return this->row(row).data().toString(); }
    QStringList listed() const
    {
        QStringList captions;
        for (int row = 0; row < rows(); ++row)
            captions << caption(row);
        return captions;
    }
    QList<int> selectedRows() const
    {
        QList<int> selected;
        for (const QModelIndex& index : list().selectionModel()->selectedIndexes())
            selected << index.row();
        return selected;
    }
    int currentRow() const { return list().currentIndex().row(); }
    // Where a row is drawn in the list's viewport.
    QRect rowRect(int row) const { return list().visualRect(this->row(row)); }

    // A click on a row of the list. A click on the row already selected
    // would also start editing its caption a moment later; these tests want
    // the click alone, so the row is not selected before.
    void clickRow(int row) const
    {
        QListView& files = list();
        const QModelIndex index = this->row(row);
        if (!index.isValid())
            qFatal("no row %d in the list", row);
        files.clearSelection();
        files.scrollTo(index);
        QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, files.visualRect(index).center());
    }

    // Edits a row's caption in place, as F2, typing and Enter do.
    void editCaption(int row, const QString& text) const
    {
        QListView& files = list();
        clickRow(row);
        QTest::keyClick(&files, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        for (QLineEdit* candidate : files.viewport()->findChildren<QLineEdit*>()) {
            if (candidate->isVisibleTo(files.viewport()))
                editor = candidate;
        }
        if (!editor)
            qFatal("no caption editor opened");
        typeInto(*editor, text);
        // The view takes the text and closes the editor once the key is over.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The status bar's panels: 0 the count, 1 a size or a run's status.
    QString status(int panel) const
    {
        return find<QLabel>(QStringLiteral("StatusBarPanel%1").arg(panel).toLatin1().constData()).text();
    }

    // The lines of the batch report.
    QStringList report() const
    {
        const QListWidget& box = find<QListWidget>("OutPutBox");
        QStringList lines;
        for (int i = 0; i < box.count(); ++i)
            lines << box.item(i)->text();
        return lines;
    }

    // Runs an action that shows a modal dialog; `inside` runs once the
    // dialog is open and must close it.
    static void whileModal(const std::function<void()>& open, const std::function<void()>& inside)
    {
        QTimer::singleShot(0, inside);
        open();
    }

    std::vector<RecordedBox> boxes;

    // The question before a run that would destroy values: each one asked
    // is recorded with its text and answered by a click on the button named
    // here, the never-ask box ticked first when neverAskAgain is set; with
    // no name the test answers itself. By default the run goes on, as the
    // tests of the runs themselves want.
    QStringList questions;
    const char* lossAnswer = "LossGoOnBtn";
    bool neverAskAgain = false;

private:
    class QuestionAnswerer : public QObject {
    public:
        explicit QuestionAnswerer(FormsFixture& f)
            : f_(f)
        {
            qApp->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Show || watched->objectName() != QLatin1String("LossQuestion"))
                return false;
            auto* box = static_cast<QWidget*>(watched);
            f_.questions << control<QLabel>(*box, "LossQuestionText").text();
            QTimer::singleShot(0, box, [box, tick = f_.neverAskAgain, answer = f_.lossAnswer] {
                if (tick) {
                    // On its square: the box is wider than its text.
                    QWidget& check = control<QWidget>(*box, "LossNeverAskCheckBox");
                    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(8, check.height() / 2));
                }
                if (answer)
                    QTest::mouseClick(&control<QWidget>(*box, answer), Qt::LeftButton);
            });
            return false;
        }

    private:
        FormsFixture& f_;
    };

    TempDir temp_;
    TempDir config_;
    QByteArray savedConfigHome_;
    bool hadConfigHome_;
    QByteArray savedStateHome_;
    bool hadStateHome_;
    std::string startFolder_;
    std::string work_;
    platform::ErrorBoxHandler previousHandler_;
    std::unique_ptr<MainWindow> forms_;
    std::unique_ptr<QuestionAnswerer> answerer_;
};
