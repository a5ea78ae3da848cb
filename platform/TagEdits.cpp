#include "platform/TagEdits.h"

#include "platform/NameOrder.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QStringView>
#include <QValidator>

namespace platform {

namespace {

class TagTextValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        return isTagText(input) ? Acceptable : Invalid;
    }
};

} // namespace

bool isTagText(QStringView text)
{
    // By code points: a character outside the BMP is one refused character,
    // and a lone surrogate becomes U+FFFD, which has no byte either.
    for (const char32_t ch : text.toUcs4()) {
        if (!tag::cp1250::fromUnicode(ch))
            return false;
    }
    return true;
}

void acceptOnlyTagText(QLineEdit* edit)
{
    edit->setValidator(new TagTextValidator(edit));
}

void acceptOnlyTagText(QComboBox* box)
{
    box->setValidator(new TagTextValidator(box));
}

std::optional<std::string> toTagBytes(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t ch : QStringView(text).toUcs4()) {
        const auto byte = tag::cp1250::fromUnicode(ch);
        if (!byte)
            return std::nullopt;
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

QString fromTagBytes(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char b : bytes)
        text += QChar(static_cast<char16_t>(tag::cp1250::toUnicode(static_cast<unsigned char>(b))));
    return text;
}

void setUpGenreBox(QComboBox* box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The default completer finishes "Rock " as "Rock & Roll" and lets Enter
    // pick "Rock" for "rock": both would write another genre than typed.
    box->setCompleter(nullptr);
    box->lineEdit()->setMaxLength(30);
    acceptOnlyTagText(box);
    QStringList items;
    for (const std::string_view item : tag::genreComboItems())
        items << fromTagBytes(item);
    QStringList sorted;
    for (const std::size_t i : NameOrder().order(items))
        sorted << items[static_cast<qsizetype>(i)];
    box->addItems(sorted);
    box->setCurrentIndex(-1);
}

} // namespace platform
