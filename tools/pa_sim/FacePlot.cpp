/*
 * Draws the course of one face's box over a sequence as an SVG picture: a panel each for centre x,
 * centre y, width and height, then one for the smoothing counter, stacked above a frame-number
 * axis. DrawFacePlot works out the layout and returns after the legend when there are no points,
 * so the helpers it calls later can rely on at least one. All panels share one FrameAxis, which
 * keeps a frame in the same column from top to bottom, while each builds its own ValueAxis from
 * its own values. Neighbouring points are compared to find zoom and scene changes, gaps and the
 * cause of a reset, so the order of the list matters.
 */
#include "tools/pa_sim/FacePlot.h"

#include <algorithm>
#include <cmath>

#include "tools/pa_sim/FaceColours.h"

namespace pa_sim {

namespace {

constexpr double kWidth = 1000.0;
constexpr double kLeft = 90.0;  // room for the value labels
constexpr double kRight = 20.0;
// The title's baseline is at 20, the legend's at 46 and the marker labels' at 76 and 89, so
// another line of text above the panels needs a larger value here.
constexpr double kTop = 92.0;  // title, legend and two lines of marker labels
constexpr double kMarkerLine = 13.0;
constexpr double kMarkerLabelWidth = 150.0;  // room a marker label takes right of its line
constexpr double kPanelTitle = 22.0;
constexpr double kPanel = 120.0;  // height of a value panel
constexpr double kCounterPanel = 90.0;
constexpr double kBottom = 44.0;      // frame-number axis
constexpr double kResetLine = 16.0;   // the resets' labels, under the axis
constexpr double kMinimumSpan = 8.0;  // pixels of the frame shown at least per panel
constexpr double kFontSize = 12.0;
constexpr int kValueTicks = 4;

// The four values a panel shows, from a box.
struct Quantity {
    const char* name;
    // A plain function pointer, so the readers below have to stay lambdas without captures.
    double (*read)(const Box&);
};

// The centres are halved as doubles to keep half pixels: left 10 and width 5 give 12.5.
// DrawFacePlot takes the number of panels from this array, so an added entry gets its own panel
// and a taller picture.
constexpr Quantity kQuantities[] = {
    {"centre x", [](const Box& b) { return static_cast<double>(b.left) + static_cast<double>(b.width) / 2.0; }},
    {"centre y", [](const Box& b) { return static_cast<double>(b.top) + static_cast<double>(b.height) / 2.0; }},
    {"width", [](const Box& b) { return static_cast<double>(b.width); }},
    {"height", [](const Box& b) { return static_cast<double>(b.height); }},
};

// Maps frame numbers to picture x.
class FrameAxis {
public:
    // The axis spans the lowest to the highest frame number, in whatever order
    // the frames came.
    explicit FrameAxis(const std::vector<FacePoint>& points)
    {
        // For an empty list both iterators would be the end, which the next lines must not
        // dereference, hence the need for at least one point.
        const auto [lowest, highest] =
            std::minmax_element(points.begin(), points.end(),
                                [](const FacePoint& a, const FacePoint& b) { return a.frame->frame < b.frame->frame; });
        m_first = static_cast<double>(lowest->frame->frame);
        const double last = static_cast<double>(highest->frame->frame);
        // The + 1 counts both end frames and keeps the divisor at 1 for a single frame. Frames 10
        // to 19 share 890 pixels, so each gets a column 89 wide.
        m_step = (kWidth - kLeft - kRight) / (last - m_first + 1.0);
    }
    double X(const FacePoint& point) const
    {
        // The 0.5 puts the point in the middle of its column, which leaves half a step on each
        // side for the shading and the counter's steps. With frames 10 to 19, frame 10 lies at
        // 134.5 and frame 19 at 935.5.
        return kLeft + (static_cast<double>(point.frame->frame) - m_first + 0.5) * m_step;
    }
    double Step() const { return m_step; }

private:
    double m_first = 0.0;
    double m_step = 1.0;
};

// Maps a value range to a panel's height, the range widened to kMinimumSpan.
class ValueAxis {
public:
    ValueAxis(double low, double high, double top, double height) : m_top(top), m_height(height)
    {
        const double middle = (low + high) / 2.0;
        // The minimum keeps the span above zero when all values are equal, since Y divides by it,
        // and the 15 percent keeps curves off the panel's border. Values 100 to 102 give a span of
        // 9.2, from 96.4 to 105.6.
        const double span = std::max(high - low, kMinimumSpan) * 1.15;
        m_low = middle - span / 2.0;
        m_high = middle + span / 2.0;
    }
    // Picture y grows downwards, so the value is subtracted from the panel's bottom: m_low lands
    // on the bottom edge and m_high on the top.
    double Y(double value) const { return m_top + m_height - (value - m_low) / (m_high - m_low) * m_height; }
    double Low() const { return m_low; }
    double High() const { return m_high; }

private:
    double m_top;
    double m_height;
    double m_low = 0.0;
    double m_high = 1.0;
};

void DrawLegend(SvgCanvas& svg, const std::string& title, int32_t id, size_t count)
{
    svg.Text({8, 20}, title + ": face " + std::to_string(id) + ", " + std::to_string(count) + " frames", 15);
    LegendRow legend(svg, {8, 46}, kFontSize);
    legend.Line(kInputColour, kInputDashes, "input");
    legend.Line(kSmoothedColour, "", "smoothed");
    legend.Swatch(kDampedShade, "damped");
    legend.Line(kResetColour, "", "counter reset");
    legend.Line(kZoomColour, kMarkerDashes, "zoom change");
    legend.Line(kSceneColour, kMarkerDashes, "scene change");
    legend.Line(kGapColour, kMarkerDashes, "frame skipped");
}

// Shades the damped frames and draws the vertical markers across all panels.
void DrawColumns(SvgCanvas& svg, const std::vector<FacePoint>& points, const FrameAxis& axis, double bottom)
{
    // Counts the markers over the whole picture, not per frame, so that successive labels
    // alternate between the two lines.
    size_t markers = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double x = axis.X(points[i]);
        // The shade fills the frame's whole column, so damped frames with consecutive numbers
        // merge into one band.
        if (points[i].sample->step == SmoothingStep::Smoothed) {
            svg.Rect(x - axis.Step() / 2.0, kTop, axis.Step(), bottom - kTop, Stroke{}, kDampedShade);
        }
        if (points[i].sample->step == SmoothingStep::Reset) {
            svg.Line({x, kTop}, {x, bottom}, Stroke{kResetColour, 1.5, ""});
        }
        if (i == 0) {
            continue;
        }
        const FaceFrame& previous = *points[i - 1].frame;
        const FaceFrame& current = *points[i].frame;
        // A change lies between two frames, so its marker stands on the left edge of the current
        // column, while a reset belongs to a frame and is drawn through its middle.
        const double edge = x - axis.Step() / 2.0;
        // Labels take the two lines above the panels in turn, and turn left of
        // their line near the right edge.
        const auto marker = [&](const std::string& colour, const std::string& text) {
            svg.Line({edge, kTop - 2.0 * kMarkerLine}, {edge, bottom}, Stroke{colour, 1.5, kMarkerDashes});
            // An even count gives y 76, the upper line, and an odd one 89, the lower.
            const double y = kTop - kMarkerLine * static_cast<double>(1 - markers % 2) - 3.0;
            const bool left = edge > kWidth - kRight - kMarkerLabelWidth;
            svg.Text({left ? edge - 3 : edge + 3, y}, text, 11, colour, left ? Anchor::End : Anchor::Start);
            ++markers;
        };
        if (previous.zoom != current.zoom) {
            marker(kZoomColour, "zoom " + LabelNumber(previous.zoom) + " -> " + LabelNumber(current.zoom));
        }
        if (previous.scene != current.scene) {
            marker(kSceneColour, "scene " + std::to_string(previous.scene) + " -> " + std::to_string(current.scene));
        }
        // Numbers that repeat or go back draw no gap marker; going from 5 to 7 gives "frame 6
        // skipped".
        if (current.frame > previous.frame && current.frame - previous.frame > 1) {
            marker(kGapColour, "frame " + std::to_string(previous.frame + 1) + " skipped");
        }
    }
}

void DrawValuePanel(SvgCanvas& svg, const Quantity& quantity, const std::vector<FacePoint>& points,
                    const FrameAxis& axis, double top)
{
    svg.Text({kLeft, top - 6}, quantity.name + std::string(" (pixels)"), 13);
    double low = quantity.read(points.front().sample->input);
    double high = low;
    for (const FacePoint& point : points) {
        // Input and smoothed boxes both widen the range, so the two curves share one scale and
        // neither leaves the panel.
        for (const Box* box : {&point.sample->input, &point.sample->smoothed}) {
            low = std::min(low, quantity.read(*box));
            high = std::max(high, quantity.read(*box));
        }
    }
    const ValueAxis values(low, high, top, kPanel);
    svg.Rect(kLeft, top, kWidth - kLeft - kRight, kPanel, Stroke{kFrameColour, 1.0, ""});
    // Tick labels at whole pixels, so a reader counts the pixels of a damping.
    const double step = std::max(1.0, std::ceil((values.High() - values.Low()) / kValueTicks));
    // Starts at the first multiple of step inside the range. For 96.4 to 105.6 the step is 3,
    // which puts ticks at 99, 102 and 105.
    for (double tick = std::ceil(values.Low() / step) * step; tick <= values.High(); tick += step) {
        svg.Line({kLeft - 4, values.Y(tick)}, {kWidth - kRight, values.Y(tick)}, Stroke{kGridColour, 1.0, ""});
        svg.Text({kLeft - 8, values.Y(tick) + 4}, LabelNumber(tick), 11, "#404040", Anchor::End);
    }
    std::vector<Point> input;
    std::vector<Point> smoothed;
    for (const FacePoint& point : points) {
        const double x = axis.X(point);
        input.push_back({x, values.Y(quantity.read(point.sample->input))});
        smoothed.push_back({x, values.Y(quantity.read(point.sample->smoothed))});
    }
    svg.Polyline(input, Stroke{kInputColour, 1.5, kInputDashes});
    svg.Polyline(smoothed, Stroke{kSmoothedColour, 2.0, ""});
    for (size_t i = 0; i < points.size(); ++i) {
        // A damped value is joined to its input, the pixels it moved.
        if (input[i].y != smoothed[i].y) {
            // The test is made per quantity, so a box damped only sideways gets no join in the
            // centre y panel.
            svg.Line(input[i], smoothed[i], Stroke{kSmoothedColour, 1.0, "2 2"});
        }
        // The smoothed dot is smaller than the white input circle and drawn after it, so where
        // both coincide the input still shows as a ring.
        svg.Circle(input[i], 3.5, Stroke{kInputColour, 1.5, ""}, "#ffffff");
        svg.Circle(smoothed[i], 2.5, Stroke{}, kSmoothedColour);
    }
}

void DrawCounterPanel(SvgCanvas& svg, const std::vector<FacePoint>& points, const FrameAxis& axis, double top)
{
    svg.Text({kLeft, top - 6}, "smoothing counter (stable frames in a row)", 13);
    int32_t highest = 1;
    for (const FacePoint& point : points) {
        highest = std::max(highest, point.sample->delay);
    }
    // The axis is widened evenly around its middle, so zero lies above the panel's bottom edge: a
    // highest counter of 20 gives -1.5 to 21.5. That is why zero gets its own line and label.
    const ValueAxis values(0.0, static_cast<double>(highest), top, kCounterPanel);
    svg.Rect(kLeft, top, kWidth - kLeft - kRight, kCounterPanel, Stroke{kFrameColour, 1.0, ""});
    svg.Line({kLeft - 4, values.Y(0)}, {kWidth - kRight, values.Y(0)}, Stroke{kGridColour, 1.0, ""});
    svg.Text({kLeft - 8, values.Y(0) + 4}, "0", 11, "#404040", Anchor::End);
    std::vector<Point> steps;
    for (const FacePoint& point : points) {
        const double x = axis.X(point);
        const double y = values.Y(point.sample->delay);
        if (!steps.empty()) {
            // Carries the last value to the new column's edge, then steps up or down there. Across
            // skipped frame numbers the line therefore stays flat at the old value.
            steps.push_back({x - axis.Step() / 2.0, steps.back().y});
            steps.push_back({x - axis.Step() / 2.0, y});
        } else {
            steps.push_back({x - axis.Step() / 2.0, y});
        }
        steps.push_back({x + axis.Step() / 2.0, y});
    }
    svg.Polyline(steps, Stroke{kCounterColour, 2.0, ""});
    for (size_t i = 0; i < points.size(); ++i) {
        const FacePoint& point = points[i];
        const double x = axis.X(point);
        const double y = values.Y(point.sample->delay);
        svg.Text({x, y - 5}, std::to_string(point.sample->delay), 11, kCounterColour, Anchor::Middle);
        const bool reset = point.sample->step == SmoothingStep::Reset;
        if (!reset && point.sample->step != SmoothingStep::FirstSeen) {
            continue;
        }
        // The cause comes from comparing with the face's point before, which the first point
        // lacks, so a reset there is labelled without one.
        const std::string label = !reset  ? "first seen"
                                  : i > 0 ? "reset: " + ResetCause(*points[i - 1].frame, *point.frame)
                                          : "reset";
        // A label that would run past the panel's right edge ends at its line instead.
        // A reset's label, long with its cause, goes on its own line under the frame-number axis.
        const bool left = x + 4 + static_cast<double>(label.size()) * 11.0 * kCharAdvance > kWidth - kRight;
        // A reset's label ends up 54 below the panel, under the axis title at 36 and within the 60
        // pixels that kBottom and kResetLine reserve.
        const Point at{left ? x - 4 : x + 4, reset ? top + kCounterPanel + kBottom + 10.0 : top + 14};
        svg.Text(at, label, 11, reset ? kResetColour : "#404040", left ? Anchor::End : Anchor::Start);
    }
}

void DrawFrameAxis(SvgCanvas& svg, const std::vector<FacePoint>& points, const FrameAxis& axis, double top)
{
    // Every frame number when they fit, otherwise every n-th.
    const size_t every = std::max<size_t>(1, static_cast<size_t>(std::ceil(44.0 / axis.Step())));
    for (size_t i = 0; i < points.size(); ++i) {
        const double x = axis.X(points[i]);
        svg.Line({x, top}, {x, top + 4}, Stroke{kFrameColour, 1.0, ""});
        // Counts points rather than frame numbers, so the labelled numbers need not be evenly
        // spaced when frames are missing.
        if (i % every == 0) {
            svg.Text({x, top + 17}, std::to_string(points[i].frame->frame), 11, "#404040", Anchor::Middle);
        }
    }
    svg.Text({(kLeft + kWidth - kRight) / 2.0, top + 36}, "frame number", 12, "#202020", Anchor::Middle);
}

}  // namespace

SvgCanvas DrawFacePlot(const std::string& title, int32_t id, const std::vector<FacePoint>& points)
{
    constexpr size_t kPanels = sizeof(kQuantities) / sizeof(kQuantities[0]);
    // Each value panel takes 142 pixels with its title, so four of them put the counter panel's
    // top at 92 + 568 + 22 = 682 and its bottom at 772.
    const double counterTop = kTop + kPanels * (kPanelTitle + kPanel) + kPanelTitle;
    const double bottom = counterTop + kCounterPanel;
    SvgCanvas svg(kWidth, bottom + kBottom + kResetLine);
    DrawLegend(svg, title, id, points.size());
    if (points.empty()) {
        return svg;
    }
    const FrameAxis axis(points);
    // Drawn before the panels so that their curves, points and labels come on top of the shading
    // and the markers.
    DrawColumns(svg, points, axis, bottom);
    for (size_t i = 0; i < kPanels; ++i) {
        DrawValuePanel(svg, kQuantities[i], points, axis, kTop + kPanelTitle + i * (kPanelTitle + kPanel));
    }
    DrawCounterPanel(svg, points, axis, counterTop);
    DrawFrameAxis(svg, points, axis, bottom);
    return svg;
}

}  // namespace pa_sim
