#pragma once

class QListWidget;

// The batch report as a text to read and take away: its lines can be
// selected (with the mouse, Shift and Ctrl, or Ctrl+A) and copied (Ctrl+C,
// or the box's context menu), and a line too long for the box shows whole
// when the mouse rests on it.
namespace reportbox {

void makeReadable(QListWidget& report);

// The selected lines, in the report's order, one a line.
void copySelection(const QListWidget& report);

} // namespace reportbox
