// Draws the logo in the sizes the forms show it, by the code that would
// draw it at run time, into a C++ source that defines preDrawnLogo
// (forms/LogoStrip.h): the forms show these pixels instead of drawing
// letters as paths at every start.

#include "platform/Logo.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_logo OUTPUT.cpp WIDTHxHEIGHT...\n");
        return 2;
    }
    // Drawing needs fonts but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::string source = "// Written by make_logo at build time.\n#include <cstdint>\n\n"
                         "const std::uint32_t* preDrawnLogo(int width, int height);\n\nnamespace {\n";
    std::vector<QSize> sizes;
    for (int i = 2; i < argc; ++i) {
        int width = 0;
        int height = 0;
        if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
            std::fprintf(stderr, "make_logo: not a size: %s\n", argv[i]);
            return 2;
        }
        // The logo fills its whole area: the conversion keeps every pixel.
        const QImage picture = platform::drawLogo(QSize(width, height)).toImage().convertToFormat(QImage::Format_RGB32);
        source += "const std::uint32_t kLogo" + std::to_string(sizes.size()) + "[] = {";
        char pixel[16];
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                std::snprintf(pixel, sizeof pixel, "%s0x%08x,", x % 8 == 0 ? "\n" : "", unsigned(line[x]));
                source += pixel;
            }
        }
        source += "\n};\n";
        sizes.emplace_back(width, height);
    }
    source += "\n} // namespace\n\nconst std::uint32_t* preDrawnLogo(int width, int height)\n{\n";
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        source += "    if (width == " + std::to_string(sizes[i].width()) + " && height == " + std::to_string(sizes[i].height())
                  + ")\n        return kLogo" + std::to_string(i) + ";\n";
    }
    source += "    return nullptr;\n}\n";

    std::FILE* out = std::fopen(argv[1], "wb");
    const bool written = out && std::fwrite(source.data(), 1, source.size(), out) == source.size();
    if (!out || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "make_logo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
