#include "forms/WindowFrame.h"

#include "platform/Controls.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QProgressBar>

WindowFrame::WindowFrame(QWidget& window, const Panels& panels, QProgressBar& progress,
                         std::function<std::string()> selectedFolder)
    : window_(window)
    , panels_(panels)
    , progress_(progress)
    , selectedFolder_(std::move(selectedFolder))
{
}

void WindowFrame::setStatus(int panel, const QString& text) const
{
    if (panel >= 0 && panel < kPanels)
        panels_[static_cast<std::size_t>(panel)]->setText(text);
}

void WindowFrame::showError(const QString& caption, const QString& text) const
{
    platform::showErrorBox(&window_, caption, text);
}

void WindowFrame::reportOpenFailure(const std::string& path, tag::OpenMode mode) const
{
    showError(QStringLiteral("Korvex v1.1 - IO Error.... DOH !!"), platform::fromFileName(tag::openErrorText(path)));
    if (mode != tag::OpenMode::Read)
        progress_.setValue(0);
}
