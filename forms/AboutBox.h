#pragma once

#include <QDialog>

class QPushButton;

// The About box: logo, version strip and a short text. Created once; what
// the user types into the text lasts until the program ends.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* closeButton_;
};
