// The ID3v2 values of one file, as the viewer would read them at a click,
// against a bare loop of the same reads: the header, the whole tag, the
// file's last 160 bytes. The tag holds a cover picture of 1 MiB, so the
// difference is what TagLib costs over reading the tag's bytes; the audio
// behind it is never read by either.

#include "BenchSupport.h"

#include "v2/Id3v2.h"

#include <vector>

#include <sys/stat.h>

namespace {

bench::ScratchDir& scratch()
{
    static bench::ScratchDir dir;
    return dir;
}

std::string bigEndian(std::uint32_t value)
{
    std::string out(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 8)
        out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    return out;
}

std::string frame(const std::string& id, const std::string& body)
{
    return id + bigEndian(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
}

std::string syncsafe(std::uint32_t size)
{
    std::string out(4, '\0');
    for (int i = 3; i >= 0; --i, size >>= 7)
        out[static_cast<std::size_t>(i)] = static_cast<char>(size & 0x7F);
    return out;
}

// An ID3v2.3 tag with a title, an artist and a picture of `pictureBytes`,
// then 4 MiB of audio and an ID3v1 record.
std::string makeFile(std::size_t pictureBytes)
{
    const std::string frames = frame("TIT2", std::string("\0Kaskad\xE9r", 9)) +
                               frame("TPE1", std::string("\0El\xE1n", 5)) +
                               frame("APIC", std::string("\0image/jpeg\0\3\0", 14) + std::string(pictureBytes, '\x5A')) +
                               std::string(2048, '\0');
    const std::string tag = "ID3" + std::string("\3\0\0", 3) + syncsafe(static_cast<std::uint32_t>(frames.size())) +
                            frames;
    const std::string path = (scratch().path() / ("picture-" + std::to_string(pictureBytes) + ".mp3")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string audio(4 << 20, '\x55');
    const auto record = tag::Record{"Kaskader", "Elan", "", "1988", "", 17}.render();
    out.write(tag.data(), static_cast<std::streamsize>(tag.size()));
    out.write(audio.data(), static_cast<std::streamsize>(audio.size()));
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    return path;
}

const std::string& bigPictureFile()
{
    static const std::string path = makeFile(1 << 20);
    return path;
}

void BM_BareReadId3v2Bytes(benchmark::State& state)
{
    const std::string& path = bigPictureFile();
    std::vector<unsigned char> tag;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        unsigned char head[10];
        benchmark::DoNotOptimize(::pread(fd, head, sizeof head, 0));
        const std::size_t size = 10 + (std::size_t{head[6]} << 21 | std::size_t{head[7]} << 14 |
                                       std::size_t{head[8]} << 7 | head[9]);
        tag.resize(size);
        benchmark::DoNotOptimize(::pread(fd, tag.data(), size, 0));
        unsigned char tail[160];
        benchmark::DoNotOptimize(::pread(fd, tail, sizeof tail, info.st_size - 160));
        ::close(fd);
    }
}

void BM_ReadId3v2(benchmark::State& state)
{
    const std::string& path = bigPictureFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(v2::readOtherTags(path));
}

} // namespace

BENCHMARK(BM_BareReadId3v2Bytes)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadId3v2)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    // One file at a click: the ratio is shown, not aimed at.
    return bench::runWithRatios(argc, argv, {{"BM_ReadId3v2", "BM_BareReadId3v2Bytes"}});
}
