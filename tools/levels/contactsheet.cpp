// Draws the 35 pictures of one world on one sheet for review: 7 columns, 5 rows, numbered.
// Usage: contactsheet <world 1-5> <out.png> [pictures folder]
//        contactsheet --files <out.png> <picture.png>...   (up to 35 named pictures, such as a
//        player's own levels, in the order given)
#include <cstdio>
#include <string>
#include <vector>

#include "Picture.hpp"

using namespace mirello;
using namespace mirello::levels;

namespace {

// A level cell becomes a 6 x 6 block of sheet pixels, so a tile's side is the field size times
// this.
constexpr int kCellPx = 6;
constexpr int kGap = 12;
// Height of the strip above each picture that holds its number: the digits start 2 pixels down and
// are 5 * 2 = 10 tall, which leaves 4 below them.
constexpr int kLabel = 16;
constexpr int kColumns = 7;
constexpr int kRows = 5;
constexpr int kDigitScale = 2;
constexpr Color32 kPaper{58, 60, 70, 255};
constexpr Color32 kInk{240, 240, 240, 255};
constexpr Color32 kMissing{120, 20, 20, 255};

// 3 x 5 digits, top row first, bit 2 is the left column.
constexpr int kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The sheet is drawn top-down like an image; Picture rows run bottom-up, so flip on the way.
struct Sheet {
    levels::Picture pic;
    // Takes a point counted from the top left corner. Points off the sheet are dropped here
    // because Picture::At does no range check.
    void Put(int left, int top, Color32 c) {
        if (left < 0 || top < 0 || left >= pic.width || top >= pic.height) return;
        pic.At(left, pic.height - 1 - top) = c;
    }
    void Fill(int left, int top, int w, int h, Color32 c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Put(left + x, top + y, c);
    }
    // Needs n to be zero or more, since every character indexes kDigits. The mask 4 >> c walks
    // from the left bit to the right one: the second row of a 1 is 6, binary 110, so its left and
    // middle blocks are filled.
    void Number(int left, int top, int n) {
        std::string text = std::to_string(n);
        for (char ch : text) {
            const int* rows = kDigits[ch - '0'];
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 3; ++c)
                    if (rows[r] & (4 >> c))
                        Fill(left + c * kDigitScale, top + r * kDigitScale, kDigitScale, kDigitScale, kInk);
            // Three columns of glyph and one of space, 8 pixels a digit.
            left += 4 * kDigitScale;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: contactsheet <world 1-5> <out.png> [pictures folder]\n"
                     "       contactsheet --files <out.png> <picture.png>...\n");
        return 2;
    }
    std::vector<std::string> paths;
    int world = 0;
    if (std::string(argv[1]) == "--files") {
        // With no pictures named, argc is 3 and the range is empty, which the check below turns
        // into an error.
        paths.assign(argv + 3, argv + argc);
        if (paths.empty() || paths.size() > static_cast<size_t>(kColumns * kRows)) {
            std::fprintf(stderr, "contactsheet: 1 to %d pictures\n", kColumns * kRows);
            return 2;
        }
    } else {
        // atoi gives 0 for text that is no number, so the range check rejects that too.
        world = std::atoi(argv[1]);
        if (world < 1 || world > 5) {
            std::fprintf(stderr, "contactsheet: world must be 1 to 5\n");
            return 2;
        }
        std::string folder = argc > 3 ? argv[3] : MIRELLO_BUILD_ASSETS "/Levels";
        // World 2, for example, takes pictures 36 to 70, while the sheet numbers them 1 to 35.
        for (int n = 1; n <= kColumns * kRows; ++n)
            paths.push_back(folder + "/" + std::to_string((world - 1) * 35 + n) + ".png");
    }
    constexpr int kTile = level::kFieldSize * kCellPx;

    Sheet sheet;
    sheet.pic.width = kColumns * kTile + (kColumns + 1) * kGap;
    // One more gap than rows, so paper also frames the top and bottom edges.
    sheet.pic.height = kRows * (kTile + kLabel) + (kRows + 1) * kGap;
    sheet.pic.pixels.assign(static_cast<size_t>(sheet.pic.width) * sheet.pic.height, kPaper);

    int missing = 0;
    for (int i = 0; i < static_cast<int>(paths.size()); ++i) {
        int n = i + 1;
        // Tiles fill row by row: index 8 lands in the second column of the second row.
        int left = kGap + (i % kColumns) * (kTile + kGap);
        int top = kGap + (i / kColumns) * (kTile + kLabel + kGap);
        sheet.Number(left, top + 2, n);
        top += kLabel;
        std::string error;
        levels::Picture level = LoadPng(paths[static_cast<size_t>(i)], error);
        // A failed load leaves the pixels empty. The tile turns red and the sheet is still drawn,
        // so one absent picture does not hide the others.
        if (level.pixels.empty()) {
            sheet.Fill(left, top, kTile, kTile, kMissing);
            ++missing;
            continue;
        }
        // Row 0 is the bottom of a level, hence the flip into the sheet's top-down count. A larger
        // picture is cropped to the field, and a smaller one leaves paper showing. The lookup
        // before :: ignores variables, so level::kFieldSize is not the local picture.
        for (int y = 0; y < level.height && y < level::kFieldSize; ++y)
            for (int x = 0; x < level.width && x < level::kFieldSize; ++x)
                sheet.Fill(left + x * kCellPx, top + (level::kFieldSize - 1 - y) * kCellPx, kCellPx, kCellPx,
                           level.At(x, y));
    }
    std::string error;
    if (!SavePng(sheet.pic, argv[2], error)) {
        std::fprintf(stderr, "contactsheet: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    // World is still 0 after --files, which picks the other message.
    if (world)
        std::printf("contactsheet: world %d -> %s (%d missing)\n", world, argv[2], missing);
    else
        std::printf("contactsheet: %zu picture(s) -> %s (%d missing)\n", paths.size(), argv[2], missing);
    return 0;
}
