#include "app/map/MapSvg.h"

#include "app/map/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace cabin::map {

namespace {

constexpr double cMargin = 40;
constexpr double cLegendWidth = 230;
constexpr double cJump = 1.5;  // metres between two samples (0.1 s) beyond any walk

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    return out;
}

std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// Colour-blind safe colours for key areas; a further area takes the next.
const char* AreaColour(const std::string& area) {
    static const char* palette[] = {"#e69f00", "#56b4e9", "#009e73", "#cc79a7", "#f0e442", "#0072b2"};
    static const std::map<std::string, int> known = {{"Kitchen", 0}, {"Bedroom", 1}, {"Any", 2}};
    if (auto it = known.find(area); it != known.end()) return palette[it->second];
    size_t h = std::hash<std::string>{}(area);
    return palette[3 + h % 3];
}

// From blue (the start) through green and yellow to red (the end).
std::string TimeColour(double f) {
    f = std::clamp(f, 0.0, 1.0);
    const double stops[5][3] = {{49, 54, 149}, {69, 117, 180}, {26, 152, 80}, {254, 224, 139}, {215, 48, 39}};
    const double x = f * 4;
    const int i = std::min(3, static_cast<int>(x));
    const double t = x - i;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", static_cast<int>(stops[i][0] + (stops[i + 1][0] - stops[i][0]) * t),
                  static_cast<int>(stops[i][1] + (stops[i + 1][1] - stops[i][1]) * t),
                  static_cast<int>(stops[i][2] + (stops[i + 1][2] - stops[i][2]) * t));
    return buffer;
}

class Canvas {
public:
    Canvas(const FloorPlan& plan, const MapWindow* window) : mMin(plan.min), mMax(plan.max) {
        if (window) {
            mMin = {window->centre.x - window->radius, window->centre.z - window->radius};
            mMax = {window->centre.x + window->radius, window->centre.z + window->radius};
            mMargin = 0;
            mScale = 320.0 / (2 * window->radius);
            mWidth = mHeight = 320;
            mLegend = 0;
            return;
        }
        const double w = std::max(1.0f, mMax.x - mMin.x), h = std::max(1.0f, mMax.z - mMin.z);
        mScale = std::clamp(900.0 / std::max(w, h), 10.0, 90.0);
        mWidth = w * mScale + 2 * cMargin + cLegendWidth;
        mHeight = std::max(h * mScale + 2 * cMargin + 30, 420.0);
    }

    double X(float x) const { return mMargin + (x - mMin.x) * mScale; }
    double Y(float z) const { return mMargin + (mMax.z - z) * mScale; }  // north up
    std::string P(Point p) const { return Num(X(p.x)) + "," + Num(Y(p.z)); }
    double scale() const { return mScale; }
    double width() const { return mWidth; }
    double height() const { return mHeight; }
    double mapRight() const { return mWidth - mLegend; }
    double margin() const { return mMargin; }

private:
    Point mMin, mMax;
    double mMargin = cMargin, mLegend = cLegendWidth;
    double mScale = 1, mWidth = 1, mHeight = 1;
};

struct Drawer {
    const FloorPlan& plan;
    const MapOverlay* overlay;
    const MapWindow* window;
    Canvas c{plan, window};
    std::ostringstream s;
    LabelLayout labels;  // every text of the plan and its moments, none over another

    // Spots around a point (a mark's dot, a camera): right, left, above, below, then a row out.
    // `touching` keeps to spots that touch the point's own square (a camera's name).
    static std::vector<TextSpot> Around(double x, double y, double gap, double fontSize, bool leftFirst, bool touching = false) {
        std::vector<TextSpot> spots;
        const double mid = y + 0.3 * fontSize;  // the baseline that centres the text on the point
        const TextSpot right{x + gap, mid, "start"}, left{x - gap, mid, "end"};
        spots.push_back(leftFirst ? left : right);
        spots.push_back(leftFirst ? right : left);
        spots.push_back({x, y - gap - 0.25 * fontSize, "middle"});
        spots.push_back({x, y + gap + 0.8 * fontSize, "middle"});
        const std::vector<double> rows =
            touching ? std::vector<double>{0.45, -0.45} : std::vector<double>{1.0, -1.0, 2.0, -2.0, 3.0, -3.0};
        for (double row : rows) {
            const double dy = row * (fontSize + 2);
            spots.push_back({x + gap, mid + dy, "start"});
            spots.push_back({x - gap, mid + dy, "end"});
        }
        return spots;
    }

    bool Shown(double time) const { return !overlay || !overlay->at || time <= *overlay->at + 1e-6; }

    void Polygon(const std::array<Point, 4>& corners, const std::string& attributes, const std::string& title) {
        s << "<polygon points=\"";
        for (const auto& p : corners) s << c.P(p) << ' ';
        s << "\" " << attributes << "><title>" << Escape(title) << "</title></polygon>\n";
    }

    void Shapes() {
        static const char* roomTints[] = {"#efe3cb", "#e5ddd0", "#eadbc0", "#e0d6c6", "#f2e8d8"};
        std::map<std::string, int> tint;
        s << "<g id=\"floors\">\n";
        for (const auto& f : plan.shapes)
            if (f.kind == ShapeKind::Floor) {
                const int t = tint.emplace(f.room, static_cast<int>(tint.size())).first->second;
                Polygon(f.corners, std::string("class=\"floor\" fill=\"") + roomTints[t % 5] + "\" stroke=\"#c9b99b\" stroke-width=\"0.5\"",
                        f.path);
            }
        s << "</g>\n<g id=\"furniture\">\n";
        for (const auto& f : plan.shapes)
            if (f.kind == ShapeKind::Furniture)
                Polygon(f.corners, "class=\"furniture\" fill=\"#a68a64\" stroke=\"#6e5a3e\" stroke-width=\"1\"", f.path);
        s << "</g>\n<g id=\"death\">\n";
        for (const auto& f : plan.shapes)
            if (f.kind == ShapeKind::Death)
                Polygon(f.corners, "class=\"death\" fill=\"url(#hatch)\" stroke=\"#c62828\" stroke-width=\"2\"", f.path);
        s << "</g>\n<g id=\"walls\">\n";
        for (const auto& f : plan.shapes)
            if (f.kind == ShapeKind::Wall) Polygon(f.corners, "class=\"wall\" fill=\"#3b3026\"", f.path);
        s << "</g>\n";
    }

    void Rooms() {
        s << "<g id=\"rooms\" font-family=\"sans-serif\" font-size=\"15\" fill=\"#6b5b45\" text-anchor=\"middle\">\n";
        for (const auto& r : plan.rooms) {
            // A narrow room gets a smaller name, so it stays between its walls.
            const double fits = r.width * c.scale() * 0.85 / (0.55 * std::max<size_t>(r.name.size(), 1));
            const double size = std::clamp(fits, 9.0, 15.0);
            labels.Fix(r.name, size, {c.X(r.centre.x), c.Y(r.centre.z), "middle"});
            s << "<text class=\"room\" x=\"" << Num(c.X(r.centre.x)) << "\" y=\"" << Num(c.Y(r.centre.z))
              << "\" font-style=\"italic\" font-size=\"" << Num(size) << "\">" << Escape(r.name) << "</text>\n";
        }
        s << "</g>\n";
    }

    bool Locked(const Place& door) const {
        if (overlay && overlay->hasDoorStates)
            return std::find(overlay->lockedDoors.begin(), overlay->lockedDoors.end(), door.id) != overlay->lockedDoors.end();
        return door.locked;
    }

    void Cone(const Place& camera) {
        const double half = camera.fieldOfView * 0.5 * 0.0174533, yaw = camera.yaw * 0.0174533;
        const Point a{camera.at.x + static_cast<float>(std::sin(yaw - half) * camera.range),
                      camera.at.z + static_cast<float>(std::cos(yaw - half) * camera.range)};
        const Point b{camera.at.x + static_cast<float>(std::sin(yaw + half) * camera.range),
                      camera.at.z + static_cast<float>(std::cos(yaw + half) * camera.range)};
        s << "<path class=\"cone\" d=\"M" << c.P(camera.at) << " L" << c.P(a) << " A" << Num(camera.range * c.scale())
          << "," << Num(camera.range * c.scale()) << " 0 0 1 " << c.P(b)
          << " Z\" fill=\"#4a90d9\" fill-opacity=\"0.18\" stroke=\"#4a90d9\" stroke-opacity=\"0.6\"/>\n";
    }

    void Places() {
        s << "<g id=\"places\" font-family=\"sans-serif\" font-size=\"11\">\n";
        for (const auto& p : plan.places) {
            const std::string x = Num(c.X(p.at.x)), y = Num(c.Y(p.at.z));
            const std::string title = "<title>" + Escape(p.kind + " " + (p.id.empty() ? p.name : p.id) +
                                                         (p.area.empty() ? "" : " (" + p.area + ")")) +
                                      "</title>";
            if (p.kind == "camera") {
                Cone(p);
                s << "<rect class=\"camera\" x=\"" << Num(c.X(p.at.x) - 5) << "\" y=\"" << Num(c.Y(p.at.z) - 5)
                  << "\" width=\"10\" height=\"10\" fill=\"#1f5fa8\">" << title << "</rect>\n";
                // The name touches its camera's square, on the side away from what it watches
                // when that side is free.
                const std::string name = p.id.empty() ? p.name : p.id;
                const double yaw = p.yaw * 0.0174533;
                const bool behindIsLeft = std::sin(yaw) > 0;
                const TextSpot at = labels.Place(name, 11, Around(c.X(p.at.x), c.Y(p.at.z), 6, 11, behindIsLeft, true));
                s << "<text class=\"camera-name\" x=\"" << Num(at.x) << "\" y=\"" << Num(at.y) << "\" text-anchor=\"" << at.anchor
                  << "\" font-size=\"11\" fill=\"#1f5fa8\" stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\">"
                  << Escape(name) << "</text>\n";
            } else if (p.kind == "door") {
                const bool locked = Locked(p);
                s << "<g class=\"door\" transform=\"translate(" << x << "," << y << ") rotate(" << Num(p.yaw) << ")\">"
                  << title << "<rect x=\"-" << Num(0.45 * c.scale()) << "\" y=\"-3\" width=\"" << Num(0.9 * c.scale())
                  << "\" height=\"6\" fill=\"" << (locked ? "#c62828" : "#2e7d32") << "\"/></g>\n";
                if (locked) {
                    const TextSpot at = labels.Place("locked", 11, Around(c.X(p.at.x), c.Y(p.at.z), 5, 11, false));
                    s << "<text x=\"" << Num(at.x) << "\" y=\"" << Num(at.y) << "\" text-anchor=\"" << at.anchor
                      << "\" font-size=\"11\" fill=\"#c62828\">locked</text>\n";
                }
            } else if (p.kind == "key") {
                s << "<circle class=\"key\" cx=\"" << x << "\" cy=\"" << y << "\" r=\"6\" fill=\"" << AreaColour(p.area)
                  << "\" stroke=\"#222\" stroke-width=\"1.5\">" << title << "</circle>\n";
            } else if (p.kind == "exit") {
                labels.Fix("EXIT", 11, {c.X(p.at.x), c.Y(p.at.z) + 4, "middle"});
                s << "<g class=\"exit\">" << title << "<rect x=\"" << Num(c.X(p.at.x) - 16) << "\" y=\""
                  << Num(c.Y(p.at.z) - 9) << "\" width=\"32\" height=\"18\" rx=\"3\" fill=\"#2e7d32\"/><text x=\"" << x
                  << "\" y=\"" << Num(c.Y(p.at.z) + 4) << "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#fff\" font-weight=\"bold\">EXIT</text></g>\n";
            } else if (p.kind == "start") {
                s << "<g class=\"start\" transform=\"translate(" << x << "," << y << ") rotate(" << Num(p.yaw) << ")\">"
                  << title << "<polygon points=\"0,-9 7,6 -7,6\" fill=\"#fff\" stroke=\"#222\" stroke-width=\"1.5\"/></g>\n";
            }
        }
        s << "</g>\n";
    }

    void Path() {
        if (!overlay || overlay->path.empty()) return;
        const double first = overlay->path.front().time, last = overlay->path.back().time;
        const double span = std::max(1e-6, last - first);
        s << "<g id=\"path\" stroke-width=\"3\" stroke-linecap=\"round\" fill=\"none\">\n";
        for (size_t i = 1; i < overlay->path.size(); ++i) {
            const auto& a = overlay->path[i - 1];
            const auto& b = overlay->path[i];
            if (!Shown(b.time)) break;
            // Farther than a walk goes between two samples: a teleport or a placement, not a path.
            const double dx = b.at.x - a.at.x, dz = b.at.z - a.at.z;
            if (dx * dx + dz * dz > cJump * cJump) {
                s << "<line class=\"jump\" x1=\"" << Num(c.X(a.at.x)) << "\" y1=\"" << Num(c.Y(a.at.z)) << "\" x2=\""
                  << Num(c.X(b.at.x)) << "\" y2=\"" << Num(c.Y(b.at.z))
                  << "\" stroke=\"#555\" stroke-width=\"1.2\" stroke-dasharray=\"4 4\"/>\n";
                continue;
            }
            s << "<line class=\"step\" x1=\"" << Num(c.X(a.at.x)) << "\" y1=\"" << Num(c.Y(a.at.z)) << "\" x2=\""
              << Num(c.X(b.at.x)) << "\" y2=\"" << Num(c.Y(b.at.z)) << "\" stroke=\"" << TimeColour((b.time - first) / span)
              << "\"/>\n";
        }
        s << "</g>\n";
        const MapOverlay::Sample* now = nullptr;
        for (const auto& sample : overlay->path)
            if (Shown(sample.time)) now = &sample;
        if (now)
            s << "<g class=\"player\" transform=\"translate(" << Num(c.X(now->at.x)) << "," << Num(c.Y(now->at.z))
              << ") rotate(" << Num(now->yaw) << ")\"><title>the VR player at " << Num(now->time)
              << " s</title><circle r=\"8\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"2\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"-13\" stroke=\"#000\" stroke-width=\"2\"/></g>\n";
    }

    void Marks() {
        if (!overlay) return;
        const auto& marks = overlay->marks;
        auto last = [](const OverlayMark& m) { return m.kind == "key" || m.kind == "won" || m.kind == "lost" || m.kind == "death"; };
        // A scare fired again where it was fired before gets its dot and one label for all, "×N".
        std::vector<size_t> owner(marks.size());
        std::vector<int> repeats(marks.size(), 1);
        for (size_t i = 0; i < marks.size(); ++i) {
            owner[i] = i;
            if (last(marks[i]) || !Shown(marks[i].time)) continue;
            for (size_t j = 0; j < i; ++j) {
                const double dx = marks[i].at.x - marks[j].at.x, dz = marks[i].at.z - marks[j].at.z;
                if (owner[j] == j && !last(marks[j]) && Shown(marks[j].time) && marks[j].kind == marks[i].kind &&
                    marks[j].label == marks[i].label && dx * dx + dz * dz < 1.5 * 1.5) {
                    owner[i] = j;
                    ++repeats[j];
                    break;
                }
            }
        }
        // Labels of keys and the end first: they are what a game is about, and take the best spots.
        std::vector<TextSpot> spots(marks.size());
        auto text = [&](size_t i) {
            return marks[i].label + (repeats[i] > 1 ? " ×" + std::to_string(repeats[i]) : std::string());
        };
        for (int pass = 1; pass >= 0; --pass)
            for (size_t i = 0; i < marks.size(); ++i)
                if (Shown(marks[i].time) && last(marks[i]) == (pass == 1) && owner[i] == i)
                    spots[i] = labels.Place(text(i), 12,
                                            Around(c.X(marks[i].at.x), c.Y(marks[i].at.z), marks[i].kind == "key" ? 12 : 9, 12,
                                                   marks[i].kind == "key"));
        s << "<g id=\"marks\" font-family=\"sans-serif\" font-size=\"12\">\n";
        // Keys and the end go on top: they are what a game is about.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < marks.size(); ++i) {
                const auto& m = marks[i];
                if (!Shown(m.time) || last(m) != (pass == 1)) continue;
                const std::string x = Num(c.X(m.at.x)), y = Num(c.Y(m.at.z));
                const std::string title = "<title>" + Escape(m.kind + " " + m.label + " at " + Num(m.time) + " s") + "</title>";
                const char* colour = m.kind == "key"                            ? "#b8860b"
                                     : m.kind == "scare"                        ? "#7b1fa2"
                                     : m.kind == "won"                          ? "#2e7d32"
                                     : m.kind == "lost" || m.kind == "death"    ? "#c62828"
                                                                                : "#37474f";
                s << "<g class=\"mark " << Escape(m.kind) << "\">" << title;
                if (m.kind == "key")
                    s << "<polygon points=\"" << Star(c.X(m.at.x), c.Y(m.at.z)) << "\" fill=\"" << colour
                      << "\" stroke=\"#222\" stroke-width=\"1\"/>";
                else
                    s << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"6\" fill=\"" << colour << "\" stroke=\"#fff\" stroke-width=\"1.5\"/>";
                // A key's name goes to the left of its star, clear of the scares' names on the right.
                if (owner[i] == i)
                    s << "<text x=\"" << Num(spots[i].x) << "\" y=\"" << Num(spots[i].y) << "\" text-anchor=\"" << spots[i].anchor
                      << "\" font-size=\"12\"" << (m.kind == "key" ? " font-weight=\"bold\"" : "") << " fill=\"" << colour
                      << "\" stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\">" << Escape(text(i)) << "</text>";
                s << "</g>\n";
            }
        s << "</g>\n";
    }

    static std::string Star(double x, double y) {
        std::string out;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 4.0 : 10.0, a = i * 3.14159265 / 5;
            out += Num(x + std::sin(a) * r) + "," + Num(y - std::cos(a) * r) + " ";
        }
        return out;
    }

    void ScaleBar() {
        const double metres = c.scale() >= 40 ? 1 : c.scale() >= 15 ? 5 : 10;
        const double y = c.height() - 18, x = std::max(c.margin(), 12.0);
        s << "<g id=\"scale\" font-family=\"sans-serif\" font-size=\"12\"><rect x=\"" << Num(x) << "\" y=\"" << Num(y - 6)
          << "\" width=\"" << Num(metres * c.scale()) << "\" height=\"6\" fill=\"#222\"/><text x=\""
          << Num(x + metres * c.scale() + 6) << "\" y=\"" << Num(y) << "\">" << Num(metres) << " m</text>"
          << "<text x=\"" << Num(c.mapRight() - 20) << "\" y=\"" << Num(cMargin - 16)
          << "\" text-anchor=\"middle\" font-weight=\"bold\">N ↑</text></g>\n";
    }

    void Legend() {
        const double x = c.mapRight() + 10;
        double y = cMargin;
        s << "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#222\">\n";
        s << "<text x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" font-weight=\"bold\" font-size=\"14\">" << Escape(plan.scene)
          << "</text>\n";
        y += 10;
        auto row = [&](const std::string& swatch, const std::string& label) {
            y += 20;
            s << "<g transform=\"translate(" << Num(x) << "," << Num(y) << ")\">" << swatch << "<text x=\"24\" y=\"4\">"
              << Escape(label) << "</text></g>\n";
        };
        row("<rect x=\"0\" y=\"-6\" width=\"16\" height=\"12\" fill=\"#efe3cb\" stroke=\"#c9b99b\"/>", "floor (room)");
        row("<rect x=\"0\" y=\"-4\" width=\"16\" height=\"8\" fill=\"#3b3026\"/>", "wall");
        row("<rect x=\"0\" y=\"-6\" width=\"16\" height=\"12\" fill=\"#a68a64\"/>", "furniture");
        row("<rect x=\"0\" y=\"-6\" width=\"16\" height=\"12\" fill=\"url(#hatch)\" stroke=\"#c62828\"/>", "death volume");
        row("<rect x=\"0\" y=\"-3\" width=\"16\" height=\"6\" fill=\"#2e7d32\"/>", "door");
        row("<rect x=\"0\" y=\"-3\" width=\"16\" height=\"6\" fill=\"#c62828\"/>", "locked door");
        std::vector<std::string> areas;
        for (const auto& p : plan.places)
            if (p.kind == "key" && std::find(areas.begin(), areas.end(), p.area) == areas.end()) areas.push_back(p.area);
        for (const auto& area : areas)
            row(std::string("<circle cx=\"8\" cy=\"0\" r=\"6\" fill=\"") + AreaColour(area) + "\" stroke=\"#222\"/>",
                "key place: " + (area.empty() ? std::string("any") : area));
        row("<rect x=\"0\" y=\"-7\" width=\"18\" height=\"14\" rx=\"2\" fill=\"#2e7d32\"/>", "exit");
        row("<polygon points=\"8,-7 14,6 2,6\" fill=\"#fff\" stroke=\"#222\"/>", "start");
        row("<path d=\"M2 0 L16 -7 L16 7 Z\" fill=\"#4a90d9\" fill-opacity=\"0.3\" stroke=\"#4a90d9\"/><rect x=\"0\" y=\"-3\" width=\"6\" height=\"6\" fill=\"#1f5fa8\"/>",
             "Director's camera");
        if (overlay && !overlay->path.empty()) {
            y += 14;
            const double first = overlay->path.front().time, last = overlay->path.back().time;
            s << "<text x=\"" << Num(x) << "\" y=\"" << Num(y + 14) << "\">VR player's path, by time</text>\n";
            y += 22;
            for (int i = 0; i < 20; ++i)
                s << "<rect x=\"" << Num(x + i * 9) << "\" y=\"" << Num(y) << "\" width=\"9\" height=\"8\" fill=\""
                  << TimeColour(i / 19.0) << "\"/>";
            s << "\n<text x=\"" << Num(x) << "\" y=\"" << Num(y + 22) << "\">" << Num(first) << " s</text><text x=\""
              << Num(x + 180) << "\" y=\"" << Num(y + 22) << "\" text-anchor=\"end\">" << Num(last) << " s</text>\n";
            y += 26;
            row("<line x1=\"0\" y1=\"0\" x2=\"18\" y2=\"0\" stroke=\"#555\" stroke-width=\"1.2\" stroke-dasharray=\"4 4\"/>",
                "teleport or placement");
            row("<polygon points=\"" + Star(8, 0) + "\" fill=\"#b8860b\"/>", "key found");
            row("<circle cx=\"8\" cy=\"0\" r=\"6\" fill=\"#7b1fa2\"/>", "scare fired");
            row("<circle cx=\"8\" cy=\"0\" r=\"6\" fill=\"#2e7d32\"/>", "escaped");
            row("<circle cx=\"8\" cy=\"0\" r=\"6\" fill=\"#c62828\"/>", "caught");
            if (overlay->at)
                row("<circle cx=\"8\" cy=\"0\" r=\"6\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"2\"/><line x1=\"8\" y1=\"0\" "
                    "x2=\"8\" y2=\"-9\" stroke=\"#000\" stroke-width=\"2\"/>",
                    "the VR player at " + Num(*overlay->at) + " s");
        }
        s << "</g>\n";
    }

    std::string Draw() {
        s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(c.width())
          << "\" height=\"" << Num(c.height()) << "\" viewBox=\"0 0 " << Num(c.width()) << " " << Num(c.height()) << "\">\n"
          << "<defs><pattern id=\"hatch\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45)\">"
             "<rect width=\"8\" height=\"8\" fill=\"#ffcdd2\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"8\" stroke=\"#c62828\" stroke-width=\"3\"/>"
             "</pattern></defs>\n"
          << "<rect width=\"100%\" height=\"100%\" fill=\"#faf7f0\"/>\n";
        Shapes();
        Rooms();
        Places();
        Path();
        Marks();
        ScaleBar();
        if (window) {
            if (!window->title.empty())
                s << "<text x=\"8\" y=\"18\" font-family=\"sans-serif\" font-size=\"14\" fill=\"#222\">"
                  << Escape(window->title) << "</text>\n";
        } else {
            Legend();
        }
        s << "</svg>\n";
        return s.str();
    }
};

}  // namespace

std::string DrawMapSvg(const FloorPlan& plan, const MapOverlay* overlay, const MapWindow* window) {
    Drawer d{plan, overlay, window};
    return d.Draw();
}

}  // namespace cabin::map
