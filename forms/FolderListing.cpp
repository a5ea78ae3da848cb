/*
 * Each public call emits aboutToChange before the work list is touched, and gives the frame its
 * new count before emitting listed or dropped, so receivers of those two find the status bar
 * already updated.
 */
#include "forms/FolderListing.h"

#include "browse/Listing.h"
#include "forms/Look.h"
#include "forms/WindowFrame.h"
#include "forms/WorkList.h"
#include "platform/Controls.h"

FolderListing::FolderListing(const WindowFrame& frame, WorkList& work, QObject* parent)
    : QObject(parent)
    , frame_(frame)
    , work_(work)
{
}

void FolderListing::list()
{
    list(false);
}

void FolderListing::relist()
{
    list(true);
}

void FolderListing::list(bool renamed)
{
    emit aboutToChange();
    // A failed listing leaves here with the status bar untouched and no second signal after
    // aboutToChange.
    if (!(renamed ? work_.relist() : work_.list())) {
        frame_.showError(look::kIoErrorCaption, platform::fromFileName(browse::accessErrorText(work_.selectedFolder())));
        return;
    }
    frame_.showListedCount(static_cast<std::size_t>(work_.count()));
    frame_.showNoFileSize();
    emit listed(work_.count());
}

void FolderListing::dropIfOtherFolder()
{
    // Emitted before the check, so also when nothing is then dropped.
    emit aboutToChange();
    if (!work_.dropIfOtherFolder())
        return;
    frame_.showListedCount(0);
    frame_.showNoFileSize();
    emit dropped();
}
