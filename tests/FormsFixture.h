#pragma once

// The forms of the program, made for one Qt test: its own working folder
// (the start-up folder), its own XDG_CONFIG_HOME, and error boxes recorded
// instead of shown. Use ONDREL_QTEST_MAIN instead of QTEST_MAIN, so that an
// exception thrown in a handler reaches the application's default handler
// as in the program.
//
//     FormsFixture f;
//     writeBytes(f.path("a.mp3"), "...");
//     f.chooseFolder(f.work());       // the folder dialog's folder, listed
//     f.selectRow(0);                 // ListView's row 0 selected
//     QCOMPARE(f.boxes.size(), 0u);   // no error box was shown

#include "TempDir.h"
#include "browse/Listing.h"
#include "files/Folder.h"
#include "forms/About.h"
#include "forms/DirForm.h"
#include "forms/Main.h"
#include "forms/Startup.h"
#include "platform/Application.h"
#include "platform/FolderList.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QListWidget>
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
        , startFolder_(files::workingFolder())
    {
        std::filesystem::create_directory(config_.path() / "config");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((config_.path() / "config").string()));
        if (!files::enterFolder(temp_.path().string()))
            qFatal("cannot enter the test folder");
        work_ = files::workingFolder();
        previousHandler_ = platform::setErrorBoxHandler(
            [this](const QString& caption, const QString& text) { boxes.push_back({caption, text}); });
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
    }

    FormsFixture(const FormsFixture&) = delete;
    FormsFixture& operator=(const FormsFixture&) = delete;

    void createForms() { forms_ = ::createForms(); }

    TMainForm& main() const { return *MainForm; }
    TSelectDirectoryForm& dialog() const { return *SelectDirectoryForm; }
    TAboutForm& about() const { return *AboutForm; }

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

    // Makes the folder the dialog's folder (and the working directory), as
    // opening it in the dialog and pressing OK would, then lists it.
    void chooseFolder(const std::string& folder)
    {
        dialog().DirectoryListBox->setDirectory(folder);
        main().ScanDirectory();
    }

    void selectRow(int row) { main().ListView->setCurrentRow(row); }

    // Runs a handler that shows a modal dialog; action runs once the dialog
    // is open and must close it.
    static void whileModal(const std::function<void()>& open, const std::function<void()>& action)
    {
        QTimer::singleShot(0, action);
        open();
    }

    std::vector<RecordedBox> boxes;

private:
    TempDir temp_;
    TempDir config_;
    QByteArray savedConfigHome_;
    bool hadConfigHome_;
    std::string startFolder_;
    std::string work_;
    platform::ErrorBoxHandler previousHandler_;
    std::unique_ptr<TMainForm> forms_;
};

#define ONDREL_QTEST_MAIN(TestObject)                     \
    int main(int argc, char** argv)                       \
    {                                                     \
        platform::Application app(argc, argv);            \
        TestObject test;                                  \
        return QTest::qExec(&test, argc, argv);           \
    }
