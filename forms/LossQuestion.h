#pragma once

#include <QDialog>

class QCheckBox;

namespace batch {
struct Losses;
}

// The question before a run that would destroy values: how many files lose
// what, and whether to go on, see the preview first, or stop. Stop is the
// default: Return and Escape keep the files as they are.
class LossQuestion : public QDialog {
    Q_OBJECT
public:
    enum Answer { Stop = QDialog::Rejected, GoOn = QDialog::Accepted, Preview = 2 };

    LossQuestion(QWidget* owner, const batch::Losses& losses);

    // Whether the user asked never to be asked again.
    bool neverAsk() const;

    // The box's text for these losses, one line for each kind.
    static QString text(const batch::Losses& losses);

private:
    QCheckBox* neverAsk_;
};
