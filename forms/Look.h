#pragma once

// The window's colours and the captions of its error boxes, in one place.
// The captions keep the program's first name: people know the boxes by them.

#include <QColor>
#include <QString>

namespace look {

// The tag fields: lime text on black; a mass-tag field whose row is not
// ticked shows silver instead of black.
inline const QColor kFieldText(0, 255, 0);
inline const QColor kFieldGround(Qt::black);
inline const QColor kUntickedGround(192, 192, 192);
// The caption of the mass-tag start button.
inline const QColor kApplyText(128, 255, 0);
// The selected folder in the strip at the top, and its caption.
inline const QColor kFolderText(128, 0, 64);
inline const QColor kCaptionText(Qt::black);
// The batch report over the logo strip: yellow on black.
inline const QColor kReportText(Qt::yellow);
inline const QColor kReportGround(Qt::black);
inline const QColor kLogoGround(Qt::black);
// The batch pages: their labels, the warning box, the example name.
inline const QColor kLabelText(Qt::black);
inline const QColor kWarningText(Qt::red);
inline const QColor kExampleText(Qt::blue);

// A folder that cannot be listed, or changes that cannot be recorded.
inline const QString kIoErrorCaption = QStringLiteral("Korvex v1.1 - IO Error");
// A file that cannot be opened or written.
inline const QString kFileErrorCaption = QStringLiteral("Korvex v1.1 - IO Error.... DOH !!");

} // namespace look
