#pragma once

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class RunAnimation;
class RunFrame;

namespace batch {
struct MassTagSettings;
}

// Tab 2, "Hromadný Tag": the ticked fields written into the tag of every
// listed file.
class MassTagPage : public QWidget {
    Q_OBJECT
public:
    MassTagPage(RunFrame& runs, QWidget* parent);

private:
    void makeRows(QGroupBox* rowsBox);
    void applyRow(std::size_t row);
    void startRun();
    // The only place that knows the fields of the run.
    batch::MassTagSettings settings() const;

    RunFrame& runs_;
    // The six rows as shown, each a tick and the field it enables.
    enum RowIndex : std::size_t { kTitle, kArtist, kAlbum, kGenre, kComment, kYear, kRows };
    struct Row {
        QCheckBox* tick = nullptr;
        QWidget* field = nullptr;
    };
    std::array<Row, kRows> rows_{};
    QLineEdit* title_ = nullptr;
    QLineEdit* artist_ = nullptr;
    QLineEdit* album_ = nullptr;
    QComboBox* genre_ = nullptr;
    QLineEdit* comment_ = nullptr;
    QLineEdit* year_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    RunAnimation* animation_ = nullptr;
};
