/*
 * Lays out the page that sets tags from file names and turns its inputs into the settings of a
 * run. Both buttons go the same way: a click reads the controls afresh, wraps the settings in an
 * action and passes it, with the page's animation, to the shared run frame, which walks the files.
 * The page keeps no copy of the settings.
 */
#include "forms/TagsFromNamesPage.h"

#include "batch/Journalled.h"
#include "batch/TagsFromNames.h"
#include "forms/BatchPage.h"
#include "forms/RunFrame.h"
#include "platform/Application.h"
#include "platform/Controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

TagsFromNamesPage::TagsFromNamesPage(RunFrame& runs, QWidget* parent)
    : QWidget(parent)
    , runs_(runs)
{
    setObjectName(QStringLiteral("TabSheet3"));
    const batchpage::NameRuleControls rule = batchpage::nameRuleBox(
        this, {"GroupBox3", QStringLiteral("Nadstavenie Tagóv"), "DelimiterEdit",
               QStringLiteral("Podčiarnik na medzeru"), "ConvertUnderScoresCheckBox", "Panel6",
               QStringLiteral("    Výsledný názov :")});
    delimiter_ = rule.delimiter;
    underscoresToBlanks_ = rule.underscores;

    startButton_ = batchpage::startButton(this, "SetTagsByFileBtn", QStringLiteral("Uprav Tagy"),
                                          QRect(340, 14, 113, 41));
    startButton_->setEnabled(false);
    connect(startButton_, &QPushButton::clicked, this, platform::guarded([this] { startRun(); }));
    const QStringList warningLines = {QStringLiteral("Nadstavenie Tagóv"), QStringLiteral("   aplikujete na "),
                                      QStringLiteral("súbory v "), QStringLiteral("zadanom priečinku !")};
    QGroupBox* warning = batchpage::warningBox(this, "GroupBox4", {340, 66}, warningLines);
    // The animation takes its place from the warning box's geometry, so that box has to be made
    // first.
    animation_ = new RunAnimation(this, "AVIGroupBox2", warning->geometry(), "Animate2");
    QPushButton* preview = batchpage::previewButton(this, "TagsByFilePreviewBtn", QRect(340, 172, 113, 30), startButton_);
    connect(preview, &QPushButton::clicked, this,
            platform::guarded([this] { runs_.preview(*animation_, batch::Action{settings()}); }));
}

batch::TagsFromNamesSettings TagsFromNamesPage::settings() const
{
    // The delimiter goes through the conversion for file names, because it is matched against
    // names.
    return {platform::toFileName(delimiter_->text()), underscoresToBlanks_->isChecked()};
}

void TagsFromNamesPage::startRun()
{
    runs_.run(*animation_, batch::Action{settings()});
}

void TagsFromNamesPage::folderListed(int files)
{
    // An empty listing changes nothing here: after one of 5 files, one of 0 leaves the button
    // enabled.
    if (files > 0)
        startButton_->setEnabled(true);
}
