/*
 * Turns the JSON rows of a run into two stacked panels, x above y, that share one horizontal
 * request axis. Each panel is scaled on its own: a first pass over the rows finds the largest
 * magnitude, then the lambdas x and y map a row index and a pixel shift to canvas coordinates for
 * what is drawn after. Component turns absent or malformed values into NaN, which the later steps
 * test for and leave out. The canvas is filled in call order and written once at the end.
 */
#include "tools/pa_sim/EisPlot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/pa_sim/FaceColours.h"
#include "tools/pa_sim/SvgCanvas.h"

namespace pa_sim {

namespace {

constexpr const char* kFileName = "eis-shifts.svg";
constexpr double kWidth = 1000.0;
constexpr double kLeft = 80.0;  // room for the value labels
constexpr double kRight = 20.0;
constexpr double kTop = 56.0;  // title and legend
constexpr double kPanelTitle = 20.0;
constexpr double kPanel = 160.0;
constexpr double kBottom = 40.0;  // request-number axis
constexpr double kFontSize = 12.0;
constexpr int kValueTicks = 4;
constexpr const char* kMarginFill = "#d6e4f5";  // the +/- margin band
constexpr const char* kAxisNames[] = {"shift x", "shift y"};

// Element `axis` of a [x, y] pair, or NaN when absent.
double Component(const nlohmann::json& pair, size_t axis)
{
    // NaN rather than 0 keeps a missing shift apart from a real shift of zero.
    return pair.is_array() && pair.size() > axis && pair[axis].is_number() ? pair[axis].get<double>() : std::nan("");
}

}  // namespace

std::string DrawEisPlot(const nlohmann::json& frames, const std::string& folder)
{
    // A null or empty `frames` gives 0 here; both panels are still drawn, at the minimum span.
    const size_t count = frames.size();
    const double height = kTop + 2.0 * (kPanelTitle + kPanel) + kBottom;
    SvgCanvas svg(kWidth, height);
    svg.Text({kLeft, 18.0}, "EIS frames: margin, requested and limited shift, per request", kFontSize + 2.0);
    LegendRow legend(svg, {kLeft, 38.0}, kFontSize);
    legend.Swatch(kMarginFill, "+/- margin given with the frame");
    legend.Line(kInputColour, kInputDashes, "requested shift");
    legend.Line(kSmoothedColour, "", "limited shift (the library's)");

    // Each row gets an equal slot of the 900 pixels between the side margins, and x returns its
    // centre: with 100 rows the step is 9 and row 0 sits at 84.5. The max avoids a division by
    // zero when there are no rows.
    const double step = (kWidth - kLeft - kRight) / static_cast<double>(std::max<size_t>(count, 1));
    const auto x = [step](size_t i) { return kLeft + (static_cast<double>(i) + 0.5) * step; };
    for (size_t axis = 0; axis < 2; ++axis) {
        const double top = kTop + static_cast<double>(axis) * (kPanelTitle + kPanel) + kPanelTitle;
        // Starts at 1 so that all-zero or missing data cannot make y divide by zero.
        double span = 1.0;
        for (const nlohmann::json& frame : frames) {
            // The rows are const, so operator[] cannot add a key: each row must hold all three,
            // with null for a value it lacks.
            for (const char* key : {"margin", "requested", "limited"}) {
                const double value = std::fabs(Component(frame[key], axis));
                span = std::isnan(value) ? span : std::max(span, value);
            }
        }
        // Headroom: the peak lies 80 / 1.1, about 73 pixels, from the centre line. The tick values
        // divide the 1.1 out again, so a peak of 10 is labelled -10, -5, 0, 5 and 10.
        span *= 1.1;
        const auto y = [top, span](double value) { return top + kPanel / 2.0 - value / span * (kPanel / 2.0); };
        svg.Text({kLeft, top - 6.0}, std::string(kAxisNames[axis]) + " (pixels)", kFontSize);
        svg.Rect(kLeft, top, kWidth - kLeft - kRight, kPanel, Stroke{kFrameColour, 1.0, "", 1.0});
        for (int tick = -kValueTicks / 2; tick <= kValueTicks / 2; ++tick) {
            const double value = span * tick / (kValueTicks / 2) / 1.1;
            svg.Line({kLeft, y(value)}, {kWidth - kRight, y(value)}, Stroke{kGridColour, 1.0, "", 1.0});
            svg.Text({kLeft - 6.0, y(value) + 4.0}, LabelNumber(std::round(value * 100.0) / 100.0), kFontSize,
                     "#202020", Anchor::End);
        }
        std::vector<Point> requested;
        std::vector<Point> limited;
        for (size_t i = 0; i < count; ++i) {
            const double margin = std::fabs(Component(frames[i]["margin"], axis));
            if (!std::isnan(margin)) {
                // y falls as the value grows, so y(margin) is the upper edge; the fabs above keeps
                // the height from going negative.
                svg.Rect(x(i) - step / 2.0, y(margin), step, y(-margin) - y(margin), Stroke{}, kMarginFill);
            }
            const double asked = Component(frames[i]["requested"], axis);
            const double left = Component(frames[i]["limited"], axis);
            if (!std::isnan(asked)) {
                requested.push_back({x(i), y(asked)});
                svg.Circle({x(i), y(asked)}, 2.5, Stroke{kInputColour, 1.0, "", 1.0}, "none");
            }
            if (!std::isnan(left)) {
                limited.push_back({x(i), y(left)});
                svg.Circle({x(i), y(left)}, 2.5, Stroke{}, kSmoothedColour);
            }
        }
        // Drawn after the loop so that the margin bands do not cover the lines. A missing shift
        // added no point, so the line runs straight between its neighbours.
        svg.Polyline(requested, Stroke{kInputColour, 1.5, kInputDashes, 1.0});
        svg.Polyline(limited, Stroke{kSmoothedColour, 1.5, "", 1.0});
    }
    const double axisY = height - kBottom;
    // Keeps the labels at least 40 pixels apart: 100 rows give ceil(40 / 9) = 5, one label every
    // 45 pixels.
    const size_t labelEvery = std::max<size_t>(1, static_cast<size_t>(std::ceil(40.0 / step)));
    for (size_t i = 0; i < count; i += labelEvery) {
        svg.Line({x(i), axisY - 4.0}, {x(i), axisY}, Stroke{kFrameColour, 1.0, "", 1.0});
        svg.Text({x(i), axisY + 14.0}, std::to_string(frames[i]["request"].get<size_t>()), kFontSize, "#202020",
                 Anchor::Middle);
    }
    svg.Text({kLeft + (kWidth - kLeft - kRight) / 2.0, axisY + 32.0}, "request", kFontSize, "#202020", Anchor::Middle);
    svg.Save(folder + "/" + kFileName);
    return kFileName;
}

}  // namespace pa_sim
