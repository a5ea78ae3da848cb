#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform {

// Lets a form see each typed character before the focused control does, as
// the forms' key-press handlers expect. The handler gets the character code
// (27 for Esc) and may change it; the key then goes on to the control
// unchanged. Filters the form and every control inside it, including
// controls added later.
class KeyPreview : public QObject {
public:
    using Handler = std::function<void(char16_t& key)>;

    KeyPreview(QWidget* form, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);

    QWidget* form_;
    Handler handler_;
    const QEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastReceiver_;
};

} // namespace platform
