#pragma once

#include <QObject>

class QWidget;

// Return (or Enter) on a focused push button of the window presses it, as
// Space does. A button that answers Return itself (a dialog's default or
// auto-default one) is left to do so; the others, outside dialogs or kept
// from being a dialog's default, would let the key fall through to nothing.
class ReturnPressesButtons : public QObject {
public:
    explicit ReturnPressesButtons(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};
