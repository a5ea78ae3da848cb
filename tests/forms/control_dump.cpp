// Prints every control of the window, the folder dialog and the About box
// (objectName, class, geometry, text, enabled, visible) on each tab of a
// window opened on an example folder, one line per control, so that two
// builds can be compared with diff. With --show TAB it shows the window on
// that tab instead and waits, for a screenshot.
//
//     forms_control_dump HOME > before.txt
//     forms_control_dump HOME --show 2
//
// HOME is emptied and filled with the example folder; its path is printed
// as <HOME>.

#include "files/Folder.h"
#include "forms/AboutBox.h"
#include "forms/FolderDialog.h"
#include "forms/MainWindow.h"
#include "forms/Startup.h"
#include "platform/Application.h"
#include "platform/FolderList.h"
#include "platform/MessageBox.h"
#include "tag/Record.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Drives the real window through a fixed script of clicks and prints its state after the steps, so
// the order of the steps in main is part of the output. The example files come first, then the
// environment, then the application and its forms, since a platform chosen later would have no
// effect. Steps find their controls by object name, and dump turns widgets into text with a
// placeholder for home, which main sets before anything reads it. At the end the music files are
// listed with size and hash, to show what the runs left on disk.
std::string home;

// Searches the whole tree under parent and matches both name and type: a control of that name but
// another class counts as missing. main does not catch the exception, so a missing control ends
// the run instead of quietly skipping a step.
template <typename T = QWidget>
T& control(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("no control named ") + name);
    return *found;
}

void writeSong(const std::filesystem::path& file, const tag::Record* record)
{
    std::ofstream out(file, std::ios::binary);
    // The filler never contains the "TAG" marker, so with a null record the file has no tag. A
    // record goes last, where ID3v1 is looked for.
    out << std::string(4096, '\xFF');
    if (record) {
        const tag::id3v1::Bytes bytes = record->render();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

std::string makeMusic()
{
    // Files renamed or retagged by an earlier run would change the next dump, so everything under
    // home goes first.
    std::filesystem::remove_all(home);
    const std::filesystem::path folder = std::filesystem::path(home) / "Hudba";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(std::filesystem::path(home) / "config");
    std::filesystem::create_directories(std::filesystem::path(home) / "state");
    const tag::Record blueSky{"Blue Sky", "Nova", "First", "2001", "", tag::genreNumber("Pop")};
    const tag::Record northWind{"North Wind", "Nova", "First", "2002", "x", 3};
    // The cases differ on purpose: a name that agrees with its tag, a name that tells nothing of
    // its tag, and two files without a tag, one of them with a letter outside ASCII.
    writeSong(folder / "Nova - Blue Sky.mp3", &blueSky);
    writeSong(folder / "track03.mp3", &northWind);
    writeSong(folder / "Nova-Last_Train.mp3", nullptr);
    writeSong(folder / "Čierna.mp3", nullptr);
    return folder.string();
}

// The first matching class decides, so a derived class must be tested before its base. An object
// of none of these classes gives an empty text.
QString text(const QObject& object)
{
    if (auto* label = qobject_cast<const QLabel*>(&object))
        return label->text();
    // A checked box "Artist" gives "Artist [x]", an unchecked one "Artist [ ]"; a plain button
    // gives its caption alone.
    if (auto* button = qobject_cast<const QAbstractButton*>(&object))
        return button->text() + (button->isCheckable() ? (button->isChecked() ? " [x]" : " [ ]") : "");
    if (auto* line = qobject_cast<const QLineEdit*>(&object))
        return line->text() + QStringLiteral(" max=%1").arg(line->maxLength());
    if (auto* box = qobject_cast<const QComboBox*>(&object))
        return box->currentText() + QStringLiteral(" items=%1").arg(box->count());
    if (auto* group = qobject_cast<const QGroupBox*>(&object))
        return group->title();
    // Must stay ahead of the QListView test: a QListWidget is a QListView too and would be caught
    // there.
    if (auto* list = qobject_cast<const QListWidget*>(&object)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items.join(QStringLiteral(" | "));
    }
    if (auto* view = qobject_cast<const QListView*>(&object)) {
        QStringList rows;
        for (int i = 0; i < view->model()->rowCount(); ++i)
            rows << view->model()->index(i, 0).data().toString();
        // With no current row the index is invalid and prints as current=-1.
        return rows.join(QStringLiteral(" | ")) + QStringLiteral(" current=%1").arg(view->currentIndex().row());
    }
    if (auto* tabs = qobject_cast<const QTabWidget*>(&object)) {
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i)
            names << tabs->tabText(i);
        return names.join(QStringLiteral(" | ")) + QStringLiteral(" current=%1").arg(tabs->currentIndex());
    }
    // A value of 40 in a range of 0 to 100 gives "40/0..100".
    if (auto* bar = qobject_cast<const QProgressBar*>(&object))
        return QStringLiteral("%1/%2..%3").arg(bar->value()).arg(bar->minimum()).arg(bar->maximum());
    // Line breaks become a visible \n, which keeps a memo on one line of the dump.
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(&object))
        return memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    if (auto* dialog = qobject_cast<const QDialog*>(&object))
        return dialog->windowTitle();
    return {};
}

void dump(const char* when, QWidget& top)
{
    std::printf("== %s: %s\n", when, qPrintable(top.objectName()));
    QList<QWidget*> widgets{&top};
    widgets += top.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // findChildren also reaches dialogs and menus that belong to the window. Each of those is
        // a window of its own, so it is left out here; the two dialogs get their own dump.
        if (widget != &top && widget->window() != &top)
            continue;
        const QRect g = widget->geometry();
        QString shown = text(*widget);
        // Runs in different folders stay comparable: "/tmp/a/Hudba" prints as "<HOME>/Hudba".
        shown.replace(QString::fromStdString(home), QStringLiteral("<HOME>"));
        // isVisibleTo asks whether the widget would show if top did, so a dialog that is not open
        // still gives useful values, and controls on a tab not in front print vis=0.
        std::printf("%s %s (%d,%d %dx%d) [%s] en=%d vis=%d fg=%s bg=%s\n", qPrintable(widget->objectName()),
                    widget->metaObject()->className(), g.x(), g.y(), g.width(), g.height(), qPrintable(shown),
                    widget->isEnabled(), widget->isVisibleTo(&top),
                    qPrintable(widget->palette().color(QPalette::Text).name()),
                    qPrintable(widget->palette().color(QPalette::Base).name()));
    }
    // Menus were skipped above as windows, so their entries are printed from the actions. Those
    // without a name are left out.
    for (QAction* action : top.findChildren<QAction*>()) {
        if (!action->objectName().isEmpty())
            std::printf("action %s [%s] %s en=%d\n", qPrintable(action->objectName()), qPrintable(action->text()),
                        qPrintable(action->shortcut().toString()), action->isEnabled());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: forms_control_dump HOME [--show TAB]\n");
        return 2;
    }
    // Made absolute because the XDG variables below must hold absolute paths.
    home = std::filesystem::absolute(argv[1]).lexically_normal().string();
    // -1 stands for dump mode and is tested as showTab < 0 from here on. Text that is no number
    // becomes 0, the first tab.
    const int showTab = argc == 4 ? std::atoi(argv[3]) : -1;
    const std::string music = makeMusic();
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/config"));
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(home + "/state"));
    // Qt picks its platform when the application object is built, so this must come before it. A
    // dump then needs no screen.
    if (showTab < 0)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    // Prints instead of opening a box, which would wait for someone to close it. The line lands
    // between the dumps where the error arose.
    platform::setErrorBoxHandler([](const QString& caption, const QString& text) {
        std::printf("box [%s] [%s]\n", qPrintable(caption), qPrintable(text));
    });
    files::enterFolder(home);
    const auto window = createForms();
    window->show();
    auto& pages = control<QTabWidget>(*window, "PageControl1");
    QDialog& dialog = window->folderDialog();
    // Both dialogs as once opened, so that every dump holds what it did.
    window->aboutBox();
    if (showTab < 0)
        dump("start", *window);
    control<platform::DirectoryList>(dialog, "DirectoryListBox").setDirectory(music);
    control<QAbstractButton>(*window, "RefreshDirectoryBtn").click();
    auto& list = control<QListView>(*window, "ListView");
    // The picture shows a file's tag in the editor's fields.
    const QModelIndex shown = list.model()->index(showTab < 0 ? 0 : 1, 0);
    list.setCurrentIndex(shown);
    // The click is what makes the editor read the file; being selected is not enough.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(shown).center());
    QCoreApplication::processEvents();
    if (showTab >= 0) {
        pages.setCurrentIndex(showTab);
        return app.exec();
    }
    dump("listed, row 0 shown", *window);
    // Starts at 1 because the dump just made covers tab 0.
    for (int tab = 1; tab < pages.count(); ++tab) {
        pages.setCurrentIndex(tab);
        QCoreApplication::processEvents();
        // The temporary string lives until dump returns, so the pointer stays valid for the call.
        dump(qPrintable(QStringLiteral("tab %1").arg(tab)), *window);
    }
    // A run and a preview leave their report, status and list.
    pages.setCurrentIndex(3);
    // click() does nothing on a disabled button, so such a step would show up only as an unchanged
    // dump.
    control<QAbstractButton>(*window, "RenamePreviewBtn").click();
    dump("names from tags, preview", *window);
    control<QAbstractButton>(*window, "Button3").click();
    dump("names from tags, run", *window);
    pages.setCurrentIndex(1);
    control<QAbstractButton>(*window, "MassArtistCheckBox").click();
    control<QLineEdit>(*window, "MassArtistEdit").setText(QStringLiteral("Zoe"));
    control<QAbstractButton>(*window, "MassApplyTagBtn").click();
    dump("mass tag, run", *window);
    control<QAction>(*window, "FileUndoMenu").trigger();
    dump("undo", *window);
    pages.setCurrentIndex(0);
    dump("tab 0 again", *window);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(music))
        names.push_back(entry.path().filename().string());
    // The directory iterator promises no order. Sorting by bytes puts capitals before small
    // letters and names starting outside ASCII last.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::ifstream in(music + "/" + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::uint64_t hash = 1469598103934665603u;
        // Taken as unsigned char so that 0xFF enters as 255, not sign-extended to 64 bits. The
        // product wraps modulo 2^64, as unsigned arithmetic does.
        for (const unsigned char c : bytes)
            hash = (hash ^ c) * 1099511628211u;
        std::printf("file %s %zu %016jx\n", name.c_str(), bytes.size(), static_cast<std::uintmax_t>(hash));
    }
    // show() returns at once, where exec() would wait for the dialog to be closed.
    dialog.show();
    QCoreApplication::processEvents();
    dump("folder dialog", dialog);
    dialog.hide();
    dump("about", window->aboutBox());
    return 0;
}
