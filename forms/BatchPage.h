#pragma once

#include "forms/Look.h"

#include <QGroupBox>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Animate;
}

// The parts the three batch pages share, so that each page only says where
// they go and what they read.

// The animation group that covers a page's warning box while the page's
// run lasts; hidden at rest.
class RunAnimation : public QGroupBox {
    Q_OBJECT
public:
    RunAnimation(QWidget* parent, const char* name, const QRect& place, const char* animationName);

    void setRunning(bool running);

private:
    platform::Animate* animation_;
};

namespace batchpage {

// A label in black (grey while disabled); `name` may be nullptr.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QPoint& place,
              const QColor& colour = look::kLabelText);

// The bold button that starts a page's run.
QPushButton* startButton(QWidget* parent, const char* name, const QString& caption, const QRect& place);

// The "Náhľad" button below a page's warning box: it shows what the run
// would do. It can be pressed whenever the start button can.
QPushButton* previewButton(QWidget* parent, const char* name, const QRect& place, QPushButton* start);

// The red "Upozornenie !" box with its black lines.
QGroupBox* warningBox(QWidget* parent, const char* name, const QPoint& place, const QStringList& lines);

// The settings of the two runs between names and tags, in a group box of
// their own: the delimiter, the rule for underscores, and the description
// of the names.
struct NameRuleTexts {
    const char* boxName;
    QString title;
    const char* delimiterName;
    QString underscoreRule;
    const char* underscoreName;
    const char* panelName;
    QString heading;
};
struct NameRuleControls {
    QLineEdit* delimiter;
    QCheckBox* underscores;
};
NameRuleControls nameRuleBox(QWidget* page, const NameRuleTexts& texts);

} // namespace batchpage
