#include "forms/Main.h"

#include "platform/MessageBox.h"

#include <QFile>
#include <QProgressBar>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setupFrame();
    setupTab1();
    setupBatchTabs();
}

TMainForm::~TMainForm() = default;

void TMainForm::setupFrame()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Ondrel  v1.1 Sk"));
}

bool TMainForm::OpenForRead(const std::string& path)
{
    if (CurrentFile.open(path, tag::OpenMode::Read))
        return true;
    ReportOpenFailure(tag::OpenMode::Read);
    return false;
}

bool TMainForm::OpenForAppend(const std::string& path)
{
    if (CurrentFile.open(path, tag::OpenMode::Append))
        return true;
    ReportOpenFailure(tag::OpenMode::Append);
    return false;
}

bool TMainForm::OpenForUpdate(const std::string& path)
{
    if (CurrentFile.open(path, tag::OpenMode::Update))
        return true;
    ReportOpenFailure(tag::OpenMode::Update);
    return false;
}

void TMainForm::ReportOpenFailure(tag::OpenMode mode)
{
    const QString text = QFile::decodeName(QByteArray::fromStdString(tag::openErrorText(CurrentFileName)));
    platform::showErrorBox(this, QStringLiteral("Korvex v1.1 - IO Error.... DOH !!"), text);
    if (mode != tag::OpenMode::Read) {
        if (auto* bar = findChild<QProgressBar*>(QStringLiteral("ProgressBar1")))
            bar->setValue(0);
    }
}
