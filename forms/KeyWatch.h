#pragma once

#include <QObject>
#include <QSet>

#include <functional>

// Calls back on every key that goes down (and, if asked, comes up) in the
// watched control, before the control handles it; the key goes on unchanged,
// also when the handler fails: its failure is shown as a handler's is. A key
// comes up here only after it went down here: the key that closed a box, or
// moved the focus in from another control, went down elsewhere and is not
// this control's.
class KeyWatch : public QObject {
public:
    using Handler = std::function<void(int key)>;

    // Owned by the watched control.
    KeyWatch(QObject* watched, Handler down, Handler up = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler down_;
    Handler up_;
    QSet<int> pressed_;
};
