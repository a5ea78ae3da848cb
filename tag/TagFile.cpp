#include "tag/TagFile.h"

#include <cerrno>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#define fseeko _fseeki64
#define ftello _ftelli64
#define fileno _fileno
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tag {

namespace {

const char* fopenMode(OpenMode mode)
{
    switch (mode) {
    case OpenMode::Read: return "rb";
    case OpenMode::Append: return "a+b";
    case OpenMode::Update: return "r+b";
    }
    return "rb";
}

#ifdef _WIN32
std::FILE* openRegularFile(const std::string& path, OpenMode mode)
{
    std::FILE* file = std::fopen(path.c_str(), fopenMode(mode));
    if (!file)
        return nullptr;
    struct _stat64 info;
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFREG) == 0) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}
#else
// Only a regular file is an MP3 file. Reading a folder "succeeds" on Linux,
// and a named pipe would block the program until someone writes to it: the
// descriptor is opened without blocking and checked before the stream is
// made on it.
std::FILE* openRegularFile(const std::string& path, OpenMode mode)
{
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::Append: flags |= O_RDWR | O_CREAT | O_APPEND; break;
    case OpenMode::Update: flags |= O_RDWR; break;
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    std::FILE* file = nullptr;
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || !(file = fdopen(fd, fopenMode(mode)))) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}
#endif

bool cutBack(const std::string& path, std::int64_t length)
{
#ifdef _WIN32
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file)
        return false;
    const bool ok = _chsize_s(_fileno(file), length) == 0;
    std::fclose(file);
    return ok;
#else
    return ::truncate(path.c_str(), static_cast<off_t>(length)) == 0;
#endif
}

constexpr std::int64_t kRecord = static_cast<std::int64_t>(id3v1::kRecordSize);

} // namespace

std::string openErrorText(std::string_view path)
{
    std::string text = "Could not open ";
    text += path;
    text += " for write access.";
    text += "\n\n(File attributes set to read-only ?)";
    text += "\n\nPlease ensure that file access is permitted, and refresh the directory";
    return text;
}

TagFile::~TagFile()
{
    close();
}

bool TagFile::open(const std::string& path, OpenMode mode)
{
    close();
    path_ = path;
    mode_ = mode;
    failed_ = false;
    tagSeen_ = false;
    error_ = 0;
    lengthAtOpen_ = -1;
    file_ = openRegularFile(path, mode);
    if (!file_) {
        error_ = errno;
        return false;
    }
    // Unbuffered: a buffered stream reads a whole block in front of the
    // record after each seek, which is audio we never need, and it would
    // hide a failed write until the close.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    if (mode == OpenMode::Append) {
        lengthAtOpen_ = size();
        if (lengthAtOpen_ < 0) {
            std::fclose(file_);
            file_ = nullptr;
            return false;
        }
    }
    return true;
}

bool TagFile::fail()
{
    if (!failed_)
        error_ = errno;
    failed_ = true;
    return false;
}

std::int64_t TagFile::size()
{
    if (!file_ || fseeko(file_, 0, SEEK_END) != 0) {
        error_ = errno;
        return -1;
    }
    return static_cast<std::int64_t>(ftello(file_));
}

bool TagFile::hasTag()
{
    tagSeen_ = false;
    if (!file_ || fseeko(file_, -kRecord, SEEK_END) != 0)
        return false;
    char marker[3];
    if (std::fread(marker, 1, sizeof marker, file_) != sizeof marker)
        return false;
    tagSeen_ = std::string_view(marker, sizeof marker) == id3v1::kMarkerText;
    return tagSeen_;
}

bool TagFile::readRecord(id3v1::Record& record)
{
    if (!file_ || fseeko(file_, -kRecord, SEEK_END) != 0)
        return false;
    return std::fread(record.data(), 1, record.size(), file_) == record.size();
}

bool TagFile::writeAt(std::int64_t fromEnd, const void* bytes, std::size_t count)
{
    if (failed_ || !file_ || mode_ == OpenMode::Read)
        return fail();
    if (fseeko(file_, -fromEnd, SEEK_END) != 0)
        return fail();
    if (count > 0 && std::fwrite(bytes, 1, count, file_) != count)
        return fail();
    return true;
}

bool TagFile::writeTagBytes(std::string_view image, std::size_t offset, std::size_t count)
{
    if (offset + count > id3v1::kRecordSize || offset + count > image.size()) {
        errno = EINVAL;
        return fail();
    }
    if (!tagSeen_ && !hasTag()) {
        errno = EINVAL;
        return fail();
    }
    return writeAt(kRecord - static_cast<std::int64_t>(offset), image.data() + offset, count);
}

bool TagFile::writeGenre(std::uint8_t genre)
{
    const std::string image(id3v1::kRecordSize, static_cast<char>(genre));
    return writeTagBytes(image, id3v1::kGenreOffset, 1);
}

bool TagFile::appendRecord(const id3v1::Record& record)
{
    if (!writeAt(0, record.data(), record.size()))
        return false;
    tagSeen_ = record[0] == 'T' && record[1] == 'A' && record[2] == 'G';
    return true;
}

bool TagFile::close()
{
    if (!file_)
        return true;
    bool ok = !failed_;
    if (std::fflush(file_) != 0 && ok) {
        error_ = errno;
        ok = false;
    }
    if (std::fclose(file_) != 0 && ok) {
        error_ = errno;
        ok = false;
    }
    file_ = nullptr;
    failed_ = false;
    tagSeen_ = false;
    if (!ok && mode_ == OpenMode::Append && lengthAtOpen_ >= 0)
        cutBack(path_, lengthAtOpen_);
    return ok;
}

} // namespace tag
