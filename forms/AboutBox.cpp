#include "forms/AboutBox.h"

#include "forms/LogoStrip.h"
#include "platform/Controls.h"
#include "platform/KeyPreview.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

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

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("O Ondrelovi..."));
    setFixedSize(260, 273);
    move(415, 195);

    // Created from back to front; Button1 comes first in the tab order.
    auto* logo = platform::named(new QLabel(this), "Image1");
    logo->setGeometry(0, 0, 260, 41);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    logo->setPixmap(logoStrip(QSize(260, 43)));

    closeButton_ = platform::button(this, "Button1", QStringLiteral("Je to fajn..."), QRect(69, 246, 121, 25));
    connect(closeButton_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    auto* panel = platform::named(new QFrame(this), "Panel1");
    panel->setGeometry(0, 41, 260, 200);

    auto* version =
        platform::named(new QLabel(QStringLiteral("Verzia 1.1 Sk - Vytvorená 27. 1. 2002"), panel), "Panel2");
    version->setGeometry(0, 2, 260, 20);
    version->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    version->setLineWidth(2);
    version->setAlignment(Qt::AlignCenter);

    auto* text = platform::named(new QPlainTextEdit(this), "Memo1");
    text->setGeometry(0, 62, 260, 179);
    platform::setColour(text, QPalette::Base, text->palette().color(QPalette::Button));
    // Narrow margins let the thirteen lines fit without a scroll bar.
    text->document()->setDocumentMargin(2);
    text->setPlainText(kMemoLines.join(QLatin1Char('\n')));

    setTabOrder(closeButton_, text);
    // Esc closes the box wherever the focus is inside it.
    new platform::KeyPreview(this, [this](char16_t& key) {
        if (key == 27)
            done(QDialog::Accepted);
    });
}

void AboutBox::keyPressEvent(QKeyEvent* event)
{
    // Esc was answered by the key preview; the dialog's own Esc would cancel.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    closeButton_->setFocus();
}
