// The map of a won game reads at a glance: no text covers another, and each camera's name
// touches its camera. The texts are measured from the SVG itself, as a sans-serif face sets
// them (0.55 em a character, 0.8 em above the baseline, 0.2 em below).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/CabinProcess.h"

namespace {

// Edges are in the SVG's own units, where y grows downwards, so top is the smaller number. The
// text is kept only to name the box in a failure message.
struct Box {
    double left, top, right, bottom;
    std::string text;
};

// Gives the value of the first name="..." in a tag's attribute text, or an empty string when there
// is none; Measure relies on the empty result to choose its defaults.
std::string Attribute(const std::string& attributes, const std::string& name) {
    std::smatch m;
    const std::regex pattern("\\b" + name + "=\"([^\"]*)\"");
    return std::regex_search(attributes, m, pattern) ? m[1].str() : std::string();
}

// Counts what a reader sees, not bytes: a named entity becomes one character, and UTF-8
// continuation bytes (10xxxxxx) are skipped. "A&amp;é" becomes "A&é", four bytes, and counts as 3.
size_t Characters(const std::string& text) {
    std::string plain = std::regex_replace(text, std::regex("&[a-z]+;"), "&");
    size_t n = 0;
    for (unsigned char c : plain) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// Builds the box around the anchor point, y being the baseline. "Door" at x 100, y 50, size 10,
// anchored in the middle, is 22 wide: left 89, right 111, top 42, bottom 52.
Box Measure(const std::string& attributes, const std::string& text, const char* anchorByDefault) {
    // std::stod throws on an empty string, so a text without x or y fails the test instead of
    // being measured at 0.
    const double x = std::stod(Attribute(attributes, "x")), y = std::stod(Attribute(attributes, "y"));
    const std::string size = Attribute(attributes, "font-size");
    const double em = size.empty() ? 12 : std::stod(size);
    std::string anchor = Attribute(attributes, "text-anchor");
    // A text's own text-anchor wins over the caller's default.
    if (anchor.empty()) anchor = anchorByDefault;
    const double width = 0.55 * em * static_cast<double>(Characters(text));
    const double left = anchor == "middle" ? x - width / 2 : anchor == "end" ? x - width : x;
    return {left, y - 0.8 * em, left + width, y + 0.2 * em, text};
}

// The comparisons are strict, so boxes that only share an edge do not overlap.
bool Overlap(const Box& a, const Box& b) { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; }

// Distance between the nearest points of two boxes; an axis on which they overlap adds 0. Boxes 3
// apart across and 4 apart down give 5.
double Gap(const Box& a, const Box& b) {
    const double dx = std::max({0.0, b.left - a.right, a.left - b.right});
    const double dy = std::max({0.0, b.top - a.bottom, a.top - b.bottom});
    return std::hypot(dx, dy);
}

}  // namespace

TEST(MapLabels, AWonGamesMapHasNoTextOverAnotherAndEachCameraNameTouchesItsCamera) {
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-map-labels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string replay = (folder / "replay.jsonl").string(), svgFile = (folder / "map.svg").string();
    const auto play = testing_support::RunCabin("play --record " + replay);
    ASSERT_EQ(play.exitCode, 0) << play.output;
    const auto map = testing_support::RunCabin("map --replay " + replay + " --out " + svgFile);
    ASSERT_EQ(map.exitCode, 0) << map.output;
    std::ifstream in(svgFile);
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The picture's own texts; the scale bar and the legend stand apart from it.
    svg = svg.substr(0, svg.find("<g id=\"scale\""));

    std::vector<Box> boxes;
    const std::regex text("<text([^>]*)>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
        const std::string attributes = (*it)[1];
        boxes.push_back(Measure(attributes, (*it)[2], Attribute(attributes, "class") == "room" ? "middle" : "start"));
    }
    // With no texts matched, the loop over pairs would pass without checking anything.
    ASSERT_GT(boxes.size(), 15u);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << "\"" << boxes[i].text << "\" and \"" << boxes[j].text << "\" overlap";

    // Each camera's square, then its name.
    const std::regex camera("<rect class=\"camera\" x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\"[^>]*>"
                            "<title>[^<]*</title></rect>\\s*<text class=\"camera-name\"([^>]*)>([^<]*)</text>");
    // A camera whose markup does not fit the pattern is passed over silently; the count at the end
    // catches that.
    int cameras = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), camera); it != std::sregex_iterator(); ++it) {
        const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
        const Box square{x, y, x + std::stod((*it)[3]), y + std::stod((*it)[4]), "camera"};
        const Box name = Measure((*it)[5], (*it)[6], "start");
        EXPECT_LE(Gap(square, name), 3.0) << "the name \"" << name.text << "\" is " << Gap(square, name) << " px from its camera";
        ++cameras;
    }
    EXPECT_EQ(cameras, 6) << "the cabin's six cameras, each with its name";
    std::filesystem::remove_all(folder);
}
