#pragma once

#include "tag/TagFile.h"

#include <QString>

#include <array>
#include <cstddef>
#include <string>

class QLabel;
class QProgressBar;
class QWidget;

// What the pages share of the window around them: the status bar's panels,
// the progress bar and the error boxes. The window makes the controls and
// passes this to each page.
class WindowFrame {
public:
    // The panels of the status bar: the count of listed files, a file's size
    // or a run's status, and the one under the progress bar.
    static constexpr int kPanels = 3;
    using Panels = std::array<QLabel*, kPanels>;

    WindowFrame(QWidget& window, const Panels& panels, QProgressBar& progress);

    QWidget& window() const { return window_; }
    QProgressBar& progress() const { return progress_; }

    void showListedCount(std::size_t files) const;
    void showFileSize(const QString& size) const;
    // "File Size : " with no size: no file is shown.
    void showNoFileSize() const;
    void showFilesProcessed(int files) const;
    // Empties the panel of the size and the run's status.
    void clearFileStatus() const;

    // A modal box with the error icon, owned by the window.
    void showError(const QString& caption, const QString& text) const;

    // The I/O error box of a failed open of the file at path; after a
    // failed open for writing the progress bar goes back to 0. The box's
    // text speaks of write access whatever the open was for, so the system's
    // reason (an errno), when known, follows it on a line of its own.
    void reportOpenFailure(const std::string& path, tag::OpenMode mode, int error = 0) const;

private:
    enum Panel : std::size_t { kCountPanel, kStatusPanel };
    void setPanel(Panel panel, const QString& text) const;

    QWidget& window_;
    Panels panels_;
    QProgressBar& progress_;
};
