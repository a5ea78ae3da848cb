/*
 * Writes the status bar's texts and shows the error boxes for the pages. A file's size and a run's
 * count share one panel, so the later call replaces the earlier text. The controls belong to
 * others and must outlive this object; its methods are const because they change only those
 * controls, not the frame's own members.
 */
#include "forms/WindowFrame.h"

#include "forms/Look.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QProgressBar>

#include <cstring>

WindowFrame::WindowFrame(QWidget& window, const Panels& panels, QProgressBar& progress)
    : window_(window)
    , panels_(panels)
    , progress_(progress)
{
}

void WindowFrame::setPanel(Panel panel, const QString& text) const
{
    panels_[panel]->setText(text);
}

void WindowFrame::showListedCount(std::size_t files) const
{
    setPanel(kCountPanel, QStringLiteral("MP3's listed : %1").arg(files));
}

void WindowFrame::showFileSize(const QString& size) const
{
    setPanel(kStatusPanel, size);
}

void WindowFrame::showNoFileSize() const
{
    setPanel(kStatusPanel, QStringLiteral("File Size : "));
}

void WindowFrame::showFilesProcessed(int files) const
{
    setPanel(kStatusPanel, QStringLiteral("Files Processed : %1").arg(files));
}

void WindowFrame::clearFileStatus() const
{
    setPanel(kStatusPanel, QString());
}

void WindowFrame::showError(const QString& caption, const QString& text) const
{
    platform::showErrorBox(&window_, caption, text);
}

void WindowFrame::reportOpenFailure(const std::string& path, tag::OpenMode mode, int error) const
{
    QString text = platform::fromFileName(tag::openErrorText(path));
    // An error of 0 means that the reason is not known, and the text then stays without a second
    // line.
    if (error > 0)
        text += QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(error));
    showError(look::kFileErrorCaption, text);
    if (mode != tag::OpenMode::Read)
        progress_.setValue(0);
}
