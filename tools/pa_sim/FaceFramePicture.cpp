#include "tools/pa_sim/FaceFramePicture.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/pa_sim/FaceColours.h"

namespace pa_sim {

namespace {

constexpr double kPictureWidth = 960.0;  // pixels of the drawing; height follows the frame
constexpr double kLabelBand = 50.0;      // title and legend above the frame
constexpr double kCornerPanel = 460.0;   // side of a magnified corner panel
constexpr double kCornerGap = 48.0;      // between panels, room for a panel's title
constexpr double kCornerArm = 60.0;      // drawn length of a corner's two edges
constexpr double kCornerPad = 3.0;       // frame pixels shown around the corners
constexpr double kMinimumCornerSpan = 10.0;
constexpr double kMaximumMagnification = 24.0;
constexpr double kPixelGridFrom = 6.0;  // magnification from which every pixel is ruled

// Frame coordinates to picture coordinates.
struct View {
    double scale;
    double offsetX;
    double offsetY;
    double originX = 0.0;  // the frame point drawn at the offset
    double originY = 0.0;

    Point At(double x, double y) const { return {offsetX + (x - originX) * scale, offsetY + (y - originY) * scale}; }
    void Box(SvgCanvas& svg, const pa_sim::Box& box, const Stroke& stroke, const std::string& fill = "none") const
    {
        const Point corner = At(static_cast<double>(box.left), static_cast<double>(box.top));
        svg.Rect(corner.x, corner.y, static_cast<double>(box.width) * scale, static_cast<double>(box.height) * scale,
                 stroke, fill);
    }
};

void DrawLegend(SvgCanvas& svg, const std::string& title, const std::vector<FaceFrame>& frames, size_t first,
                size_t last)
{
    const FaceFrame& head = frames[first];
    svg.Text({6, 18},
             title + ": frames " + std::to_string(head.frame) + " to " + std::to_string(frames[last].frame) +
                 " (" + head.label + " .. " + frames[last].label + "), zoom " + LabelNumber(head.zoom) + ", scene " +
                 std::to_string(head.scene),
             14);
    LegendRow legend(svg, {6, 42}, 12);
    legend.Line(kFrameColour, "", "reference frame");
    legend.Line(kZoomColour, "", "stabilisation boundary");
    legend.Line(kClampColour, kInputDashes, "clamp in");
    legend.Line(kClampColour, "", "clamped");
    legend.Line(kSceneColour, "", "mapped ROI");
    legend.Line(kInputColour, kInputDashes, "input face");
    legend.Line(kSmoothedColour, "", "smoothed face");
}

// Every frame's clamp and ROI faint, the last frame's strong.
void DrawWindows(SvgCanvas& svg, const View& view, const std::vector<FaceFrame>& frames, size_t first, size_t last)
{
    for (size_t i = first; i <= last; ++i) {
        const double opacity = i == last ? 1.0 : 0.3;
        const FaceFrame& frame = frames[i];
        if (frame.hasClamp) {
            view.Box(svg, frame.clampInput, Stroke{kClampColour, 1.0, kInputDashes, opacity});
            view.Box(svg, frame.clamped, Stroke{kClampColour, 1.5, "", opacity});
        }
        if (frame.hasRoi) {
            view.Box(svg, frame.roi, Stroke{kSceneColour, 1.5, "", opacity});
        }
    }
}

// The last frame's clamp and ROI named, drawn over the face boxes.
void LabelWindows(SvgCanvas& svg, const View& view, const FaceFrame& frame)
{
    if (frame.hasClamp) {
        const Point at = view.At(static_cast<double>(frame.clamped.left), static_cast<double>(frame.clamped.top));
        svg.Text({at.x + 4, at.y + 14}, "clamped, frame " + std::to_string(frame.frame), 11, kClampColour);
    }
    if (frame.hasRoi) {
        const Point at =
            view.At(static_cast<double>(frame.roi.left + frame.roi.width), static_cast<double>(frame.roi.top));
        svg.Text({at.x + 10, at.y + 10}, "mapped ROI, frame " + std::to_string(frame.frame), 11, kSceneColour);
    }
}

struct FaceBoxes {
    std::vector<const FaceFrame*> frames;
    std::vector<const FaceSample*> samples;
};

void DrawFaces(SvgCanvas& svg, const View& view, const std::map<int32_t, FaceBoxes>& faces)
{
    for (const auto& [id, boxes] : faces) {
        for (size_t i = 0; i < boxes.samples.size(); ++i) {
            const double opacity = 0.3 + 0.7 * static_cast<double>(i + 1) / static_cast<double>(boxes.samples.size());
            view.Box(svg, boxes.samples[i]->input, Stroke{kInputColour, 1.0, kInputDashes, opacity});
            view.Box(svg, boxes.samples[i]->smoothed, Stroke{kSmoothedColour, 1.5, "", opacity});
        }
        const Box& last = boxes.samples.back()->smoothed;
        const Point under = view.At(static_cast<double>(last.left), static_cast<double>(last.top + last.height));
        svg.Text({under.x, under.y + 14},
                 "face " + std::to_string(id) + ", frames " + std::to_string(boxes.frames.front()->frame) + " to " +
                     std::to_string(boxes.frames.back()->frame),
                 11, kSmoothedColour);
    }
}

// The corners of one kind of box (input or smoothed), the frame numbers of the
// boxes that share a corner joined into one label.
std::map<std::pair<int64_t, int64_t>, std::string> CornerLabels(const FaceBoxes& boxes, bool smoothed)
{
    std::map<std::pair<int64_t, int64_t>, std::string> labels;
    for (size_t i = 0; i < boxes.samples.size(); ++i) {
        const FaceSample& sample = *boxes.samples[i];
        if (smoothed && sample.smoothed == sample.input) {
            continue;
        }
        const Box& box = smoothed ? sample.smoothed : sample.input;
        std::string& label = labels[{box.left, box.top}];
        label += (label.empty() ? "" : ", ") + std::to_string(boxes.frames[i]->frame);
    }
    return labels;
}

// Places the corner labels of a panel: a label that would overlap one already
// placed moves down a line until it is clear.
class LabelPlacer {
public:
    Point Place(Point wanted, double width, Anchor anchor)
    {
        const double left = anchor == Anchor::End ? wanted.x - width : wanted.x;
        for (bool moved = true; moved;) {
            moved = false;
            for (const Placed& other : m_placed) {
                if (left < other.left + other.width && other.left < left + width &&
                    std::abs(wanted.y - other.y) < kLabelLine) {
                    wanted.y = other.y + kLabelLine;
                    moved = true;
                }
            }
        }
        m_placed.push_back({left, wanted.y, width});
        return wanted;
    }

private:
    static constexpr double kLabelLine = 12.0;
    struct Placed {
        double left;
        double y;
        double width;
    };
    std::vector<Placed> m_placed;
};

constexpr double kLabelCharWidth = 6.7;  // of the 11-pixel monospace labels

// The corners with their two edges (clipped to the panel) and their frame
// numbers, the input's up and left, the smoothed boxes' at the end of the top
// edge.
void DrawCorners(SvgCanvas& svg, const View& view, const FaceBoxes& boxes, bool smoothed, double panelRight,
                 double panelBottom, LabelPlacer& labels)
{
    const Stroke stroke = smoothed ? Stroke{kSmoothedColour, 2.0, ""} : Stroke{kInputColour, 1.5, kInputDashes};
    for (const auto& [corner, label] : CornerLabels(boxes, smoothed)) {
        const Point at = view.At(static_cast<double>(corner.first), static_cast<double>(corner.second));
        const double across = std::min(kCornerArm, panelRight - at.x);
        const double down = std::min(kCornerArm, panelBottom - at.y);
        svg.Polyline({{at.x + across, at.y}, at, {at.x, at.y + down}}, stroke);
        const double width = kLabelCharWidth * static_cast<double>(label.size());
        if (smoothed) {
            svg.Text(labels.Place({at.x + across + 3, at.y + 4}, width, Anchor::Start), label, 11, stroke.colour);
        } else {
            svg.Text(labels.Place({at.x - 4, at.y - 4}, width, Anchor::End), label, 11, stroke.colour, Anchor::End);
        }
    }
}

void DrawCornerPanel(SvgCanvas& svg, int32_t id, const FaceBoxes& boxes, double x, double y)
{
    double left = static_cast<double>(boxes.samples.front()->input.left);
    double right = left;
    double top = static_cast<double>(boxes.samples.front()->input.top);
    double bottom = top;
    for (const FaceSample* sample : boxes.samples) {
        for (const Box* box : {&sample->input, &sample->smoothed}) {
            left = std::min(left, static_cast<double>(box->left));
            right = std::max(right, static_cast<double>(box->left));
            top = std::min(top, static_cast<double>(box->top));
            bottom = std::max(bottom, static_cast<double>(box->top));
        }
    }
    const double span = std::max({right - left, bottom - top, kMinimumCornerSpan}) + 2.0 * kCornerPad;
    const double scale = std::min(kCornerPanel / span, kMaximumMagnification);
    const double originX = (left + right) / 2.0 - span / 2.0;
    const double originY = (top + bottom) / 2.0 - span / 2.0;
    const View view{scale, x, y, originX, originY};

    svg.Text({x, y - 22}, "face " + std::to_string(id) + ": top-left corners by frame number, magnified", 12);
    svg.Text({x, y - 7},
             "x " + LabelNumber(std::round(originX)) + " to " + LabelNumber(std::round(originX + span)) + ", y " +
                 LabelNumber(std::round(originY)) + " to " + LabelNumber(std::round(originY + span)) +
                 (scale >= kPixelGridFrom ? ", one grid square per pixel" : "") +
                "; green only where the smoothing moved the box",
             11, "#404040");
    svg.Rect(x, y, kCornerPanel, kCornerPanel, Stroke{kFrameColour, 1.0, ""}, "#fcfcfc");
    if (scale >= kPixelGridFrom) {
        for (double pixel = 0; pixel <= span; pixel += 1.0) {
            svg.Line({x + pixel * scale, y}, {x + pixel * scale, y + kCornerPanel}, Stroke{kGridColour, 1.0, ""});
            svg.Line({x, y + pixel * scale}, {x + kCornerPanel, y + pixel * scale}, Stroke{kGridColour, 1.0, ""});
        }
    }
    LabelPlacer labels;
    DrawCorners(svg, view, boxes, false, x + kCornerPanel, y + kCornerPanel, labels);
    DrawCorners(svg, view, boxes, true, x + kCornerPanel, y + kCornerPanel, labels);
}

}  // namespace

SvgCanvas DrawFaceFrames(const std::string& title, const std::vector<FaceFrame>& frames, size_t first, size_t last)
{
    const FaceFrame& head = frames[first];
    const double scale =
        head.reference.width > 0 ? kPictureWidth / static_cast<double>(head.reference.width) : 1.0;
    const double frameHeight = static_cast<double>(head.reference.height) * scale;

    std::map<int32_t, FaceBoxes> faces;
    for (size_t i = first; i <= last; ++i) {
        for (const FaceSample& sample : frames[i].faces) {
            faces[sample.id].frames.push_back(&frames[i]);
            faces[sample.id].samples.push_back(&sample);
        }
    }
    const size_t perRow = static_cast<size_t>(kPictureWidth / (kCornerPanel + kCornerGap / 2.0));
    const size_t rows = (faces.size() + perRow - 1) / perRow;
    const double cornersTop = kLabelBand + frameHeight + 20.0 + kCornerGap;
    SvgCanvas svg(kPictureWidth, cornersTop + static_cast<double>(rows) * (kCornerPanel + kCornerGap));

    DrawLegend(svg, title, frames, first, last);
    const View view{scale, 0.0, kLabelBand};
    view.Box(svg, head.reference, Stroke{kFrameColour, 2.0, ""}, "#f4f4f4");
    view.Box(svg, head.boundary, Stroke{kZoomColour, 2.0, ""});
    DrawWindows(svg, view, frames, first, last);
    DrawFaces(svg, view, faces);
    LabelWindows(svg, view, frames[last]);
    size_t index = 0;
    for (const auto& [id, boxes] : faces) {
        const double x = static_cast<double>(index % perRow) * (kCornerPanel + kCornerGap);
        const double y = cornersTop + static_cast<double>(index / perRow) * (kCornerPanel + kCornerGap);
        DrawCornerPanel(svg, id, boxes, x, y);
        ++index;
    }
    return svg;
}

}  // namespace pa_sim
