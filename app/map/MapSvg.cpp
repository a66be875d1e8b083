/*
 * Turns a floor plan, with an optional recorded game on top and an optional close-up window, into
 * the text of one SVG picture. Canvas first settles which part of the world is shown and how
 * metres become pixels. Drawer then appends the layers to a single stream, and since SVG paints in
 * document order, what is written later covers what came before. The layers also share one
 * LabelLayout, so the order of the calls decides who gets the good spots: room names are fixed
 * first, then places, the kit, the player's marker and the marks. SpanOf trims the recorded path
 * for both the framing and the drawing.
 */
#include "app/map/MapSvg.h"

#include "app/map/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <unordered_map>

namespace cabin::map {

namespace {

// Pixels, not metres: the margin goes around the whole map, and the legend's column lies to the
// right of it. A window uses neither.
constexpr double cMargin = 40;
constexpr double cLegendWidth = 230;
constexpr double cJump = 1.5;  // metres between two samples (0.1 s) beyond any walk

// Covers element content and double-quoted attributes, the two places the drawing code puts text.
// An apostrophe passes unchanged, so the result must not go into a single-quoted attribute. UTF-8
// text survives the walk by bytes, since the bytes of a multi-byte character never equal one of
// the four replaced here.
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

// One decimal is a tenth of a pixel and keeps the picture's text short: 12.34 becomes "12.3".
// Coordinates are joined with commas in point lists, so this counts on the C locale writing the
// decimal separator as a dot.
std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// Colour-blind safe colours for key areas; a further area takes the next.
const char* AreaColour(const std::string& area) {
    static const char* palette[] = {"#e69f00", "#56b4e9", "#009e73", "#cc79a7", "#f0e442", "#0072b2"};
    // The numbers are indexes into the palette. The entries from 3 on are left to areas not named
    // here, so such an area never takes the colour of a named one.
    static const std::map<std::string, int> known = {{"Kitchen", 0}, {"Bedroom", 1}, {"Any", 2}};
    if (auto it = known.find(area); it != known.end()) return palette[it->second];
    // An unnamed area gets one of the last three colours by its hash, so the map and the legend
    // agree on it without a shared table. Two unnamed areas can land on the same colour.
    size_t h = std::hash<std::string>{}(area);
    return palette[3 + h % 3];
}

// From blue (the start) through green and yellow to red (the end).
std::string TimeColour(double f) {
    // Clamping keeps the index below inside the table whatever fraction the caller works out.
    f = std::clamp(f, 0.0, 1.0);
    // Red, green and blue of five stops, evenly spaced a quarter apart.
    const double stops[5][3] = {{49, 54, 149}, {69, 117, 180}, {26, 152, 80}, {254, 224, 139}, {215, 48, 39}};
    const double x = f * 4;
    // At f = 1, x is 4 and a plain cast would make i + 1 run past the last stop; held at 3, t
    // becomes 1 and gives exactly that stop. For f = 0.625, x is 2.5, so i = 2 and t = 0.5:
    // halfway between green and yellow, "#8cbc6d".
    const int i = std::min(3, static_cast<int>(x));
    const double t = x - i;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", static_cast<int>(stops[i][0] + (stops[i + 1][0] - stops[i][0]) * t),
                  static_cast<int>(stops[i][1] + (stops[i + 1][1] - stops[i][1]) * t),
                  static_cast<int>(stops[i][2] + (stops[i + 1][2] - stops[i][2]) * t));
    return buffer;
}

// The part of the overlay's path that is the player's: from where the play set first stands them
// (before that the rig waits at the world's origin) to the end, or, in a lost game, to the jump
// out of the body into the death camera.
struct PathSpan {
    size_t from = 0, to = 0;  // samples [from, to)
    // Empty unless a lost mark was found with a jump at its time; CaughtAt then falls back to the
    // mark's own position.
    std::optional<Point> caughtAt;  // the last point walked before a lost game's end
};

// Compares squares to spare the root, on the ground plane only; height and the time between the
// samples play no part. A move of 1 m along both axes gives 2 against 2.25 and is still a walk,
// and exactly 1.5 m is one too.
bool Jump(const MapOverlay::Sample& a, const MapOverlay::Sample& b) {
    const double dx = b.at.x - a.at.x, dz = b.at.z - a.at.z;
    return dx * dx + dz * dz > cJump * cJump;
}

// Works in two scans: the first moves the start past the wait at the origin, the second, for a
// lost game, pulls the end back to before the death camera. An empty path yields an empty span, as
// neither inner loop runs.
PathSpan SpanOf(const MapOverlay& overlay) {
    const auto& path = overlay.path;
    PathSpan span{0, path.size(), {}};
    for (size_t i = 1; i < path.size(); ++i) {
        // Only a jump made while the player still stands within 5 cm of the first sample counts as
        // the placement. Once they have moved, a later jump is a teleport during play, and cutting
        // there would lose real path.
        if (std::hypot(path[i - 1].at.x - path[0].at.x, path[i - 1].at.z - path[0].at.z) > 0.05) break;
        if (Jump(path[i - 1], path[i])) {
            span.from = i;
            break;
        }
    }
    for (const auto& mark : overlay.marks) {
        // A loss later than the moment being drawn has not happened yet, so it must not shorten
        // the path.
        if (mark.kind != "lost" || (overlay.at && mark.time > *overlay.at)) continue;
        // Accepts a jump from half a second before the mark onwards: for a loss at 60 s, samples
        // from 59.5 s count. An earlier teleport is passed over and does not end the path.
        for (size_t i = span.from + 1; i < path.size(); ++i)
            if (path[i].time >= mark.time - 0.5 && Jump(path[i - 1], path[i])) {
                // The end is exclusive, so the sample after the jump is left out and the one
                // before it is both the last of the span and the point where the player was
                // caught.
                span.to = i;
                span.caughtAt = path[i - 1].at;
                break;
            }
        // Only the first loss that qualifies is looked at, whether or not a jump was found for it.
        break;
    }
    return span;
}

// Maps world x and z in metres to picture pixels. It has two modes: a window is a fixed square
// without margin or legend, while the full map is cropped to its contents and sized around them.
// Nothing changes after construction, so layers drawn at different times line up.
class Canvas {
public:
    Canvas(const FloorPlan& plan, const MapOverlay* overlay, const MapWindow* window) : mMin(plan.min), mMax(plan.max) {
        if (window) {
            // The window alone decides the frame here; the plan's contents and the overlay have no
            // say, and the return below skips Crop.
            mMin = {window->centre.x - window->radius, window->centre.z - window->radius};
            mMax = {window->centre.x + window->radius, window->centre.z + window->radius};
            mMargin = 0;
            // The square spans twice the radius, so a radius of 4 m gives 320 / 8 = 40 pixels a
            // metre. The radius must be above zero.
            mScale = 320.0 / (2 * window->radius);
            mWidth = mHeight = 320;
            mLegend = 0;
            return;
        }
        // Must come before the size is worked out, since it replaces mMin and mMax.
        Crop(plan, overlay);
        // At least a metre each way, so a plan without extent cannot lead to a division by zero
        // below.
        const double w = std::max(1.0f, mMax.x - mMin.x), h = std::max(1.0f, mMax.z - mMin.z);
        // The longer side aims at 900 pixels: 20 m by 12 m gives 45 pixels a metre. The limits
        // stop a tiny plan from being blown up (5 m would ask for 180 and gets 90) and a huge one
        // from shrinking its details away.
        mScale = std::clamp(900.0 / std::max(w, h), 10.0, 90.0);
        // For the 20 m by 12 m plan this is 900 + 80 + 230 = 1210 wide and 540 + 80 + 30 = 650
        // high. The 30 leaves room at the foot for the scale bar, and the minimum of 620 gives the
        // legend's rows height beside a flat, wide map.
        mWidth = w * mScale + 2 * cMargin + cLegendWidth;
        mHeight = std::max(h * mScale + 2 * cMargin + 30, 620.0);
    }

    // The west edge falls on the left margin: with mMin.x = -2 and 45 pixels a metre, x = 1 lands
    // at 40 + 3 * 45 = 175. Y measures from mMax.z instead, because SVG's y grows downwards while
    // z grows to the north.
    double X(float x) const { return mMargin + (x - mMin.x) * mScale; }
    double Y(float z) const { return mMargin + (mMax.z - z) * mScale; }  // north up
    std::string P(Point p) const { return Num(X(p.x)) + "," + Num(Y(p.z)); }
    double scale() const { return mScale; }
    double width() const { return mWidth; }
    double height() const { return mHeight; }
    // Where the legend's column begins; in a window the legend has no width, so this is the
    // picture's right edge.
    double mapRight() const { return mWidth - mLegend; }
    double margin() const { return mMargin; }

private:
    // Floors reach far past the building (the grounds): the picture holds what stands on them,
    // the path and the moments, with a little ground around.
    void Crop(const FloorPlan& plan, const MapOverlay* overlay) {
        constexpr float cGround = 0.8f;
        bool any = false;
        Point lo{}, hi{};
        // The first point sets both corners; starting from the zero values instead would drag the
        // world's origin into each picture.
        auto take = [&](Point p) {
            if (!any) lo = hi = p;
            any = true;
            lo = {std::min(lo.x, p.x), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.z, p.z)};
        };
        for (const auto& f : plan.shapes)
            if (f.kind != ShapeKind::Floor)
                for (const auto& corner : f.corners) take(corner);
        for (const auto& p : plan.places) take(p.at);
        for (const auto& r : plan.rooms) take(r.centre);
        // With nothing but floors the plan's own bounds stay in force, and the overlay is not
        // consulted.
        if (!any) return;
        if (overlay) {
            // Takes only the trimmed span, since the wait at the origin or the death camera's
            // place could stretch the frame far beyond the building. Marks count here even when
            // they are later than the moment drawn.
            const PathSpan span = SpanOf(*overlay);
            for (size_t i = span.from; i < span.to; ++i) take(overlay->path[i].at);
            for (const auto& m : overlay->marks) take(m.at);
        }
        mMin = {lo.x - cGround, lo.z - cGround};
        mMax = {hi.x + cGround, hi.z + cGround};
    }

    Point mMin, mMax;
    // These defaults suit the full map; the window branch of the constructor sets both to zero.
    double mMargin = cMargin, mLegend = cLegendWidth;
    double mScale = 1, mWidth = 1, mHeight = 1;
};

// Built from its first three members, with the rest following from their initialisers. Members are
// initialised in the order they are declared, so `c` and `span` must stay below the three they
// read. The plan, overlay and window are only referred to and must outlive the drawer. Without an
// overlay the span is empty, which Path and Legend take as no path to draw.
struct Drawer {
    const FloorPlan& plan;
    const MapOverlay* overlay;
    const MapWindow* window;
    Canvas c{plan, overlay, window};
    PathSpan span = overlay ? SpanOf(*overlay) : PathSpan{};
    std::ostringstream s;
    LabelLayout labels;  // every text of the plan and its moments, none over another

    // Spots around a point (a mark's dot, a camera): right, left, above, below, then a row out.
    // `touching` keeps to spots that touch the point's own square (a camera's name).
    static std::vector<TextSpot> Around(double x, double y, double gap, double fontSize, bool leftFirst, bool touching = false) {
        // The order of the list is the order of preference, as LabelLayout takes the first spot
        // that is free and falls back to the first of all when none is.
        std::vector<TextSpot> spots;
        const double mid = y + 0.3 * fontSize;  // the baseline that centres the text on the point
        const TextSpot right{x + gap, mid, "start"}, left{x - gap, mid, "end"};
        spots.push_back(leftFirst ? left : right);
        spots.push_back(leftFirst ? right : left);
        // Shifts by the text's depth below the baseline, and the next spot by its height above it,
        // so the measured box stays exactly `gap` away. With a 12 pixel font, gap 9 and y = 100,
        // the upper baseline is 88 with the box ending at 91, and the lower one is 118.6 with the
        // box starting at 109.
        spots.push_back({x, y - gap - 0.25 * fontSize, "middle"});
        spots.push_back({x, y + gap + 0.8 * fontSize, "middle"});
        const std::vector<double> rows =
            touching ? std::vector<double>{0.45, -0.45} : std::vector<double>{1.0, -1.0, 2.0, -2.0, 3.0, -3.0};
        // A row is the font size plus 2, a little more than a text box is high, so labels a row
        // apart do not overlap. Positive rows go down and come first. The touching rows shift by
        // less than half a line, 5.85 pixels at size 11, so the text still reaches the height of
        // the camera's square.
        for (double row : rows) {
            const double dy = row * (fontSize + 2);
            spots.push_back({x + gap, mid + dy, "start"});
            spots.push_back({x - gap, mid + dy, "end"});
        }
        return spots;
    }

    // Without an overlay or a chosen moment, the whole game is shown. The small tolerance keeps a
    // sample that should fall on the moment itself but differs by rounding.
    bool Shown(double time) const { return !overlay || !overlay->at || time <= *overlay->at + 1e-6; }

    // `attributes` goes out as it is, so callers must pass finished markup, with text from the
    // plan only in `title`, which is escaped here. Viewers show that title as a tooltip.
    void Polygon(const std::array<Point, 4>& corners, const std::string& attributes, const std::string& title) {
        s << "<polygon points=\"";
        for (const auto& p : corners) s << c.P(p) << ' ';
        s << "\" " << attributes << "><title>" << Escape(title) << "</title></polygon>\n";
    }

    // Goes over the shapes once per kind, since their order in the plan says nothing about what
    // should lie on top: floors at the bottom, then furniture, death volumes and walls.
    void Shapes() {
        static const char* roomTints[] = {"#efe3cb", "#e5ddd0", "#eadbc0", "#e0d6c6", "#f2e8d8"};
        std::map<std::string, int> tint;
        s << "<g id=\"floors\">\n";
        for (const auto& f : plan.shapes)
            if (f.kind == ShapeKind::Floor) {
                // A new room gets the number of rooms seen so far, because the size is read before
                // the insertion; for a known room emplace changes nothing and returns its old
                // number. So floor pieces of one room share a tint, and the sixth room starts over
                // with the first tint.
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

    // Names are fixed at the rooms' centres without a search for a free spot, so this has to run
    // before the layers whose labels give way.
    void Rooms() {
        s << "<g id=\"rooms\" font-family=\"sans-serif\" font-size=\"15\" fill=\"#6b5b45\" text-anchor=\"middle\">\n";
        for (const auto& r : plan.rooms) {
            // A narrow room gets a smaller name, so it stays between its walls.
            const double fits = r.width * c.scale() * 0.85 / (0.55 * std::max<size_t>(r.name.size(), 1));
            // The fitting size uses 85% of the room's width at 0.55 em a character: 1.2 m at 45
            // pixels a metre with an 8-letter name gives 45.9 / 4.4, about 10.4. Below 9 the name
            // would be unreadable, so a very narrow room keeps 9 even if the name then reaches
            // past its walls.
            const double size = std::clamp(fits, 9.0, 15.0);
            labels.Fix(r.name, size, {c.X(r.centre.x), c.Y(r.centre.z), "middle"});
            s << "<text class=\"room\" x=\"" << Num(c.X(r.centre.x)) << "\" y=\"" << Num(c.Y(r.centre.z))
              << "\" font-style=\"italic\" font-size=\"" << Num(size) << "\">" << Escape(r.name) << "</text>\n";
        }
        s << "</g>\n";
    }

    // Door states recorded in the overlay replace the plan's. The separate flag is needed because
    // an empty list of locked doors is a real answer: all of them are open.
    bool Locked(const Place& door) const {
        if (overlay && overlay->hasDoorStates)
            return std::find(overlay->lockedDoors.begin(), overlay->lockedDoors.end(), door.id) != overlay->lockedDoors.end();
        return door.locked;
    }

    void Cone(const Place& camera) {
        s << "<path class=\"cone\" d=\"";
        // The points are joined in the order ViewCone gives them and the outline is then closed.
        // The fill is faint, so the plan stays readable through it.
        const std::vector<Point> cone = ViewCone(plan, camera);
        for (size_t i = 0; i < cone.size(); ++i) s << (i ? " L" : "M") << c.P(cone[i]);
        s << " Z\" fill=\"#4a90d9\" fill-opacity=\"0.18\" stroke=\"#4a90d9\" stroke-opacity=\"0.6\"/>\n";
    }

    // Returns the first match as a pointer into the plan, or null when no door has this id; a
    // padlock without a door is then not drawn.
    const Place* Door(const std::string& id) const {
        for (const auto& p : plan.places)
            if (p.kind == "door" && p.id == id) return &p;
        return nullptr;
    }

    // Centred on the given point: the body reaches from 1 above to 7 below and the shackle up to 7
    // above. That lets the map and the legend's row use the same icon.
    static std::string PadlockIcon(double x, double y) {
        return "<path d=\"M" + Num(x - 3) + " " + Num(y - 1) + " v-3 a3 3 0 0 1 6 0 v3\" fill=\"none\" stroke=\"#3b3026\" stroke-width=\"1.6\"/>"
               "<rect x=\"" + Num(x - 5) + "\" y=\"" + Num(y - 1) + "\" width=\"10\" height=\"8\" rx=\"1.5\" fill=\"#d4a017\" stroke=\"#3b3026\" stroke-width=\"1\"/>";
    }

    // The player's kit: the things that start together, on the furniture they lie on.
    void Kit() {
        std::vector<const Place*> items;
        for (const auto& p : plan.places)
            if (p.kind == "item") items.push_back(&p);
        std::vector<bool> grouped(items.size(), false);
        // Each item not yet grouped starts a group and draws in the later ones less than 1 m from
        // itself, not from each other. Items in a line at 0, 0.8 and 1.6 m thus make two groups:
        // the first two, then the third.
        for (size_t i = 0; i < items.size(); ++i) {
            if (grouped[i]) continue;
            std::vector<const Place*> group;
            Point centre{};
            // Starts at i itself, at distance zero, so a group is never empty and the division for
            // the centre is sound.
            for (size_t j = i; j < items.size(); ++j)
                if (!grouped[j] && std::hypot(items[j]->at.x - items[i]->at.x, items[j]->at.z - items[i]->at.z) < 1.0f) {
                    grouped[j] = true;
                    group.push_back(items[j]);
                    centre.x += items[j]->at.x;
                    centre.z += items[j]->at.z;
                }
            centre = {centre.x / group.size(), centre.z / group.size()};
            std::string names;
            for (const Place* item : group) names += (names.empty() ? "" : ", ") + item->id;
            const std::string label = "kit (" + names + ")";
            // Stays null when the items lie on no furniture, and a plain square is drawn instead.
            // Where several pieces hold the centre, the last in the plan wins, which is also the
            // one painted on top.
            const Footprint* under = nullptr;
            for (const auto& f : plan.shapes)
                if (f.kind == ShapeKind::Furniture && Holds(f.corners, centre)) under = &f;
            double x = c.X(centre.x), y = c.Y(centre.z), half = 6;
            labels.Keep({x - half, y - half, x + half, y + half});
            if (under) {
                // Paints the piece of furniture a second time, over its earlier drawing, in the
                // kit's colour.
                Polygon(under->corners, "class=\"kit\" fill=\"#00897b\" stroke=\"#004d40\" stroke-width=\"1.5\"", label + ": " + under->path);
                double left = 1e9, right = -1e9;
                for (const auto& corner : under->corners) left = std::min(left, c.X(corner.x)), right = std::max(right, c.X(corner.x));
                // Half the piece's width on the picture, applied as a square around the items'
                // centre. A piece 1 m wide at 45 pixels a metre gives 22.5, so the label's first
                // spot starts 25.5 pixels to the right. The box is kept before the label is
                // placed, or the label could land on its own symbol.
                half = (right - left) / 2;
                labels.Keep({x - half, y - half, x + half, y + half});
            } else {
                s << "<rect class=\"kit\" x=\"" << Num(x - 6) << "\" y=\"" << Num(y - 6)
                  << "\" width=\"12\" height=\"12\" fill=\"#00897b\" stroke=\"#004d40\"><title>" << Escape(label) << "</title></rect>\n";
            }
            const TextSpot at = labels.Place(label, 11, Around(x, y, half + 3, 11, false));
            s << "<text class=\"kit-name\" x=\"" << Num(at.x) << "\" y=\"" << Num(at.y) << "\" text-anchor=\"" << at.anchor
              << "\" font-size=\"11\" fill=\"#00695c\" stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\">" << Escape(label)
              << "</text>\n";
        }
    }

    // The cross product tells on which side of an edge the point lies; inside a convex shape the
    // sides all agree, whichever way the corners run. For the unit square, (0.5, 0.5) gives 0.5 at
    // each edge, while (2, 0.5) gives 0.5 at the first and -1 at the second, so it is outside. A
    // point on the border counts as inside. The corners must form a convex shape in order.
    static bool Holds(const std::array<Point, 4>& q, Point p) {
        bool positive = false, negative = false;
        for (size_t i = 0; i < 4; ++i) {
            const Point a = q[i], b = q[(i + 1) % 4];
            const double cross = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
            positive |= cross > 0;
            negative |= cross < 0;
        }
        return !(positive && negative);
    }

    // Draws each place by its kind and asks for label spots along the way, so an earlier place in
    // the plan has first choice. Kinds without a branch here draw nothing; items are left to Kit
    // at the end.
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
                // Degrees to radians. Yaw 0 faces north and grows clockwise, so a positive sine
                // means the camera looks to the right of the picture and its name tries the left
                // first: yaw 90 gives 1. Straight north or south starts on the right.
                const double yaw = p.yaw * 0.0174533;
                const bool behindIsLeft = std::sin(yaw) > 0;
                const TextSpot at = labels.Place(name, 11, Around(c.X(p.at.x), c.Y(p.at.z), 6, 11, behindIsLeft, true));
                s << "<text class=\"camera-name\" x=\"" << Num(at.x) << "\" y=\"" << Num(at.y) << "\" text-anchor=\"" << at.anchor
                  << "\" font-size=\"11\" fill=\"#1f5fa8\" stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\">"
                  << Escape(name) << "</text>\n";
            } else if (p.kind == "door") {
                const bool locked = Locked(p);
                // The bar is drawn around its own origin and then turned and moved into place, so
                // its size needs no trigonometry. It is 0.9 m long: at 40 pixels a metre it runs
                // from -18 and is 36 wide. The thickness is a fixed 6 pixels, to stay visible at
                // small scales.
                s << "<g class=\"door\" transform=\"translate(" << x << "," << y << ") rotate(" << Num(p.yaw) << ")\">"
                  << title << "<rect x=\"-" << Num(0.45 * c.scale()) << "\" y=\"-3\" width=\"" << Num(0.9 * c.scale())
                  << "\" height=\"6\" fill=\"" << (locked ? "#c62828" : "#2e7d32") << "\"/></g>\n";
                // A padlock belongs to the door with the same id. Its icon already shows that the
                // door is locked, so the word is written only for doors without one.
                const bool padlocked = std::any_of(plan.places.begin(), plan.places.end(),
                                                   [&](const Place& lock) { return lock.kind == "padlock" && lock.id == p.id; });
                if (locked && !padlocked) {
                    const TextSpot at = labels.Place("locked", 11, Around(c.X(p.at.x), c.Y(p.at.z), 5, 11, false));
                    s << "<text x=\"" << Num(at.x) << "\" y=\"" << Num(at.y) << "\" text-anchor=\"" << at.anchor
                      << "\" font-size=\"11\" fill=\"#c62828\">locked</text>\n";
                }
            } else if (p.kind == "padlock") {
                // A padlock hangs on its door while the door is locked.
                if (const Place* door = Door(p.id); door && Locked(*door))
                    s << "<g class=\"padlock\"><title>" << Escape("padlock on the door " + p.id) << "</title>"
                      << PadlockIcon(c.X(p.at.x), c.Y(p.at.z)) << "</g>\n";
            } else if (p.kind == "key") {
                s << "<circle class=\"key\" cx=\"" << x << "\" cy=\"" << y << "\" r=\"6\" fill=\"" << AreaColour(p.area)
                  << "\" stroke=\"#222\" stroke-width=\"1.5\">" << title << "</circle>\n";
            } else if (p.kind == "exit") {
                // Reserves the same baseline the text below is drawn at, so labels placed later
                // keep off the word.
                labels.Fix("EXIT", 11, {c.X(p.at.x), c.Y(p.at.z) + 4, "middle"});
                s << "<g class=\"exit\">" << title << "<rect x=\"" << Num(c.X(p.at.x) - 16) << "\" y=\""
                  << Num(c.Y(p.at.z) - 9) << "\" width=\"32\" height=\"18\" rx=\"3\" fill=\"#2e7d32\"/><text x=\"" << x
                  << "\" y=\"" << Num(c.Y(p.at.z) + 4) << "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#fff\" font-weight=\"bold\">EXIT</text></g>\n";
            } else if (p.kind == "start") {
                // The triangle points up before it is turned, so yaw 0 shows as north.
                s << "<g class=\"start\" transform=\"translate(" << x << "," << y << ") rotate(" << Num(p.yaw) << ")\">"
                  << title << "<polygon points=\"0,-9 7,6 -7,6\" fill=\"#fff\" stroke=\"#222\" stroke-width=\"1.5\"/></g>\n";
            }
        }
        // Comes after the loop, so the kit covers the other places and its label takes a spot they
        // left free.
        Kit();
        s << "</g>\n";
    }

    // Draws one line per pair of neighbouring samples, as each needs its own colour, and then the
    // player's marker. It has to run before Marks, so that the marker's box is taken when the
    // marks' labels look for spots.
    void Path() {
        if (!overlay || span.from >= span.to) return;
        const auto& path = overlay->path;
        // The colours are spread over the whole span, even when the drawing stops at an earlier
        // moment, so they match the legend's bar. On a path from 10 to 110 s, the step ending at
        // 35 s gets 0.25, the second stop.
        const double first = path[span.from].time, last = path[span.to - 1].time;
        // A span with a single instant would otherwise divide by zero.
        const double length = std::max(1e-6, last - first);
        s << "<g id=\"path\" stroke-width=\"3\" stroke-linecap=\"round\" fill=\"none\">\n";
        for (size_t i = span.from + 1; i < span.to; ++i) {
            const auto& a = path[i - 1];
            const auto& b = path[i];
            // Samples are in time order, so nothing after the first hidden one needs a look.
            if (!Shown(b.time)) break;
            // Farther than a walk goes between two samples: a teleport or a placement, not a path.
            if (Jump(a, b)) {
                s << "<line class=\"jump\" x1=\"" << Num(c.X(a.at.x)) << "\" y1=\"" << Num(c.Y(a.at.z)) << "\" x2=\""
                  << Num(c.X(b.at.x)) << "\" y2=\"" << Num(c.Y(b.at.z))
                  << "\" stroke=\"#555\" stroke-width=\"1.2\" stroke-dasharray=\"4 4\"/>\n";
                continue;
            }
            s << "<line class=\"step\" x1=\"" << Num(c.X(a.at.x)) << "\" y1=\"" << Num(c.Y(a.at.z)) << "\" x2=\""
              << Num(c.X(b.at.x)) << "\" y2=\"" << Num(c.Y(b.at.z)) << "\" stroke=\"" << TimeColour((b.time - first) / length)
              << "\"/>\n";
        }
        s << "</g>\n";
        // Ends as the last sample shown: the one at the chosen moment, or the end of the span when
        // no moment is set. It stays null, and no marker is drawn, if the moment lies before the
        // first sample.
        const MapOverlay::Sample* now = nullptr;
        for (size_t i = span.from; i < span.to; ++i)
            if (Shown(path[i].time)) now = &path[i];
        // Covers the circle on three sides and, above it, the line that shows the direction, which
        // reaches 13 pixels from the centre.
        if (now) labels.Keep({c.X(now->at.x) - 9, c.Y(now->at.z) - 13, c.X(now->at.x) + 9, c.Y(now->at.z) + 9});
        if (now)
            s << "<g class=\"player\" transform=\"translate(" << Num(c.X(now->at.x)) << "," << Num(c.Y(now->at.z))
              << ") rotate(" << Num(now->yaw) << ")\"><title>the VR player at " << Num(now->time)
              << " s</title><circle r=\"8\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"2\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"-13\" stroke=\"#000\" stroke-width=\"2\"/></g>\n";
    }

    // Where a lost game's end is drawn: in the death volume the player walked into, or where
    // they last walked; the head's last position is the death camera's, not theirs.
    Point CaughtAt(const OverlayMark& mark) const {
        // Without a jump there is no better position than the recorded one.
        if (!span.caughtAt) return mark.at;
        const Point walked = *span.caughtAt;
        const Footprint* nearest = nullptr;
        // Both the limit and the running minimum: a volume counts only if its reach comes within
        // 1.5 m of the last walked point. For a volume of 2 m by 2 m the reach, centre to farthest
        // corner, is about 1.41 m; from 2.5 m away d is 1.09 and it is taken, from 3 m away d is
        // 1.59 and it is not. Inside the reach d is negative, so the volume the player stands
        // deepest in wins.
        double best = 1.5;
        for (const auto& f : plan.shapes) {
            if (f.kind != ShapeKind::Death) continue;
            Point centre{};
            for (const auto& corner : f.corners) centre = {centre.x + corner.x / 4, centre.z + corner.z / 4};
            double reach = 0;
            for (const auto& corner : f.corners) reach = std::max<double>(reach, std::hypot(corner.x - centre.x, corner.z - centre.z));
            const double d = std::hypot(walked.x - centre.x, walked.z - centre.z) - reach;
            if (d < best) best = d, nearest = &f;
        }
        if (!nearest) return walked;
        Point centre{};
        for (const auto& corner : nearest->corners) centre = {centre.x + corner.x / 4, centre.z + corner.z / 4};
        return centre;
    }

    void Marks() {
        if (!overlay) return;
        // A copy, as the overlay is read-only and a lost mark is moved to where the player was
        // caught. This must happen before labels are placed, since they go by the position.
        std::vector<OverlayMark> marks = overlay->marks;
        for (auto& m : marks)
            if (m.kind == "lost") m.at = CaughtAt(m);
        // These kinds are never merged with others, get their labels first and are painted on top.
        auto last = [](const OverlayMark& m) { return m.kind == "key" || m.kind == "won" || m.kind == "lost" || m.kind == "death"; };
        // A moment repeated where it happened before (within 1.5 m, the same kind and label) gets
        // its dot and one label for all, "×N", on the first of them. The first ones of a label
        // are at least 1.5 m apart, so a grid of 1.5 m cells finds the one a mark joins among a
        // few neighbours.
        constexpr double cNear = 1.5;
        // The index of the mark whose label stands for this one; a mark that owns itself is
        // labelled. The count in `repeats` is only kept up to date at the owner.
        std::vector<size_t> owner(marks.size());
        std::vector<int> repeats(marks.size(), 1);
        std::unordered_map<std::string, std::vector<size_t>> cells;  // kind, label and cell -> first marks there
        auto cellKey = [&](const OverlayMark& m, long long cx, long long cz) {
            return m.kind + '\n' + m.label + '\n' + std::to_string(cx) + ',' + std::to_string(cz);
        };
        for (size_t i = 0; i < marks.size(); ++i) {
            owner[i] = i;
            // Leaves the mark as its own owner. Hidden marks also stay out of the cells, so the
            // number after a label counts only moments shown.
            if (last(marks[i]) || !Shown(marks[i].time)) continue;
            // Rounds down rather than towards zero, or the two cells beside zero would merge into
            // one of double width: -0.3 m belongs to cell -1. The clamp keeps far-off values
            // within what the cast can hold.
            auto cell = [](float v) { return static_cast<long long>(std::floor(std::clamp(v / cNear, -1e12, 1e12))); };
            const long long cx = cell(marks[i].at.x), cz = cell(marks[i].at.z);
            // Searches the mark's cell and the eight around it, which is enough because points
            // less than a cell apart differ by at most one cell on each axis: 1.4 and 1.6 m lie in
            // cells 0 and 1 and still meet. Among several matches the earliest mark wins.
            size_t joined = i;
            for (long long dx = -1; dx <= 1; ++dx)
                for (long long dz = -1; dz <= 1; ++dz) {
                    auto it = cells.find(cellKey(marks[i], cx + dx, cz + dz));
                    if (it == cells.end()) continue;
                    for (size_t j : it->second) {
                        const double ddx = marks[i].at.x - marks[j].at.x, ddz = marks[i].at.z - marks[j].at.z;
                        if (j < joined && ddx * ddx + ddz * ddz < cNear * cNear) joined = j;
                    }
                }
            if (joined != i) {
                owner[i] = joined;
                ++repeats[joined];
            } else {
                // Only marks that start a label are entered, so groups cannot grow in a chain.
                // With equal marks at 0, 1.2 and 1.6 m, the second joins the first, but the third
                // is too far from the first and starts its own.
                cells[cellKey(marks[i], cx, cz)].push_back(i);
            }
        }
        // Labels of keys and the end first: they are what a game is about, and take the best spots.
        std::vector<TextSpot> spots(marks.size());
        auto text = [&](size_t i) {
            return marks[i].label + (repeats[i] > 1 ? " ×" + std::to_string(repeats[i]) : std::string());
        };
        // Counts down, the reverse of the painting loop below: here going first means the better
        // spot, there going last means lying on top. The gap is 12 for a key and 9 for others,
        // which clears the star's points of 10 and the dots' radius of 6.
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
                // Uses the same tests as the placing loop, so a label drawn here has been given
                // its spot.
                if (!Shown(m.time) || last(m) != (pass == 1)) continue;
                const std::string x = Num(c.X(m.at.x)), y = Num(c.Y(m.at.z));
                // Built for each mark, so a repeated one still tells its own time in the tooltip
                // although its label is shared.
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

    // Ten corners, 36 degrees apart, alternate between radius 10 and 4. Subtracting the cosine
    // puts the first point straight up; around (0, 0) the next corner is "2.4,-3.2".
    static std::string Star(double x, double y) {
        std::string out;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 4.0 : 10.0, a = i * 3.14159265 / 5;
            out += Num(x + std::sin(a) * r) + "," + Num(y - std::cos(a) * r) + " ";
        }
        return out;
    }

    void ScaleBar() {
        // Chooses a round length that suits the scale: 45 pixels a metre gives a bar of 1 m and 45
        // pixels, 20 gives 5 m and 100 pixels, 10 gives 10 m and 100 pixels.
        const double metres = c.scale() >= 40 ? 1 : c.scale() >= 15 ? 5 : 10;
        // A window has no margin, so the minimum keeps the bar off the picture's edge.
        const double y = c.height() - 18, x = std::max(c.margin(), 12.0);
        s << "<g id=\"scale\" font-family=\"sans-serif\" font-size=\"12\"><rect x=\"" << Num(x) << "\" y=\"" << Num(y - 6)
          << "\" width=\"" << Num(metres * c.scale()) << "\" height=\"6\" fill=\"#222\"/><text x=\""
          << Num(x + metres * c.scale() + 6) << "\" y=\"" << Num(y) << "\">" << Num(metres) << " m</text>"
          << "<text x=\"" << Num(c.mapRight() - 20) << "\" y=\"" << Num(cMargin - 16)
          << "\" text-anchor=\"middle\" font-weight=\"bold\">N ↑</text></g>\n";
    }

    // Writes the column from top to bottom, with `y` as a running position that each part moves
    // on. Fixed rows come first, then those that depend on the plan, then those of the overlay.
    void Legend() {
        const double x = c.mapRight() + 10;
        double y = cMargin;
        s << "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#222\">\n";
        s << "<text x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" font-weight=\"bold\" font-size=\"14\">" << Escape(plan.scene)
          << "</text>\n";
        y += 10;
        // Moves down before drawing, so `y` is always the line of the last row. The swatch is
        // inserted as markup, drawn around its own y = 0 and less than 24 wide, where the text
        // begins; only the label is escaped.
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
        // A plain list with a search keeps the areas in the order the plan first names them, one
        // row each.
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
        if (plan.Count("padlock")) row("<g>" + PadlockIcon(8, 0) + "</g>", "padlock (its door locked)");
        if (plan.Count("item"))
            row("<rect x=\"2\" y=\"-6\" width=\"12\" height=\"12\" fill=\"#00897b\" stroke=\"#004d40\"/>", "the player's kit");
        if (overlay && span.from < span.to) {
            y += 14;
            // Read from the same span as in Path, so the two ends of the bar carry the times of
            // the first and last colour on the map.
            const double first = overlay->path[span.from].time, last = overlay->path[span.to - 1].time;
            s << "<text x=\"" << Num(x) << "\" y=\"" << Num(y + 14) << "\">VR player's path, by time</text>\n";
            y += 22;
            // Twenty pieces of 9 pixels make the 180 that the end time is aligned to. Dividing by
            // 19 lets the last piece reach exactly 1, the colour of the path's end.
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

    // Assembles the document; call it once per drawer, as both the stream and the taken label
    // boxes only grow. The hatch and the clip area are defined ahead of the layers that refer to
    // them by id.
    std::string Draw() {
        s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(c.width())
          << "\" height=\"" << Num(c.height()) << "\" viewBox=\"0 0 " << Num(c.width()) << " " << Num(c.height()) << "\">\n"
          << "<defs><pattern id=\"hatch\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45)\">"
             "<rect width=\"8\" height=\"8\" fill=\"#ffcdd2\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"8\" stroke=\"#c62828\" stroke-width=\"3\"/>"
             "</pattern></defs>\n"
          << "<clipPath id=\"map-area\"><rect width=\"" << Num(c.mapRight()) << "\" height=\"" << Num(c.height()) << "\"/></clipPath>\n"
          << "<rect width=\"100%\" height=\"100%\" fill=\"#faf7f0\"/>\n";
        // The ground reaches past the picture's edge; nothing of the map runs into the legend.
        s << "<g clip-path=\"url(#map-area)\">\n";
        // The order matters twice: later layers cover earlier ones, and labels give way to what
        // was placed before them.
        Shapes();
        Rooms();
        Places();
        Path();
        Marks();
        s << "</g>\n";
        ScaleBar();
        // A window has no legend column, so at most a title is written, over the map's top left
        // corner.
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

// Without an overlay only the plan is drawn; without a window the whole map comes with its legend.
// Each call makes its own drawer, so no labels or text carry over from one picture to the next.
std::string DrawMapSvg(const FloorPlan& plan, const MapOverlay* overlay, const MapWindow* window) {
    Drawer d{plan, overlay, window};
    return d.Draw();
}

}  // namespace cabin::map
