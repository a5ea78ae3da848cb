// Folders deeper than the system's path limit: the system refuses their
// paths whole, so every open and rename goes by name inside the folder.

#ifdef _WIN32

#include <gtest/gtest.h>

// A Windows build compiles this one test and nothing else of the file, so its report shows a skip
// with the reason instead of no DeepPath tests at all.
TEST(DeepPath, OnWindows)
{
    GTEST_SKIP() << "paths past the path limit are made and read through folders held open by descriptor (the "
                 "*at calls), which Windows does not have";
}

#else

#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "browse/SingleRename.h"
#include "files/FileRename.h"
#include "tag/Record.h"
#include "tag/TagFile.h"

#include "RecordBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using files::RenameResult;
using tag::OpenMode;

namespace {

// Removes a tree of any depth, each step by name inside its folder.
void removeTree(int parent, const char* name)
{
    // O_NOFOLLOW makes the open fail on a symbolic link, so the removal cannot wander out of the
    // tree.
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        DIR* folder = fdopendir(fd);
        std::vector<std::pair<std::string, bool>> entries;
        // Names are gathered before anything is removed, because what readdir returns is
        // unspecified for entries that change while the folder is being read. A null folder ends
        // the loop at once.
        while (const dirent* entry = folder ? readdir(folder) : nullptr) {
            const std::string entryName = entry->d_name;
            if (entryName != "." && entryName != "..")
                entries.emplace_back(entryName, entry->d_type == DT_DIR);
        }
        for (const auto& [entryName, isFolder] : entries) {
            if (isFolder)
                removeTree(fd, entryName.c_str());
            else
                unlinkat(fd, entryName.c_str(), 0);
        }
        // closedir also closes fd, which fdopendir took over; a plain close is right only when
        // fdopendir failed. Either waits until here because the calls above still use fd as the
        // parent.
        if (folder)
            closedir(folder);
        else
            close(fd);
    }
    // AT_REMOVEDIR removes only an empty folder, so this has to follow the removal of the
    // contents.
    unlinkat(parent, name, AT_REMOVEDIR);
}

// A chain of folders in a temporary folder, longer together than PATH_MAX;
// its innermost folder stays open for the test's own reads and writes.
class DeepFolder {
public:
    DeepFolder()
    {
        const std::string name(200, 'd');
        path_ = base_.path().string();
        int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Each round adds 201 bytes, a slash and the name. With a PATH_MAX of 4096 and a base path
        // of 20 bytes, 20 folders give 4040 and the 21st gives 4241, which passes 4196 and ends
        // the loop.
        while (fd >= 0 && path_.size() <= PATH_MAX + 100) {
            const int next = mkdirat(fd, name.c_str(), 0755) == 0
                                 ? openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                 : -1;
            // The parent can be closed once its child is open, so only the innermost descriptor
            // remains. A failed step leaves -1 in fd, which ends the loop and makes made() false.
            close(fd);
            fd = next;
            path_ += "/" + name;
        }
        inner_ = fd;
    }
    ~DeepFolder()
    {
        if (inner_ >= 0)
            close(inner_);
        // Members are destroyed after this body, so base_ and its folder still exist here. The
        // chain is removed by name, starting from the first long folder.
        const int fd = open(base_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        removeTree(fd, std::string(200, 'd').c_str());
        close(fd);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool made() const { return inner_ >= 0 && path_.size() > PATH_MAX; }
    const std::string& path() const { return path_; }
    // Gives the whole, overlong path for the code under test; put, get and link take the bare name
    // and work through inner_, independently of that code.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    void put(const std::string& name, const std::string& bytes) const
    {
        const int fd = openat(inner_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // A fatal assertion returns from put alone, not from the test that called it.
        ASSERT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    // The file's bytes, or "(none)" when the folder holds no such file.
    std::string get(const std::string& name) const
    {
        const int fd = openat(inner_, name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return "(none)";
        std::string bytes;
        char buffer[4096];
        // Appending by count keeps NUL bytes; the loop ends at 0 for the end of the file or -1 for
        // an error.
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        close(fd);
        return bytes;
    }
    // Makes a hard link, a second name for the same file.
    void link(const std::string& name, const std::string& linkName) const
    {
        ASSERT_EQ(linkat(inner_, name.c_str(), inner_, linkName.c_str(), 0), 0);
    }

private:
    TempDir base_;
    std::string path_;
    int inner_ = -1;
};

const std::string kAudio(1500, '\x66');

} // namespace

TEST(DeepPath, TagFileOpensInEveryMode)
{
    DeepFolder deep;
    ASSERT_TRUE(deep.made());
    // Guards the test itself: if the system took this path whole, the checks below would prove
    // nothing about deep folders.
    ASSERT_LT(open(deep.file("x").c_str(), O_RDONLY), 0);
    ASSERT_EQ(errno, ENAMETOOLONG) << "the system refuses the path whole";

    tag::TagFile file;
    // Append creates the file, as at any depth.
    ASSERT_TRUE(file.open(deep.file("a.mp3"), OpenMode::Append));
    EXPECT_TRUE(file.appendRecord(RecordBuilder().title("Deep").record()));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(deep.get("a.mp3"), RecordBuilder().title("Deep").bytes());

    deep.put("b.mp3", kAudio + RecordBuilder().title("Old").bytes());
    ASSERT_TRUE(file.open(deep.file("b.mp3"), OpenMode::Update));
    tag::id3v1::Bytes read{};
    EXPECT_EQ(file.readTail(read), tag::TagFile::Tail::Tag);
    // Offset 33 is where the ID3v1 artist field starts: 3 bytes of "TAG" and 30 of title come
    // before it. Only bytes 33 to 62 are written, so the title "Old" must survive, as the next
    // read checks.
    EXPECT_TRUE(file.writeTagBytes(RecordBuilder().artist("Nova", ' ').record(), 33, 30));
    EXPECT_TRUE(file.close());

    ASSERT_TRUE(file.open(deep.file("b.mp3"), OpenMode::Read));
    tag::id3v1::Bytes record{};
    ASSERT_EQ(file.readTail(record), tag::TagFile::Tail::Tag);
    EXPECT_EQ(tag::Record::parse(record).title, "Old");
    EXPECT_EQ(tag::Record::parse(record).artist, "Nova");
    EXPECT_TRUE(file.close());

    // Update, unlike Append, must not create the file; the folder is looked at afterwards to see
    // that none was left.
    EXPECT_FALSE(file.open(deep.file("missing.mp3"), OpenMode::Update));
    EXPECT_EQ(file.errorCode(), ENOENT);
    EXPECT_EQ(deep.get("missing.mp3"), "(none)");
}

TEST(DeepPath, RenamesNeverReplace)
{
    DeepFolder deep;
    ASSERT_TRUE(deep.made());
    deep.put("a.mp3", "A");
    deep.put("b.mp3", "B");

    EXPECT_EQ(files::renameNoReplace(deep.file("a.mp3"), deep.file("b.mp3")), RenameResult::Exists);
    // A file renamed to its own name counts as renamed, not as a clash with itself.
    EXPECT_EQ(files::renameNoReplace(deep.file("a.mp3"), deep.file("a.mp3")), RenameResult::Renamed);
    deep.link("a.mp3", "linked.mp3");
    // Both names are one file here. POSIX rename would report success and leave both in place, so
    // the result must be Exists.
    EXPECT_EQ(files::renameNoReplace(deep.file("a.mp3"), deep.file("linked.mp3")), RenameResult::Exists);
    EXPECT_EQ(files::renameNoReplace(deep.file("gone.mp3"), deep.file("c.mp3")), RenameResult::Failed);
    EXPECT_EQ(deep.get("a.mp3"), "A");
    EXPECT_EQ(deep.get("b.mp3"), "B");

    EXPECT_EQ(files::renameNoReplace(deep.file("a.mp3"), deep.file("c.mp3")), RenameResult::Renamed);
    EXPECT_EQ(deep.get("a.mp3"), "(none)");
    EXPECT_EQ(deep.get("c.mp3"), "A");

    EXPECT_EQ(browse::renameAfterTag(deep.file("c.mp3"), deep.path(), "Nova", "Sky"),
              browse::SingleRenameResult::Renamed);
    EXPECT_EQ(deep.get("Nova - Sky.mp3"), "A");
}

TEST(DeepPath, BatchStepsWriteAndRename)
{
    DeepFolder deep;
    ASSERT_TRUE(deep.made());
    deep.put("x.mp3", kAudio);

    batch::MassTagSettings settings;
    settings.fields.title = "Title";
    settings.fields.artist = "Artist";
    settings.setTitle = settings.setArtist = true;
    const batch::Outcome tagged = batch::massTagFile(deep.file("x.mp3"), batch::massTagPatch(settings));
    EXPECT_EQ(tagged.reportLine, "x.mp3  ==>  TAG APPLIED.");
    // The tag is added behind the audio: 1500 + 128 = 1628 bytes.
    EXPECT_EQ(deep.get("x.mp3").size(), kAudio.size() + 128);

    // The name is built from the tag written in the step before, so the order of the two steps
    // matters.
    const batch::Outcome renamed = batch::nameFromTagFile(deep.file("x.mp3"), {"-", false});
    EXPECT_EQ(renamed.reportLine, "x.mp3  ==>  Artist - Title.mp3");
    EXPECT_EQ(deep.get("Artist - Title.mp3").substr(0, kAudio.size()), kAudio);
}

#endif
