/*
 * Checks how the registry stores the last folder and the window's choices, by reading them back
 * through it and by comparing raw bytes with what QSettings writes. Each test makes a
 * SettingsHome, which points XDG_CONFIG_HOME at a folder of the test's own and restores the
 * environment at the end. writeFolder works through a Registry of its own, so that later reads use
 * another object. The variables belong to the whole process, so these tests must not run side by
 * side in one process.
 */
#include "TempDir.h"
#include "platform/Error.h"
#include "platform/Preferences.h"
#include "platform/Registry.h"

#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <filesystem>

namespace {

const QString kLastDir = QStringLiteral("LastDir");

// An environment variable as it was, put back when the test ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name)
        : name_(name)
        , set_(qEnvironmentVariableIsSet(name))
        , value_(qgetenv(name))
    {
    }
    ~SavedVariable()
    {
        if (set_)
            qputenv(name_, value_);
        else
            qunsetenv(name_);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    // Tells an unset variable from an empty one: qgetenv gives an empty array for both.
    bool set_;
    QByteArray value_;
};

// The settings of one test in a folder of its own.
class SettingsHome {
public:
    // The members are built before this body runs, so both variables are saved before the new
    // value is set.
    SettingsHome() { qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir_.path().string())); }

    std::string file() const { return dir_.file("Korvex.conf"); }

private:
    // Saved although the constructor leaves HOME alone, because folderForSettings changes it.
    SavedVariable home_{"HOME"};
    SavedVariable configHome_{"XDG_CONFIG_HOME"};
    TempDir dir_;
};

// The file QSettings itself writes for LastDir alone, as this program
// always wrote it and as older versions read it.
std::string qsettingsFile(const QString& value)
{
    const TempDir scratch;
    const std::string path = scratch.file("reference.conf");
    // The temporary QSettings is destroyed at the end of this statement and writes its file then;
    // reading must come after.
    QSettings(QString::fromStdString(path), QSettings::IniFormat).setValue(kLastDir, value);
    return readBytes(path);
}

void writeFolder(const std::string& folder)
{
    platform::Registry registry;
    QVERIFY(registry.openKey(true));
    registry.writeFolder(kLastDir, folder);
}

} // namespace

class RegistryTest : public QObject {
    Q_OBJECT
private slots:
    void preferencesKeepLastDir();
    void folderRoundTrip_data();
    void folderRoundTrip();
    void existingFile_data();
    void existingFile();
    void folderForSettings_data();
    void folderForSettings();
};

void RegistryTest::folderRoundTrip_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<bool>("plain"); // stored as its own text, as always

    QTest::newRow("root") << QByteArray("/") << true;
    QTest::newRow("ASCII") << QByteArray("/home/eva/Hudba") << true;
    QTest::newRow("accented") << QByteArray("/home/eva/Čajkovskij – Labutie jazero") << true;
    QTest::newRow("INI specials") << QByteArray("/a;b,c=d \"e\" \\f #g [h]") << true;
    QTest::newRow("spaces at the ends") << QByteArray("/ x ") << true;
    QTest::newRow("control characters") << QByteArray("/a\nb\tc\x7f") << true;
    // Holds text that looks like an escape but is valid UTF-8, so it must be stored unchanged too.
    QTest::newRow("escape look-alike") << QByteArray("/file://x%41%") << true;
    // From here on the bytes are not valid UTF-8: 0xE9 would need two continuation bytes after it.
    QTest::newRow("Latin-1 byte") << QByteArray("/home/eva/Hudba\xe9") << false;
    QTest::newRow("lone continuation") << QByteArray("/\x80") << false;
    QTest::newRow("cut sequence") << QByteArray("/a\xc4") << false;
    // 0xC0 0xAF would decode to a slash if overlong forms were allowed; read that way, the folder
    // would come back as //.
    QTest::newRow("overlong slash") << QByteArray("/\xc0\xaf") << false;
    QTest::newRow("encoded surrogate") << QByteArray("/\xed\xa0\x80") << false;
    QTest::newRow("percent, space, accent and a bad byte") << QByteArray("/Hudba 100%/Čaj\xff") << false;
}

void RegistryTest::folderRoundTrip()
{
    QFETCH(QByteArray, folder);
    QFETCH(bool, plain);
    const SettingsHome home;

    writeFolder(folder.toStdString());
    platform::Registry registry;
    QVERIFY(registry.openKey(false));
    // Compared as bytes, since a QString could not hold the invalid sequences.
    QCOMPARE(QByteArray::fromStdString(registry.readFolder(kLastDir)), folder);

    // An older version reads the value as a text and enters the folder it
    // names: the folder itself when the bytes are text, else none at all.
    const QVariant old = QSettings(QString::fromStdString(home.file()), QSettings::IniFormat).value(kLastDir);
    QCOMPARE(old.typeId(), int(QMetaType::QString));
    if (plain) {
        QCOMPARE(readBytes(home.file()), qsettingsFile(QString::fromUtf8(folder)));
    } else {
        QVERIFY2(!old.toString().startsWith(QLatin1Char('/')), qPrintable(old.toString()));
        QVERIFY(!QFileInfo::exists(old.toString()));
    }
}

void RegistryTest::existingFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("growTo"); // sparse size of the file, 0 to keep
    QTest::addColumn<QString>("read");  // what readString gives

    const QByteArray valid("[General]\nLastDir=/x\n");
    const auto padded = [&](qint64 size) {
        // valid is 21 bytes; the semicolon and the last newline take two more. For 65536 that
        // leaves 65513 times x, and the file is exactly 65536 bytes, with the filler in one INI
        // comment line.
        return valid + ';' + QByteArray(size - valid.size() - 2, 'x') + '\n';
    };
    QTest::newRow("valid") << valid << qint64(0) << "/x";
    QTest::newRow("other keys and groups") << QByteArray("[Other]\nx=1\n[General]\nJunk=2\nLastDir=/x\n")
                                           << qint64(0) << "/x";
    QTest::newRow("64 KiB") << padded(64 * 1024) << qint64(0) << "/x";
    // 65537 bytes: one past the largest size that is still read, so the value comes back empty.
    QTest::newRow("one byte more") << padded(64 * 1024 + 1) << qint64(0) << "";
    QTest::newRow("180 MB") << valid << qint64(180) * 1000 * 1000 << "";
    // The length is given because the first byte is zero; without it the array would be empty.
    QTest::newRow("binary garbage") << QByteArray("\0\xff[[\n=@Variant(\x01\nJunk=1\n", 24) << qint64(0) << "";
}

void RegistryTest::existingFile()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, growTo);
    QFETCH(QString, read);
    const SettingsHome home;
    writeBytes(home.file(), content.toStdString());
    // Extends the small file with a hole, so its LastDir is still there at the front, yet the size
    // alone must keep it from being read.
    if (growTo > 0)
        std::filesystem::resize_file(home.file(), static_cast<std::uintmax_t>(growTo));

    platform::Registry reader;
    // Opening succeeds even for an oversized or garbled file; the fault shows as an empty value.
    QVERIFY(reader.openKey(false));
    QCOMPARE(reader.readString(kLastDir), read);

    // Writing neither reads the old file nor keeps any of it.
    writeFolder("/y");
    QCOMPARE(readBytes(home.file()), qsettingsFile(QStringLiteral("/y")));
}

void RegistryTest::folderForSettings_data()
{
    QTest::addColumn<QString>("configHome"); // "set", "empty" or "unset"
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("file");       // under the test's folder, or none

    QTest::newRow("XDG_CONFIG_HOME") << "set" << "set" << "config/Korvex.conf";
    QTest::newRow("HOME alone") << "unset" << "set" << "home/.config/Korvex.conf";
    QTest::newRow("neither") << "unset" << "unset" << QString();
    QTest::newRow("both empty") << "empty" << "empty" << QString();
}

void RegistryTest::folderForSettings()
{
    QFETCH(QString, configHome);
    QFETCH(QString, home);
    QFETCH(QString, file);
    // Used for putting HOME and XDG_CONFIG_HOME back; the calls to put below replace the folder it
    // sets.
    const SettingsHome saved;
    const TempDir dir;
    const auto put = [&](const char* name, const QString& how, const char* folder) {
        if (how == "unset")
            qunsetenv(name);
        else
            qputenv(name, how == "empty" ? QByteArray() : QByteArray::fromStdString(dir.file(folder)));
    };
    put("XDG_CONFIG_HOME", configHome, "config");
    put("HOME", home, "home");
    // An empty HOME joined blindly with /.config would lead to the file system's root, so the
    // state of that file is noted first and compared at the end.
    const bool rootFileBefore = QFileInfo::exists(QStringLiteral("/.config/Korvex.conf"));

    if (!file.isEmpty()) {
        const QString expected = QString::fromStdString(dir.file(file.toStdString()));
        QCOMPARE(platform::Registry::filePath(), expected);
        writeFolder("/x");
        QVERIFY(QFileInfo::exists(expected));
        return;
    }

    // No folder for settings: a quiet first start; a write fails and says why.
    QCOMPARE(platform::Registry::filePath(), QString());
    platform::Registry registry;
    QVERIFY(!registry.openKey(false));
    // Reading without an opened key yields an empty folder and does not throw.
    QCOMPARE(registry.readFolder(kLastDir), std::string());
    QVERIFY(!registry.openKey(true));
    try {
        registry.writeFolder(kLastDir, "/x");
        QFAIL("the write did not fail");
    } catch (const platform::Error& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
            QStringLiteral("Failed to set data for 'LastDir'\n"
                           "No folder for settings: neither HOME nor XDG_CONFIG_HOME is set"));
    }
    QCOMPARE(QFileInfo::exists(QStringLiteral("/.config/Korvex.conf")), rootFileBefore);
}

// The window's own choices live in subkeys beside the key: storing them
// leaves LastDir as it was, and a garbled one reads as its default.
void RegistryTest::preferencesKeepLastDir()
{
    const SettingsHome home;
    QVERIFY(platform::askBeforeLosses());
    QVERIFY(platform::windowGeometry().isEmpty());
    writeFolder("/music/Album");
    const std::string key = readBytes(home.file());

    platform::setAskBeforeLosses(false);
    platform::setWindowGeometry(QByteArray("\x01\x02geometry", 10));
    // Runs 0 to 24 are told, 25 in all. Afterwards 5 and 24 are still known and 4 is not, which
    // fits a list that keeps the newest 20 and lets older ones fall out.
    for (int i = 0; i < 25; ++i)
        platform::setUnfinishedRunTold(QStringLiteral("/state/%1.journal").arg(i));
    // Byte for byte the same, so the choices were written somewhere other than this file.
    QCOMPARE(readBytes(home.file()), key);
    QVERIFY(!platform::askBeforeLosses());
    QCOMPARE(platform::windowGeometry(), QByteArray("\x01\x02geometry", 10));
    QVERIFY(platform::unfinishedRunTold(QStringLiteral("/state/24.journal")));
    QVERIFY(platform::unfinishedRunTold(QStringLiteral("/state/5.journal")));
    QVERIFY(!platform::unfinishedRunTold(QStringLiteral("/state/4.journal")));
    platform::setAskBeforeLosses(true);
    QVERIFY(platform::askBeforeLosses());
    QVERIFY(!platform::windowGeometry().isEmpty());

    writeBytes(platform::Registry::filePath(QStringLiteral("Questions")).toStdString(), "\xff\x00[[garbage");
    QVERIFY(platform::askBeforeLosses());
    platform::Registry registry;
    QVERIFY(registry.openKey(false));
    QCOMPARE(registry.readFolder(kLastDir), std::string("/music/Album"));
}

QTEST_GUILESS_MAIN(RegistryTest)
#include "registry_test.moc"
