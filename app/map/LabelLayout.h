// LabelLayout: where a map's texts go so that none covers another. Each text is measured the
// way a sans-serif face sets it (an estimate: 0.6 em a character, 0.8 em above the baseline,
// 0.25 em below), and takes the first of its candidate spots that is still free. Taken boxes are
// kept in a grid of cells, so a text is checked against its neighbours only, however many
// texts the map has.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace cabin::map {

struct TextBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool Overlaps(const TextBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// One spot a text may take: its baseline point and its SVG text-anchor.
struct TextSpot {
    double x = 0, y = 0;
    const char* anchor = "start";  // "start", "middle" or "end"
};

// The box `text` covers at `spot` in `fontSize` pixels.
TextBox MeasureText(const std::string& text, double fontSize, const TextSpot& spot);

class LabelLayout {
public:
    // A text that stays where it is (a room's name); later ones keep clear of it.
    void Fix(const std::string& text, double fontSize, const TextSpot& spot);
    // A drawn thing texts keep off (the kit's crate, the player's marker).
    void Keep(const TextBox& box) { Take(box); }
    // The first free spot of `candidates` (never empty), taken; the first when none is free.
    TextSpot Place(const std::string& text, double fontSize, const std::vector<TextSpot>& candidates);

private:
    bool Free(const TextBox& box) const;
    void Take(const TextBox& box);
    template <class Visit>
    bool EachCell(const TextBox& box, Visit&& visit) const;  // stops when `visit` says false

    std::vector<TextBox> mTaken;
    std::unordered_map<long long, std::vector<size_t>> mCells;  // cell -> boxes that reach into it
};

}  // namespace cabin::map
