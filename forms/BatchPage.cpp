/*
 * Makes widgets for the batch pages, each placed in its parent's pixels and owned by that parent.
 * The functions build on the platform helpers, add colour, font or behaviour, and hand back the
 * pointers a page needs later. After construction, setRunning shows and starts the animation
 * together, and an event filter copies the start button's enabled state to the preview button.
 */
#include "forms/BatchPage.h"

#include "platform/Animate.h"
#include "platform/Controls.h"

#include <QEvent>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::named;

RunAnimation::RunAnimation(QWidget* parent, const char* name, const QRect& place, const char* animationName)
    : QGroupBox(QStringLiteral(" "), parent)
{
    setObjectName(QLatin1String(name));
    setGeometry(place);
    // Without a background of its own the group box would let the controls it covers show through.
    setAutoFillBackground(true);
    animation_ = named(new platform::Animate(this), animationName);
    // Centred, then 4 pixels lower: an 81 by 41 animation in a 113 by 97 place goes to x 16, y 32.
    // The animation must already have its size here.
    animation_->move((place.width() - animation_->width()) / 2, (place.height() - animation_->height()) / 2 + 4);
    hide();
}

void RunAnimation::setRunning(bool running)
{
    setVisible(running);
    animation_->setActive(running);
}

namespace batchpage {

QLabel* label(QWidget* parent, const char* name, const QString& text, const QPoint& place, const QColor& colour)
{
    QLabel* result = platform::label(parent, name, text, place);
    platform::setColour(result, QPalette::WindowText, colour, platform::Shown::WhileEnabled);
    return result;
}

QPushButton* startButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    QPushButton* button = platform::button(parent, name, caption, place);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

namespace {

// Keeps a control enabled exactly while another one is.
class FollowEnabled : public QObject {
public:
    // The follower owns the filter, so it lives as long as the follower does. The state is copied
    // once here because EnabledChange reports only later changes.
    FollowEnabled(QWidget* leader, QWidget* follower)
        : QObject(follower)
        , follower_(follower)
    {
        follower->setEnabled(leader->isEnabled());
        leader->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter is installed on the leader alone, so the cast to QWidget holds.
        if (event->type() == QEvent::EnabledChange)
            follower_->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        // False lets the leader handle the event as well.
        return false;
    }

private:
    QWidget* follower_;
};

} // namespace

QPushButton* previewButton(QWidget* parent, const char* name, const QRect& place, QPushButton* start)
{
    QPushButton* button = platform::button(parent, name, QStringLiteral("Náhľad"), place);
    button->setToolTip(QStringLiteral("Ukáž, čo beh urobí, bez zmeny súborov"));
    new FollowEnabled(start, button);
    return button;
}

QGroupBox* warningBox(QWidget* parent, const char* name, const QPoint& place, const QStringList& lines)
{
    auto* box = named(new QGroupBox(QStringLiteral("Upozornenie !"), parent), name);
    box->setGeometry(QRect(place, QSize(113, 97)));
    platform::setColour(box, QPalette::WindowText, look::kWarningText, platform::Shown::WhileEnabled);
    // The box keeps its designed width; the lines take a pixel less of
    // height so the longest, "zadanom priečinku !", fits inside it.
    QFont small = box->font();
    small.setPixelSize(10);
    // Lines start at y 20, 35, 50, 65 and 80; a sixth would start at 95 in a box 97 high and be
    // cut off.
    int top = 20;
    for (const QString& line : lines) {
        QLabel* text = label(box, nullptr, line, {4, top});
        text->setFont(small);
        // A new font alone does not resize a label that is in no layout.
        text->adjustSize();
        top += 15;
    }
    return box;
}

// Returns just the two controls the user can change; the labels and the panel stay with the box.
NameRuleControls nameRuleBox(QWidget* page, const NameRuleTexts& texts)
{
    auto* box = named(new QGroupBox(texts.title, page), texts.boxName);
    box->setGeometry(4, 4, 322, 212);
    label(box, nullptr, QStringLiteral("Oddelovač :"), {16, 30});
    auto* delimiter = named(new QLineEdit(QStringLiteral("-"), box), texts.delimiterName);
    // One character at most; the user can also clear the field, so its text may be empty.
    delimiter->setMaxLength(1);
    delimiter->setGeometry(180, 26, 28, 21);
    label(box, nullptr, texts.underscoreRule, {16, 60});
    auto* underscores = named(new QCheckBox(QStringLiteral(" "), box), texts.underscoreName);
    underscores->setGeometry(184, 59, 24, 17);

    // The description of the names, in a panel with lowered bevels.
    auto* panel = named(new QFrame(box), texts.panelName);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(12, 96, 298, 100);
    label(panel, nullptr, QStringLiteral("POPIS !"), {8, 8});
    label(panel, nullptr, texts.heading, {8, 26});
    label(panel, nullptr, QStringLiteral("<AUTOR> - <NÁZOV>.mp3"), {8, 48}, look::kExampleText);
    return {delimiter, underscores};
}

} // namespace batchpage
