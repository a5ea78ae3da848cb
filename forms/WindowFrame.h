#pragma once

#include "tag/TagFile.h"

#include <QString>

#include <array>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QWidget;

// What the pages share of the window around them: the selected folder, the
// status bar's panels, the progress bar and the error boxes. The window
// makes the controls and passes this to each page.
class WindowFrame {
public:
    // The panels of the status bar: 0 the count of listed files, 1 a file's
    // size or a run's status, 2 under the progress bar.
    static constexpr int kPanels = 3;
    using Panels = std::array<QLabel*, kPanels>;

    WindowFrame(QWidget& window, const Panels& panels, QProgressBar& progress,
                std::function<std::string()> selectedFolder);

    QWidget& window() const { return window_; }
    QProgressBar& progress() const { return progress_; }

    // The selected folder as file-system bytes, exactly as the folder
    // dialog holds it (a root keeps its delimiter).
    std::string folder() const { return selectedFolder_(); }

    void setStatus(int panel, const QString& text) const;

    // A modal box with the error icon, owned by the window.
    void showError(const QString& caption, const QString& text) const;

    // The I/O error box of a failed open of the file at path; after a
    // failed open for writing the progress bar goes back to 0.
    void reportOpenFailure(const std::string& path, tag::OpenMode mode) const;

private:
    QWidget& window_;
    Panels panels_;
    QProgressBar& progress_;
    std::function<std::string()> selectedFolder_;
};
