#pragma once

#include <QPalette>
#include <QString>

#include <string>
#include <string_view>

class QColor;
class QLabel;
class QPoint;
class QPushButton;
class QRect;
class QWidget;

// Making the designed controls. Each control that anything refers to gets
// its name from the form as its objectName: people's scripts and the tests
// find controls by those names.
namespace platform {

template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// A label at its place, as wide as its text; `name` may be nullptr for a
// label nothing refers to.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QPoint& place);

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& place);

// Where a colour of a control's own shows.
enum class Shown {
    Always,
    // A disabled control keeps the style's grey, so a button that cannot be
    // pressed does not look pressable.
    WhileEnabled,
};
void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour, Shown shown = Shown::Always);

// File names are the file system's bytes; the controls show their text.
// A name that is not valid UTF-8 decodes to a text that encodes back to the
// same bytes, so no name is lost between the two.
QString fromFileName(std::string_view bytes);
std::string toFileName(const QString& text);

} // namespace platform
