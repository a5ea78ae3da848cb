/*
 * Builds a modal warning from the loss counts and ends it with one of three results: accept for
 * going on, reject for stopping, and Preview. The tick box does not change the result; it is read
 * separately through neverAsk.
 */
#include "forms/LossQuestion.h"

#include "batch/Losses.h"
#include "forms/Slovak.h"
#include "platform/Controls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using platform::named;

namespace {

// "v 1 súbore", "v 5 súboroch".
QString inFiles(int count)
{
    // Only 1 takes the singular; 0, 2 and 5 all share the one plural form.
    return count == 1 ? QStringLiteral("v 1 súbore") : QStringLiteral("v %1 súboroch").arg(count);
}

struct Kind {
    batch::Loss loss;
    // UTF-8 bytes, decoded when text() builds the line.
    const char* text;
};

// The kinds in the order the box lists them.
const Kind kKinds[] = {
    {batch::Loss::FieldEmptied, "vyplnené pole ostane prázdne"},
    {batch::Loss::TrackOverwritten, "číslo skladby sa prepíše"},
    {batch::Loss::TextCut, "text sa skráti na 30 znakov"},
    {batch::Loss::CharacterReplaced, "znak, ktorý Windows-1250 nemá, sa zmení na \"?\""},
    {batch::Loss::ArtistEmpty, "nové meno súboru bude mať prázdneho autora"},
    {batch::Loss::TitleEmpty, "nové meno súboru bude mať prázdny názov"},
};

} // namespace

QString LossQuestion::text(const batch::Losses& losses)
{
    QString text = QStringLiteral("Beh by zničil hodnoty %1:\n").arg(inFiles(static_cast<int>(losses.files.size())));
    for (const Kind& kind : kKinds) {
        // A kind that no file loses gets no line, so the box lists only what applies to this run.
        if (const int count = losses.filesLosing(kind.loss))
            text += QStringLiteral("\n    %1: %2").arg(slovakFileCount(count), QString::fromUtf8(kind.text));
    }
    text += QStringLiteral("\n\nČo sa stratí pri ktorom súbore, ukáže náhľad.");
    return text;
}

LossQuestion::LossQuestion(QWidget* owner, const batch::Losses& losses)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("LossQuestion"));
    setWindowTitle(QStringLiteral("Beh zničí hodnoty"));
    setModal(true);

    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
    auto* message = named(new QLabel(text(losses), this), "LossQuestionText");
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(message, 1);

    neverAsk_ = named(new QCheckBox(QStringLiteral("&Viac sa nepýtať"), this), "LossNeverAskCheckBox");
    neverAsk_->setToolTip(QStringLiteral("Behy sa spustia bez tejto otázky, aj keď zničia hodnoty"));

    auto* buttons = new QDialogButtonBox(this);
    // The roles only place the buttons: the box's own accepted and rejected signals are not
    // connected, so each button needs its clicked connection below.
    auto* goOn = named(buttons->addButton(QStringLiteral("&Pokračovať"), QDialogButtonBox::AcceptRole), "LossGoOnBtn");
    auto* preview = named(buttons->addButton(QStringLiteral("&Náhľad"), QDialogButtonBox::ActionRole), "LossPreviewBtn");
    auto* stop = named(buttons->addButton(QStringLiteral("&Zastaviť"), QDialogButtonBox::RejectRole), "LossStopBtn");
    // Push buttons in a dialog are auto-default and would become the default on getting the focus.
    // With that off for these two, and Stop set explicitly, the button box does not pick the
    // accept button as default either.
    goOn->setAutoDefault(false);
    preview->setAutoDefault(false);
    stop->setDefault(true);
    connect(goOn, &QPushButton::clicked, this, &QDialog::accept);
    connect(preview, &QPushButton::clicked, this, [this] { done(Preview); });
    connect(stop, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(neverAsk_);
    layout->addWidget(buttons);
    // Otherwise the focus would start on the tick box, the first control in the tab order, and
    // Space would tick it.
    stop->setFocus();
}

// Reads the box whatever the answer was, so it can be true after Stop or Escape as well; the
// caller decides whether it counts then.
bool LossQuestion::neverAsk() const
{
    return neverAsk_->isChecked();
}
