/*
 * Finds spots for texts by testing each estimated box against those already taken. A grid of cells
 * records which boxes touch it, so Free looks only at nearby ones. The order of calls matters: a
 * taken box is never moved, so Fix steers only the texts placed after it.
 */
#include "app/map/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cabin::map {

namespace {
constexpr double cPad = 1;     // pixels kept between two texts
constexpr double cCell = 64;   // pixels a side of the grid's cells: a few texts' size

// Characters, not bytes: "×" is one.
size_t Characters(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped.
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}
}  // namespace

// The width is an estimate of 0.6 of the font size per character: five characters at size 10 take
// 30, so anchored "middle" at x 100 they span 85 to 115.
TextBox MeasureText(const std::string& text, double fontSize, const TextSpot& spot) {
    const double width = 0.6 * fontSize * static_cast<double>(Characters(text));
    double left = spot.x;
    if (!std::strcmp(spot.anchor, "middle")) left -= width / 2;
    else if (!std::strcmp(spot.anchor, "end")) left -= width;
    return {left, spot.y - 0.8 * fontSize, left + width, spot.y + 0.25 * fontSize};
}

template <class Visit>
bool LabelLayout::EachCell(const TextBox& box, Visit&& visit) const {
    auto cell = [](double v) { return static_cast<long long>(std::floor(std::clamp(v / cCell, -1e6, 1e6))); };
    // The clamp keeps y within a million of zero, so the multiplier gives every cell its own key.
    for (long long x = cell(box.left); x <= cell(box.right); ++x)
        for (long long y = cell(box.top); y <= cell(box.bottom); ++y)
            if (!visit(x * 4000003LL + y)) return false;
    return true;
}

bool LabelLayout::Free(const TextBox& box) const {
    const TextBox padded{box.left - cPad, box.top - cPad, box.right + cPad, box.bottom + cPad};
    return EachCell(padded, [&](long long key) {
        const auto it = mCells.find(key);
        if (it == mCells.end()) return true;
        for (size_t i : it->second)
            if (padded.Overlaps(mTaken[i])) return false;
        return true;
    });
}

void LabelLayout::Take(const TextBox& box) {
    mTaken.push_back(box);
    EachCell(box, [&](long long key) {
        mCells[key].push_back(mTaken.size() - 1);
        return true;
    });
}

void LabelLayout::Fix(const std::string& text, double fontSize, const TextSpot& spot) { Take(MeasureText(text, fontSize, spot)); }

TextSpot LabelLayout::Place(const std::string& text, double fontSize, const std::vector<TextSpot>& candidates) {
    for (const auto& spot : candidates) {
        const TextBox box = MeasureText(text, fontSize, spot);
        if (Free(box)) {
            Take(box);
            return spot;
        }
    }
    // Nothing was free: the first candidate is used and taken despite the overlap, so the list
    // must not be empty.
    Take(MeasureText(text, fontSize, candidates.front()));
    return candidates.front();
}

}  // namespace cabin::map
