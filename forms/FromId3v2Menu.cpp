/*
 * Adds two items to a menu that hand the same batch action to the RunFrame, one as a run and one
 * as a preview. Both triggers go through start, which first places the animation, and folderListed
 * enables or disables the two together.
 */
#include "forms/FromId3v2Menu.h"

#include "batch/Journalled.h"
#include "forms/BatchPage.h"
#include "forms/RunFrame.h"
#include "platform/Application.h"
#include "platform/Controls.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

using platform::named;

namespace {

// Where the batch pages have their warning box, and their animation over it.
const QRect kAnimationPlace(340, 66, 113, 97);

} // namespace

FromId3v2Menu::FromId3v2Menu(QMenu& menu, QAction* before, RunFrame& runs, QTabWidget& pages)
    : QObject(&menu)
    , runs_(runs)
    , pages_(pages)
    , animation_(new RunAnimation(&pages, "FromId3v2AnimationBox", kAnimationPlace, "FromId3v2Animate"))
{
    run_ = named(new QAction(QStringLiteral("&Doplniť ID3v1 z ID3v2"), &menu), "FileFromId3v2Menu");
    run_->setToolTip(QStringLiteral("Skopíruj hodnoty tagu ID3v2 do tagu ID3v1 v súboroch zoznamu"));
    preview_ = named(new QAction(QStringLiteral("&Náhľad doplnenia ID3v1 z ID3v2"), &menu), "FileFromId3v2PreviewMenu");
    preview_->setToolTip(QStringLiteral("Ukáž, čo doplnenie urobí, bez zmeny súborov"));
    // Each insertion lands directly in front of `before`, so the order of these calls is the
    // menu's order: run, preview, separator.
    menu.insertAction(before, run_);
    menu.insertAction(before, preview_);
    menu.insertSeparator(before);
    // A count of 0 disables both items until a listing reports files.
    folderListed(0);
    connect(run_, &QAction::triggered, this, platform::guarded([this] { start(false); }));
    connect(preview_, &QAction::triggered, this, platform::guarded([this] { start(true); }));
}

void FromId3v2Menu::folderListed(int files)
{
    run_->setEnabled(files > 0);
    preview_->setEnabled(files > 0);
}

void FromId3v2Menu::start(bool preview)
{
    // The animation is made on the tab widget, so the place is translated from the current page's
    // coordinates into the tab widget's at each start.
    if (QWidget* page = pages_.currentWidget())
        animation_->move(page->mapTo(&pages_, kAnimationPlace.topLeft()));
    animation_->raise();
    const batch::Action action{batch::FromId3v2Settings{}};
    if (preview)
        runs_.preview(*animation_, action);
    else
        runs_.run(*animation_, action);
}
