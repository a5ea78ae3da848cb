#include "forms/RunNotice.h"

#include "forms/Slovak.h"
#include "forms/WindowFrame.h"
#include "journal/Journal.h"
#include "journal/Unfinished.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/Preferences.h"

namespace runnotice {

QString text(int files)
{
    return QStringLiteral("Posledný beh v tomto priečinku sa nedokončil (program bol ukončený, spadol alebo "
                          "vypadol prúd). Zmenil %1.\n\nSpäť ho vezme položka Súbor > Vrátiť posledný beh "
                          "(Ctrl+Alt+Z).")
        .arg(slovakFileCount(files));
}

void tellOfUnfinishedRun(const WindowFrame& frame, const std::string& folder)
{
    const std::optional<journal::UnfinishedRun> run =
        journal::unfinishedRun(journal::defaultStateFolder(), folder);
    if (!run)
        return;
    const QString journal = platform::fromFileName(run->path);
    if (platform::unfinishedRunTold(journal))
        return;
    // Told before the box shows: a notice that could not be remembered is
    // shown again next time, which is better than never.
    try {
        platform::setUnfinishedRunTold(journal);
    } catch (const std::exception&) {
    }
    platform::showWarningBox(&frame.window(), QStringLiteral("Nedokončený beh"), text(run->files));
}

} // namespace runnotice
