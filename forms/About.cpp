/*
 * Builds a fixed-size dialog at hand-set pixel positions and closes it as accepted from its button
 * or from Esc. Esc arrives by two paths: the key preview hands its character to FormKeyPress,
 * which closes the box, while keyPressEvent swallows the key so that QDialog does not reject. A
 * global pointer follows the form's lifetime. Each showing puts the focus back on the button.
 */
#include "forms/About.h"

#include "platform/KeyPreview.h"
#include "platform/Logo.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>

// Null until a form is constructed, and again once that form is destroyed.
TAboutForm* AboutForm = nullptr;

namespace {

// Thirteen lines; the trailing blanks belong to them.
const QStringList kMemoLines = {
    QStringLiteral("Ondrel v1.1 Sk "),
    QStringLiteral("Napísal a nakreslil tím Ondrel."),
    QString(),
    QStringLiteral("  "),
    QStringLiteral(" "),
    QString(),
    QStringLiteral("Venované všetkým, ktorí ešte"),
    QStringLiteral("počúvajú celé albumy od prvej"),
    QStringLiteral("skladby po poslednú."),
    QString(),
    QStringLiteral("V prípade záujmu o nové verzie píšte na"),
    QStringLiteral("ondrel@example.org - www.example.org"),
    QString(),
};

} // namespace

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    AboutForm = this;
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("O Ondrelovi..."));
    setFixedSize(260, 273);
    move(415, 195);

    // Created from back to front; Button1 comes first in the tab order.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 260, 41);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Drawn 43 pixels high for a label of 41: aligned to the top, the picture loses its two lowest
    // rows.
    Image1->setPixmap(platform::drawLogo(QSize(260, 43)));

    Button1 = new QPushButton(QStringLiteral("Je to fajn..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(69, 246, 121, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 41, 260, 200);

    Panel2 = new QLabel(QStringLiteral("Verzia 1.1 Sk - Vytvorená 27. 1. 2002"), Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 2, 260, 20);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(2);
    Panel2->setAlignment(Qt::AlignCenter);

    // A child of the form, not of Panel1, and made after it, so it lies on top: Panel1 spans y 41
    // to 241 and the memo covers 62 to 241, which leaves the version strip visible above it.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 62, 260, 179);
    // Base is the background of the text area; with the button colour the memo blends into the
    // dialog and still takes typing.
    QPalette memoColours = Memo1->palette();
    memoColours.setColor(QPalette::Base, memoColours.color(QPalette::Button));
    Memo1->setPalette(memoColours);
    // Narrow margins let the thirteen lines fit without a scroll bar.
    Memo1->document()->setDocumentMargin(2);
    Memo1->setPlainText(kMemoLines.join(QLatin1Char('\n')));

    setTabOrder(Button1, Memo1);
    new platform::KeyPreview(this, [this](char16_t& key) { FormKeyPress(key); });
}

TAboutForm::~TAboutForm()
{
    // A later form may have taken the pointer over; destroying the older one must not clear it.
    if (AboutForm == this)
        AboutForm = nullptr;
}

void TAboutForm::FormKeyPress(char16_t& key)
{
    if (key == 27)
        done(QDialog::Accepted);
}

void TAboutForm::keyPressEvent(QKeyEvent* event)
{
    // Esc was answered by FormKeyPress; the dialog's own Esc would cancel.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Button1->setFocus();
}
