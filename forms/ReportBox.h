#pragma once

#include <Qt>

class QListWidget;
class QString;

// The batch report as a text to read and take away: its lines can be
// selected (with the mouse, Shift and Ctrl, or Ctrl+A) and copied (Ctrl+C,
// or the box's context menu), and a line too long for the box shows whole
// when the mouse rests on it, with why the run left its file undone where
// it did.
namespace reportbox {

// The item data that holds why a file's line failed.
inline constexpr int kReasonRole = Qt::UserRole + 1;

void makeReadable(QListWidget& report);

// The tip over a report line: the line itself when the box cuts it, and
// why its file was not done when the run said so.
QString tipText(const QString& line, const QString& reason, bool cut);

// The selected lines, in the report's order, one a line.
void copySelection(const QListWidget& report);

} // namespace reportbox
