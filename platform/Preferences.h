#pragma once

#include <QByteArray>
#include <QString>

// The few choices the window remembers besides LastDir, each in a subkey of
// its own (see Registry), so that storing one never drops another.
// Reading never fails: a missing, garbled or unreadable value reads as the
// default. Storing throws platform::Error when the value cannot be stored.
namespace platform {

// Whether a run that would destroy values asks first; it does until the
// user said never.
bool askBeforeLosses();
void setAskBeforeLosses(bool ask);

// The window's size, place and state as QWidget::saveGeometry gives them;
// empty when none was stored.
QByteArray windowGeometry();
void setWindowGeometry(const QByteArray& geometry);

// Whether the notice of the unfinished run with this journal was shown.
// The last few journals told of are kept.
bool unfinishedRunTold(const QString& journal);
void setUnfinishedRunTold(const QString& journal);

} // namespace platform
