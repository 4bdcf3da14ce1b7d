// The command's pictures as the editor takes them from the module: 4-bit
// device-independent bitmaps with the standard 16-colour palette.
#include "ModuleData.h"

#include <windows.h>

#include <doctest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using testing::ModuleData;

struct Picture {
    WORD id;
    LONG side;
    DWORD pixelBytes;
    const char* committedFile;
};

constexpr Picture kPictures[] = {
    {101, 16, 128, "command16.bmp"},
    {102, 24, 288, "command24.bmp"},
};

struct Colour {
    BYTE red, green, blue;
};

constexpr Colour kStandardPalette[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

constexpr std::size_t kPaletteBytes = sizeof kStandardPalette / sizeof kStandardPalette[0] * sizeof(RGBQUAD);

struct Field {
    const char* name;
    long long expected;
    long long actual;
};

// The committed bitmap file in the source tree (Wine's drive Z: is the Unix
// root), without its 14-byte file header: what the resource compiler embeds.
std::string CommittedBitmap(const char* file) {
    const std::string path = std::string(LUMVANE_RESOURCES_DIR "/") + file;
    std::ifstream in(path, std::ios::binary);
    REQUIRE_MESSAGE(in, "expected to read " << path << ", got no file");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    REQUIRE_MESSAGE(bytes.size() > sizeof(BITMAPFILEHEADER),
                    path << ": expected a bitmap file, got " << bytes.size() << " bytes");
    return bytes.substr(sizeof(BITMAPFILEHEADER));
}

}  // namespace

TEST_CASE("bitmaps 101 and 102 are 4-bit pictures with the standard palette") {
    ModuleData module;
    for (const Picture& picture : kPictures) {
        CAPTURE(picture.id);
        const std::string_view bytes = module.Resource(RT_BITMAP, picture.id);
        const std::size_t expectedSize = sizeof(BITMAPINFOHEADER) + kPaletteBytes + picture.pixelBytes;
        REQUIRE_MESSAGE(bytes.size() == expectedSize, "bitmap " << picture.id << ": expected " << expectedSize
                                                                << " bytes, got " << bytes.size());

        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes.data(), sizeof header);
        // A positive height: rows stored bottom-up.
        const Field fields[] = {
            {"biSize", 40, header.biSize},
            {"biWidth", picture.side, header.biWidth},
            {"biHeight", picture.side, header.biHeight},
            {"biPlanes", 1, header.biPlanes},
            {"biBitCount", 4, header.biBitCount},
            {"biCompression", BI_RGB, header.biCompression},
            {"biSizeImage", picture.pixelBytes, header.biSizeImage},
            {"biXPelsPerMeter", 0, header.biXPelsPerMeter},
            {"biYPelsPerMeter", 0, header.biYPelsPerMeter},
            {"biClrUsed", 0, header.biClrUsed},
            {"biClrImportant", 0, header.biClrImportant},
        };
        for (const Field& field : fields) {
            CHECK_MESSAGE(field.actual == field.expected,
                          "bitmap " << picture.id << " " << std::string(field.name) << ": expected "
                                    << field.expected << ", got " << field.actual);
        }

        for (std::size_t i = 0; i < std::size(kStandardPalette); ++i) {
            RGBQUAD entry;
            std::memcpy(&entry, bytes.data() + sizeof header + i * sizeof entry, sizeof entry);
            const Colour& colour = kStandardPalette[i];
            CHECK_MESSAGE((entry.rgbRed == colour.red && entry.rgbGreen == colour.green &&
                           entry.rgbBlue == colour.blue && entry.rgbReserved == 0),
                          "bitmap " << picture.id << " palette entry " << i << ": expected ("
                                    << int{colour.red} << ", " << int{colour.green} << ", "
                                    << int{colour.blue} << ", 0), got (" << int{entry.rgbRed} << ", "
                                    << int{entry.rgbGreen} << ", " << int{entry.rgbBlue} << ", "
                                    << int{entry.rgbReserved} << ")");
        }
    }
}

TEST_CASE("the module carries the committed pictures, not stale ones") {
    ModuleData module;
    for (const Picture& picture : kPictures) {
        const std::string_view embedded = module.Resource(RT_BITMAP, picture.id);
        const std::string committed = CommittedBitmap(picture.committedFile);
        std::size_t firstDifference = 0;
        while (firstDifference < embedded.size() && firstDifference < committed.size() &&
               embedded[firstDifference] == committed[firstDifference]) {
            ++firstDifference;
        }
        CHECK_MESSAGE(embedded == committed, "bitmap " << picture.id << ": expected the " << committed.size()
                                                       << " bytes of " << std::string(picture.committedFile)
                                                       << ", got " << embedded.size()
                                                       << " bytes differing from byte " << firstDifference
                                                       << " (rebuild the module)");
    }
}

TEST_CASE("the system's bitmap loader accepts both pictures at their sizes") {
    ModuleData module;
    for (const Picture& picture : kPictures) {
        HANDLE image =
            LoadImageA(module.Handle(), MAKEINTRESOURCEA(picture.id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
        REQUIRE_MESSAGE(image != nullptr, "bitmap " << picture.id << ": expected a loaded bitmap, got error "
                                                    << GetLastError());
        BITMAP loaded{};
        const int filled = GetObjectA(image, sizeof loaded, &loaded);
        DeleteObject(image);
        CHECK_MESSAGE(filled == static_cast<int>(sizeof loaded),
                      "bitmap " << picture.id << ": expected its description, got " << filled << " bytes");
        CHECK_MESSAGE((loaded.bmWidth == picture.side && loaded.bmHeight == picture.side),
                      "bitmap " << picture.id << ": expected " << picture.side << "x" << picture.side
                                << ", got " << loaded.bmWidth << "x" << loaded.bmHeight);
    }
}
