#include "vcl/pictures/GifPalette.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

namespace {
constexpr size_t MaxColours = 256;

// Colours are counted in cells of 5 bits per channel; each cell keeps the
// sums of its exact colours, so the palette holds true means.
constexpr int CellBits = 5;
constexpr int CellLevels = 1 << CellBits;

struct TCell {
    uint64_t Count = 0;
    std::array<uint64_t, 3> Sum{};      // red, green, blue
    std::array<uint64_t, 3> Squares{};  // sums of the squares
};

struct TStats {
    double Count = 0;
    std::array<double, 3> Sum{};
    std::array<double, 3> Squares{};

    void Add(const TCell& cell)
    {
        Count += static_cast<double>(cell.Count);
        for (int c = 0; c < 3; ++c) {
            Sum[c] += static_cast<double>(cell.Sum[c]);
            Squares[c] += static_cast<double>(cell.Squares[c]);
        }
    }
    double Variance(int channel) const
    {
        return Count > 0 ? Squares[channel] - Sum[channel] * Sum[channel] / Count : 0;
    }
    // The squared error of replacing every colour by the mean.
    double Error() const { return Variance(0) + Variance(1) + Variance(2); }
};

struct TBox {
    std::vector<uint32_t> Cells;  // indexes of cells with colours
    TStats Stats;
};

TStats StatsOf(const std::vector<TCell>& cells, const std::vector<uint32_t>& indexes)
{
    TStats stats;
    for (uint32_t index : indexes)
        stats.Add(cells[index]);
    return stats;
}

// Cuts the box along its widest channel where the two halves leave the
// least squared error; the second half is returned.
TBox Cut(const std::vector<TCell>& cells, TBox& box)
{
    int channel = 0;
    for (int c = 1; c < 3; ++c)
        if (box.Stats.Variance(c) > box.Stats.Variance(channel))
            channel = c;
    std::sort(box.Cells.begin(), box.Cells.end(), [&](uint32_t a, uint32_t b) {
        // Mean of the channel in each cell, compared without division.
        return cells[a].Sum[channel] * cells[b].Count < cells[b].Sum[channel] * cells[a].Count;
    });
    TStats left;
    double best = -1;
    size_t at = 1;
    for (size_t i = 0; i + 1 < box.Cells.size(); ++i) {
        left.Add(cells[box.Cells[i]]);
        TStats right;
        right.Count = box.Stats.Count - left.Count;
        for (int c = 0; c < 3; ++c) {
            right.Sum[c] = box.Stats.Sum[c] - left.Sum[c];
            right.Squares[c] = box.Stats.Squares[c] - left.Squares[c];
        }
        const double error = left.Error() + right.Error();
        if (best < 0 || error < best) {
            best = error;
            at = i + 1;
        }
    }
    TBox second;
    second.Cells.assign(box.Cells.begin() + static_cast<std::ptrdiff_t>(at), box.Cells.end());
    box.Cells.resize(at);
    box.Stats = StatsOf(cells, box.Cells);
    second.Stats = StatsOf(cells, second.Cells);
    return second;
}

uint32_t CellOf(int red, int green, int blue)
{
    constexpr int shift = 8 - CellBits;
    return static_cast<uint32_t>(((red >> shift) << (2 * CellBits)) |
                                 ((green >> shift) << CellBits) | (blue >> shift));
}

std::vector<TPaletteColour> MedianCutPalette(const TBitmap& bitmap)
{
    std::vector<TCell> cells(static_cast<size_t>(CellLevels) * CellLevels * CellLevels);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* bgr = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x, bgr += 3) {
            TCell& cell = cells[CellOf(bgr[2], bgr[1], bgr[0])];
            ++cell.Count;
            for (int c = 0; c < 3; ++c) {
                const uint64_t value = bgr[2 - c];
                cell.Sum[c] += value;
                cell.Squares[c] += value * value;
            }
        }
    }
    std::vector<TBox> boxes(1);
    for (uint32_t index = 0; index < cells.size(); ++index)
        if (cells[index].Count > 0)
            boxes[0].Cells.push_back(index);
    boxes[0].Stats = StatsOf(cells, boxes[0].Cells);
    while (boxes.size() < MaxColours) {
        // The box whose colours stray most from its mean is cut next.
        TBox* worst = nullptr;
        for (TBox& box : boxes)
            if (box.Cells.size() > 1 && (!worst || box.Stats.Error() > worst->Stats.Error()))
                worst = &box;
        if (!worst)
            break;
        TBox second = Cut(cells, *worst);
        boxes.push_back(std::move(second));
    }
    std::vector<TPaletteColour> palette;
    for (const TBox& box : boxes) {
        const auto mean = [&](int c) {
            return static_cast<uint8_t>(
                std::clamp(box.Stats.Sum[c] / box.Stats.Count + 0.5, 0.0, 255.0));
        };
        palette.push_back({mean(0), mean(1), mean(2)});
    }
    return palette;
}

// The palette entry nearest to colours, remembered per cell of 6 bits per
// channel (the cell's centre decides).
class TNearestColour {
public:
    explicit TNearestColour(const std::vector<TPaletteColour>& palette)
        : FPalette(palette), FCache(size_t(1) << 18, Unknown)
    {}

    uint8_t operator()(int red, int green, int blue)
    {
        const size_t key =
            static_cast<size_t>(((red >> 2) << 12) | ((green >> 2) << 6) | (blue >> 2));
        int16_t& found = FCache[key];
        if (found == Unknown)
            found = Search((red & ~3) + 2, (green & ~3) + 2, (blue & ~3) + 2);
        return static_cast<uint8_t>(found);
    }

private:
    static constexpr int16_t Unknown = -1;

    int16_t Search(int red, int green, int blue) const
    {
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (size_t i = 0; i < FPalette.size(); ++i) {
            const int dr = FPalette[i].Red - red;
            const int dg = FPalette[i].Green - green;
            const int db = FPalette[i].Blue - blue;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i);
            }
        }
        return static_cast<int16_t>(best);
    }

    const std::vector<TPaletteColour>& FPalette;
    std::vector<int16_t> FCache;
};

// The most error a pixel takes from its neighbours: more lets a lone pixel of
// a far colour flash up in a smooth area.
constexpr int MaxCarried = 16;

// Maps every pixel to the palette, spreading each pixel's error over its
// unvisited neighbours (7/16 ahead, 3/16, 5/16 and 1/16 on the next row);
// rows run in alternate directions.
std::vector<uint8_t> DiffusedIndexes(const TBitmap& bitmap,
                                     const std::vector<TPaletteColour>& palette)
{
    const int width = bitmap.Width();
    std::vector<uint8_t> indexes(static_cast<size_t>(width) * bitmap.Height());
    TNearestColour nearest(palette);
    // Errors in sixteenths, one slot either side of the row.
    std::vector<int> current(3 * static_cast<size_t>(width + 2));
    std::vector<int> next(current.size());
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* row = bitmap.ScanLine(y);
        const bool forward = y % 2 == 0;
        std::fill(next.begin(), next.end(), 0);
        for (int i = 0; i < width; ++i) {
            const int x = forward ? i : width - 1 - i;
            const uint8_t* bgr = row + 3 * x;
            // Slots of this pixel and of its neighbours ahead and behind.
            const size_t slot = 3 * static_cast<size_t>(x + 1);
            const size_t ahead = forward ? slot + 3 : slot - 3;
            const size_t behind = forward ? slot - 3 : slot + 3;
            std::array<int, 3> wanted{};
            for (int c = 0; c < 3; ++c)
                wanted[c] = std::clamp(
                    bgr[2 - c] + std::clamp((current[slot + c] + 8) / 16, -MaxCarried, MaxCarried),
                    0, 255);
            const uint8_t index = nearest(wanted[0], wanted[1], wanted[2]);
            indexes[static_cast<size_t>(y) * width + x] = index;
            const TPaletteColour& got = palette[index];
            const std::array<int, 3> error{wanted[0] - got.Red, wanted[1] - got.Green,
                                           wanted[2] - got.Blue};
            for (int c = 0; c < 3; ++c) {
                current[ahead + c] += error[c] * 7;
                next[behind + c] += error[c] * 3;
                next[slot + c] += error[c] * 5;
                next[ahead + c] += error[c];
            }
        }
        std::swap(current, next);
    }
    return indexes;
}

// Every colour of the picture when there are at most 256 of them.
bool ExactColours(const TBitmap& bitmap, TIndexedPicture& picture)
{
    std::unordered_map<uint32_t, uint8_t> seen;
    const int width = bitmap.Width();
    picture.Indexes.resize(static_cast<size_t>(width) * bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* bgr = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x, bgr += 3) {
            const uint32_t key = bgr[0] | (bgr[1] << 8) | (bgr[2] << 16);
            auto found = seen.find(key);
            if (found == seen.end()) {
                if (seen.size() == MaxColours)
                    return false;
                found = seen.emplace(key, static_cast<uint8_t>(seen.size())).first;
                picture.Colours.push_back({bgr[2], bgr[1], bgr[0]});
            }
            picture.Indexes[static_cast<size_t>(y) * width + x] = found->second;
        }
    }
    return true;
}
}  // namespace

TIndexedPicture IndexedPicture(const TBitmap& bitmap)
{
    TIndexedPicture picture;
    if (ExactColours(bitmap, picture)) {
        if (picture.Colours.empty())
            picture.Colours.push_back({});
        return picture;
    }
    picture.Colours = MedianCutPalette(bitmap);
    picture.Indexes = DiffusedIndexes(bitmap, picture.Colours);
    return picture;
}
