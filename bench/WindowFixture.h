#pragma once

// The program's window for the benchmarks, reached as the tests reach it:
// by the objectNames of its controls.

#include "forms/FileList.h"
#include "forms/FolderDialog.h"
#include "forms/MainWindow.h"
#include "forms/Startup.h"
#include "platform/FolderList.h"

#include <QAbstractButton>
#include <QListWidget>

#include <memory>
#include <string>

namespace bench {

template <typename T = QWidget>
T& control(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control named %s", name);
    return *found;
}

// The window with the folder chosen in its folder dialog, as the dialog's
// OK leaves it: the folder selected and current, not yet listed.
inline std::unique_ptr<MainWindow> windowOn(const std::string& folder)
{
    std::unique_ptr<MainWindow> window = createForms();
    control<platform::DirectoryList>(window->folderDialog(), "DirectoryListBox").setDirectory(folder);
    return window;
}

// The listing of the selected folder, as the refresh button starts it.
inline void listFolder(const QWidget& window)
{
    control<QAbstractButton>(window, "RefreshDirectoryBtn").click();
}

inline FileList& fileList(const QWidget& window)
{
    return control<FileList>(window, "ListView");
}

} // namespace bench
