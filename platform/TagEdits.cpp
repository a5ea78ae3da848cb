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

// What the genre boxes offer: the names, two of them with the trailing blank
// the boxes have always shown (the lookup trims, so they still give their
// numbers), and "JazzHouse", which names no genre.
QStringList genreItems()
{
    QStringList items;
    for (std::size_t i = 0; i < tag::kGenreCount; ++i)
        items << fromTagBytes(tag::GenreList[i]);
    for (const char* name : {"Instrumental Pop", "Techno-Industrial"})
        items[tag::genreNumber(name)] += QLatin1Char(' ');
    items << QStringLiteral("JazzHouse");
    return items;
}

} // namespace

bool isTagText(QStringView text)
{
    return toTagBytes(text).has_value();
}

void acceptOnlyTagText(QLineEdit* edit)
{
    edit->setValidator(new TagTextValidator(edit));
}

void acceptOnlyTagText(QComboBox* box)
{
    box->setValidator(new TagTextValidator(box));
}

// By code points: a character outside the BMP is one refused character, and
// a lone surrogate becomes U+FFFD, which has no byte either. (Through UTF-8
// a lone surrogate would come out as "?", which has one.)
std::optional<std::string> toTagBytes(QStringView text)
{
    const QList<uint> ucs4 = text.toUcs4();
    return tag::cp1250::encode(std::u32string(ucs4.begin(), ucs4.end()), tag::cp1250::Policy::Refuse);
}

QString fromTagBytes(std::string_view bytes)
{
    return QString::fromStdString(tag::cp1250::toUtf8(bytes));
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
    const QStringList items = genreItems();
    QStringList sorted;
    for (const std::size_t i : NameOrder().order(items))
        sorted << items[static_cast<qsizetype>(i)];
    box->addItems(sorted);
    box->setCurrentIndex(-1);
}

void showGenreText(QComboBox* box, const QString& text)
{
    int item = box->findText(text);
    if (item < 0 && !text.isEmpty())
        item = box->findText(text + QLatin1Char(' '));
    box->setCurrentIndex(item);
    // The item's text may carry the blank; the box shows the text as given.
    box->setEditText(text);
}

} // namespace platform
