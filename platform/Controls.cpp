/*
 * Helpers that create labels and buttons at given places, colour them, and convert between file
 * name bytes and the text shown. New controls belong to the parent widget, which deletes them.
 */
#include "platform/Controls.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace platform {

QLabel* label(QWidget* parent, const char* name, const QString& text, const QPoint& place)
{
    auto* result = new QLabel(text, parent);
    if (name)
        result->setObjectName(QLatin1String(name));
    result->move(place);
    // The size is taken once, here: a longer text set later does not widen the label by itself.
    result->adjustSize();
    return result;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* result = named(new QPushButton(caption, parent), name);
    result->setGeometry(place);
    return result;
}

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour, Shown shown)
{
    // Starts from the widget's present palette, so the other colour roles are kept.
    QPalette colours = widget->palette();
    if (shown == Shown::Always) {
        colours.setColor(role, colour);
    } else {
        // The Disabled group is left out, which is what keeps a disabled control grey; setColor()
        // without a group, as above, sets all three.
        colours.setColor(QPalette::Active, role, colour);
        colours.setColor(QPalette::Inactive, role, colour);
    }
    widget->setPalette(colours);
}

QString fromFileName(std::string_view bytes)
{
    // Plain ASCII, the usual name and report line, reads the same in every
    // decoding, and is copied many times faster than the file system's
    // decoder reads it.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string toFileName(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

} // namespace platform
