#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// Lets the window grow past the size it was designed at, where the controls
// stand at fixed places: a control keeps its designed place and size, plus
// its share of what the window has grown by. At the designed size every
// control is where it was designed, to the pixel.
class WindowStretch : public QObject {
public:
    // How much of the growth moves or widens an edge: none, all of it, or
    // the upper or lower half of the height, for the two parts that share
    // the growing height.
    enum class Share { None, Whole, Upper, Lower };
    struct Anchor {
        Share left = Share::None, top = Share::None, width = Share::None, height = Share::None;
    };

    // `area` is the client area, designed at `designed`; controls are found
    // below it by objectName.
    WindowStretch(QWidget& area, QSize designed);

    // The named control follows the growth as `anchor` says; a name that is
    // not there is passed over.
    void add(const char* name, Anchor anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> control;
        QRect designed;
        Anchor anchor;
    };
    void place() const;

    QWidget& area_;
    QSize designed_;
    std::vector<Placed> controls_;
};
