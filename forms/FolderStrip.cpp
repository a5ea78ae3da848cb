#include "forms/FolderStrip.h"

#include "forms/Look.h"
#include "platform/Controls.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

FolderStrip::FolderStrip(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setGeometry(8, 8, 473, 34);
    QLabel* caption = platform::label(this, "Label7", QStringLiteral("Zvolený priečinok : "), {10, 9});
    platform::setColour(caption, QPalette::WindowText, look::kCaptionText);
    platform::setColour(caption, QPalette::Text, look::kCaptionText);
    // The label was placed for a narrower font; it keeps its width, which
    // the folder list shortens the folder to, and starts after Label7.
    folder_ = platform::named(new QLabel(this), "DirectoryLabel");
    folder_->setGeometry(std::max(104, caption->geometry().right() + 2), 9, 209, 16);
    platform::setColour(folder_, QPalette::WindowText, look::kFolderText);
    platform::setColour(folder_, QPalette::Text, look::kFolderText);
    QPushButton* change = platform::button(this, "Button1", QStringLiteral("Zmeniť priečinok"), QRect(352, 6, 115, 24));
    change->setToolTip(QStringLiteral("Zvolte pracovnú zónu"));
    connect(change, &QPushButton::clicked, this, &FolderStrip::changeClicked);
}
