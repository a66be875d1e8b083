#include "app/map/LabelLayout.h"

#include <cstring>

namespace cabin::map {

namespace {
constexpr double cPad = 1;  // pixels kept between two texts

// Characters, not bytes: "×" is one.
size_t Characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}
}  // namespace

TextBox MeasureText(const std::string& text, double fontSize, const TextSpot& spot) {
    const double width = 0.6 * fontSize * static_cast<double>(Characters(text));
    double left = spot.x;
    if (!std::strcmp(spot.anchor, "middle")) left -= width / 2;
    else if (!std::strcmp(spot.anchor, "end")) left -= width;
    return {left, spot.y - 0.8 * fontSize, left + width, spot.y + 0.25 * fontSize};
}

bool LabelLayout::Free(const TextBox& box) const {
    const TextBox padded{box.left - cPad, box.top - cPad, box.right + cPad, box.bottom + cPad};
    for (const auto& taken : mTaken)
        if (padded.Overlaps(taken)) return false;
    return true;
}

void LabelLayout::Fix(const std::string& text, double fontSize, const TextSpot& spot) {
    mTaken.push_back(MeasureText(text, fontSize, spot));
}

TextSpot LabelLayout::Place(const std::string& text, double fontSize, const std::vector<TextSpot>& candidates) {
    for (const auto& spot : candidates) {
        const TextBox box = MeasureText(text, fontSize, spot);
        if (Free(box)) {
            mTaken.push_back(box);
            return spot;
        }
    }
    mTaken.push_back(MeasureText(text, fontSize, candidates.front()));
    return candidates.front();
}

}  // namespace cabin::map
