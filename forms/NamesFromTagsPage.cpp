/*
 * Builds the page that renames files after their tags and passes its two settings, the delimiter
 * and the choice of underscores for blanks, to RunFrame. Start and preview read the controls anew
 * at each click, through the same settings().
 */
#include "forms/NamesFromTagsPage.h"

#include "batch/NamesFromTags.h"
#include "batch/Journalled.h"
#include "forms/BatchPage.h"
#include "forms/RunFrame.h"
#include "platform/Application.h"
#include "platform/Controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

NamesFromTagsPage::NamesFromTagsPage(RunFrame& runs, QWidget* parent)
    : QWidget(parent)
    , runs_(runs)
{
    setObjectName(QStringLiteral("TabSheet4"));
    const batchpage::NameRuleControls rule = batchpage::nameRuleBox(
        this, {"GroupBox8", QStringLiteral("Nadstavenia premenovania"), "DelimiterEdit2",
               QStringLiteral("Medzeru na podčiarnik "), "ConvertUnderScoresCheckBox2", "Panel9",
               QStringLiteral("         Súbory budú premenované takto")});
    // The shared helper makes the controls; the page keeps only the two that settings() reads.
    delimiter_ = rule.delimiter;
    blanksToUnderscores_ = rule.underscores;

    QPushButton* start = batchpage::startButton(this, "Button3", QStringLiteral("Premenuj"), QRect(340, 14, 113, 41));
    QPushButton* preview = batchpage::previewButton(this, "RenamePreviewBtn", QRect(340, 172, 113, 30), start);
    // animation_ is still null here, but is read only on a click, after the constructor has set
    // it.
    connect(preview, &QPushButton::clicked, this,
            platform::guarded([this] { runs_.preview(*animation_, batch::Action{settings()}); }));
    connect(start, &QPushButton::clicked, this, platform::guarded([this] { startRun(); }));
    const QStringList warningLines = {QStringLiteral("Tieto nadstavenia"), QStringLiteral("      aplikujete na"),
                                      QStringLiteral("    súbory v "), QStringLiteral("zvolenom priečinku!")};
    QGroupBox* warning = batchpage::warningBox(this, "GroupBox6", {340, 66}, warningLines);
    // Takes the warning's place exactly: both are children of the page, so the geometry needs no
    // conversion. Made after the warning, it is stacked above it.
    animation_ = new RunAnimation(this, "AVIGroupBox3", warning->geometry(), "Animate3");
}

// The values are matched by position, so their order must follow the members of the struct.
batch::NamesFromTagsSettings NamesFromTagsPage::settings() const
{
    return {platform::toFileName(delimiter_->text()), blanksToUnderscores_->isChecked()};
}

void NamesFromTagsPage::startRun()
{
    runs_.run(*animation_, batch::Action{settings()});
}
