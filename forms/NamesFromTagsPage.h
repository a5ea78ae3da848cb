#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class RunAnimation;
class RunFrame;

namespace batch {
struct NamesFromTagsSettings;
}

// Tab 4, "Súbory podľa Tagu": every listed file renamed after its tag, as
// artist, delimiter, title.
class NamesFromTagsPage : public QWidget {
    Q_OBJECT
public:
    NamesFromTagsPage(RunFrame& runs, QWidget* parent);

private:
    // The only place that knows the settings of the run.
    batch::NamesFromTagsSettings settings() const;
    void startRun();

    RunFrame& runs_;
    QLineEdit* delimiter_ = nullptr;
    QCheckBox* blanksToUnderscores_ = nullptr;
    RunAnimation* animation_ = nullptr;
};
