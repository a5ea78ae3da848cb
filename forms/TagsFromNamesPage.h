#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class RunAnimation;
class RunFrame;

namespace batch {
struct TagsFromNamesSettings;
}

// Tab 3, "Tagy podľa súboru": title and artist of every listed file set
// from its name, read as artist, delimiter, title.
class TagsFromNamesPage : public QWidget {
    Q_OBJECT
public:
    TagsFromNamesPage(RunFrame& runs, QWidget* parent);

    // The start button waits for the first listing that finds a file, and
    // stays enabled from then on.
    void folderListed(int files);

private:
    // The only place that knows the settings of the run.
    batch::TagsFromNamesSettings settings() const;
    void startRun();

    RunFrame& runs_;
    QLineEdit* delimiter_ = nullptr;
    QCheckBox* underscoresToBlanks_ = nullptr;
    QPushButton* startButton_ = nullptr;
    RunAnimation* animation_ = nullptr;
};
