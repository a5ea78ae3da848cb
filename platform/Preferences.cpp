/*
 * Stores a few choices as text through two helpers that each open a Registry object per call.
 * Reading turns a platform::Error into an empty text, which the callers take as their default,
 * while writing lets the error through.
 */
#include "platform/Preferences.h"

#include "platform/Error.h"
#include "platform/Registry.h"

#include <QStringList>

namespace platform {

namespace {

// A journal told of once stays told while it is among the newest this
// many; an older one has long been followed by other runs.
constexpr int kToldKept = 20;

QString read(const QString& key, const QString& name)
{
    Registry registry(key);
    if (!registry.openKey(false))
        return {};
    try {
        return registry.readString(name);
    } catch (const Error&) {
        return {};
    }
}

void write(const QString& key, const QString& name, const QString& value)
{
    Registry registry(key);
    // The result can be ignored because writeString throws when the key is not open.
    registry.openKey(true);
    registry.writeString(name, value);
}

// Writing a value replaces its key's whole file, so each key here may hold only one name.
const QString kQuestions = QStringLiteral("Questions");
const QString kAskBeforeLosses = QStringLiteral("AskBeforeLosses");
const QString kWindow = QStringLiteral("Window");
const QString kGeometry = QStringLiteral("Geometry");
const QString kNotices = QStringLiteral("Notices");
const QString kTold = QStringLiteral("UnfinishedRunsTold");

QStringList told()
{
    return read(kNotices, kTold).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

bool askBeforeLosses()
{
    // Only a stored "0" turns the question off; an empty text still asks.
    return read(kQuestions, kAskBeforeLosses) != QStringLiteral("0");
}

void setAskBeforeLosses(bool ask)
{
    write(kQuestions, kAskBeforeLosses, ask ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray windowGeometry()
{
    return QByteArray::fromBase64(read(kWindow, kGeometry).toLatin1());
}

void setWindowGeometry(const QByteArray& geometry)
{
    // Base64 turns the binary geometry into plain text, the only type readString accepts.
    write(kWindow, kGeometry, QString::fromLatin1(geometry.toBase64()));
}

bool unfinishedRunTold(const QString& journal)
{
    return told().contains(journal);
}

void setUnfinishedRunTold(const QString& journal)
{
    QStringList journals = told();
    // Removing before appending moves a repeated journal to the newest end; with 20 kept, a new
    // one makes 21 and the oldest goes.
    journals.removeAll(journal);
    journals.append(journal);
    while (journals.size() > kToldKept)
        journals.removeFirst();
    write(kNotices, kTold, journals.join(QLatin1Char('\n')));
}

} // namespace platform
