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
constexpr double kAxisLeft = 56.0;      // room for the y axis' labels
constexpr double kAxisRight = 12.0;
constexpr double kAxisBand = 24.0;       // room for the x axis' labels above the frame
constexpr double kFaceLabelBand = 20.0;  // a face label under a box at the frame's bottom
constexpr double kTickCount = 10.0;      // ticks across the longer side, about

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

// Tick spacing in frame pixels: 1, 2 or 5 times a power of ten, about
// kTickCount ticks across `span`.
double TickStep(double span)
{
    const double raw = std::max(span / kTickCount, 1.0);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

void DrawLegend(SvgCanvas& svg, const std::string& title, const FaceFrame& frame, double scale)
{
    svg.Text({6, 18},
             title + ": frame " + std::to_string(frame.frame) + " (" + frame.label + "), zoom read " +
                 LabelNumber(frame.zoomRead) + ", mapped with " + LabelNumber(frame.zoom) + ", scene " +
                 std::to_string(frame.scene) + "; drawn at " + LabelNumber(std::round(scale * 1000.0) / 1000.0) +
                 " picture pixels per frame pixel",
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

// Pixel axes along the top and the left of the reference frame, in frame pixels.
void DrawAxes(SvgCanvas& svg, const View& view, const Box& reference)
{
    const Stroke tick{kFrameColour, 1.0, ""};
    const double width = static_cast<double>(reference.width);
    const double height = static_cast<double>(reference.height);
    const double step = TickStep(std::max(width, height));
    for (double x = 0.0; x <= width; x += step) {
        const Point at = view.At(x, 0.0);
        svg.Line({at.x, at.y - 6}, at, tick);
        svg.Text({at.x, at.y - 9}, LabelNumber(x), 10, "#404040", Anchor::Middle);
    }
    for (double y = 0.0; y <= height; y += step) {
        const Point at = view.At(0.0, y);
        svg.Line({at.x - 6, at.y}, at, tick);
        svg.Text({at.x - 9, at.y + 4}, LabelNumber(y), 10, "#404040", Anchor::End);
    }
}

// A rectangle of the frame with its name, for telling coincident ones apart.
struct NamedBox {
    std::string name;
    Box box;
};

std::vector<NamedBox> FrameBoxes(const FaceFrame& frame)
{
    std::vector<NamedBox> boxes = {{"reference frame", frame.reference}, {"boundary", frame.boundary}};
    if (frame.hasClamp) {
        boxes.push_back({"clamp in", frame.clampInput});
        boxes.push_back({"clamped", frame.clamped});
    }
    if (frame.hasRoi) {
        boxes.push_back({"mapped ROI", frame.roi});
    }
    for (const FaceSample& sample : frame.faces) {
        const std::string face = "face " + std::to_string(sample.id);
        boxes.push_back({face + " input", sample.input});
        boxes.push_back({face + " smoothed", sample.smoothed});
    }
    return boxes;
}

// Rectangles drawn over each other hide each other: each set of equal ones is
// named in one label inside its top-left corner ("boundary = clamped").
void LabelCoincident(SvgCanvas& svg, const View& view, const FaceFrame& frame)
{
    const std::vector<NamedBox> boxes = FrameBoxes(frame);
    std::vector<bool> named(boxes.size(), false);
    std::map<std::pair<int64_t, int64_t>, int> linesAt;
    for (size_t i = 0; i < boxes.size(); ++i) {
        std::string label = boxes[i].name;
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (!named[j] && boxes[j].box == boxes[i].box) {
                label += " = " + boxes[j].name;
                named[j] = true;
            }
        }
        if (named[i] || label == boxes[i].name) {
            continue;
        }
        int& line = linesAt[{boxes[i].box.left, boxes[i].box.top}];
        const Point at = view.At(static_cast<double>(boxes[i].box.left), static_cast<double>(boxes[i].box.top));
        svg.Text({at.x + 4, at.y + 14 + 13.0 * line}, label, 11, "#202020");
        ++line;
    }
}

// The frame's clamp and ROI.
void DrawWindows(SvgCanvas& svg, const View& view, const FaceFrame& frame)
{
    if (frame.hasClamp) {
        view.Box(svg, frame.clampInput, Stroke{kClampColour, 1.0, kInputDashes});
        view.Box(svg, frame.clamped, Stroke{kClampColour, 1.5, ""});
    }
    if (frame.hasRoi) {
        view.Box(svg, frame.roi, Stroke{kSceneColour, 1.5, ""});
    }
}

const char* StepWords(SmoothingStep step)
{
    switch (step) {
    case SmoothingStep::FirstSeen:
        return "first seen";
    case SmoothingStep::Counting:
        return "counting";
    case SmoothingStep::Smoothed:
        return "damped";
    case SmoothingStep::Reset:
        return "reset";
    }
    return "";
}

// The frame's face boxes, each labelled with what the smoothing did and, for a
// reset, its cause (against the face's frame before, `previous`).
void DrawFaces(SvgCanvas& svg, const View& view, const FaceFrame& frame, const FaceFrame* previous)
{
    for (const FaceSample& sample : frame.faces) {
        view.Box(svg, sample.input, Stroke{kInputColour, 1.0, kInputDashes});
        view.Box(svg, sample.smoothed, Stroke{kSmoothedColour, 1.5, ""});
        const Box& box = sample.smoothed;
        const Point under = view.At(static_cast<double>(box.left), static_cast<double>(box.top + box.height));
        std::string label = "face " + std::to_string(sample.id) + ": " + StepWords(sample.step) + ", counter " +
                            std::to_string(sample.delay);
        if (sample.step == SmoothingStep::Reset && previous != nullptr) {
            label += " (" + ResetCause(*previous, frame) + ")";
        }
        svg.Text({under.x, under.y + 14}, label, 11,
                 sample.step == SmoothingStep::Reset ? kResetColour : kSmoothedColour);
    }
}

struct FaceBoxes {
    std::vector<const FaceFrame*> frames;
    std::vector<const FaceSample*> samples;
};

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

constexpr double kLabelCharWidth = 11.0 * kCharAdvance;  // of the 11-pixel labels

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

SvgCanvas DrawFaceFrame(const std::string& title, const std::vector<FaceFrame>& frames, size_t first, size_t index)
{
    const FaceFrame& frame = frames[index];
    const double scale = frame.reference.width > 0 ? kPictureWidth / static_cast<double>(frame.reference.width) : 1.0;
    const double frameHeight = static_cast<double>(frame.reference.height) * scale;

    std::map<int32_t, FaceBoxes> faces;
    for (size_t i = first; i <= index; ++i) {
        for (const FaceSample& sample : frames[i].faces) {
            faces[sample.id].frames.push_back(&frames[i]);
            faces[sample.id].samples.push_back(&sample);
        }
    }
    const size_t perRow = static_cast<size_t>(kPictureWidth / (kCornerPanel + kCornerGap / 2.0));
    const size_t rows = (faces.size() + perRow - 1) / perRow;
    const double frameTop = kLabelBand + kAxisBand;
    const double cornersTop = frameTop + frameHeight + kFaceLabelBand + kCornerGap;
    SvgCanvas svg(kAxisLeft + kPictureWidth + kAxisRight,
                  cornersTop + static_cast<double>(rows) * (kCornerPanel + kCornerGap));

    DrawLegend(svg, title, frame, scale);
    const View view{scale, kAxisLeft, frameTop};
    view.Box(svg, frame.reference, Stroke{kFrameColour, 2.0, ""}, "#f4f4f4");
    DrawAxes(svg, view, frame.reference);
    view.Box(svg, frame.boundary, Stroke{kZoomColour, 2.0, ""});
    DrawWindows(svg, view, frame);
    // The frame before this one, for a reset's cause: the sequence's previous frame.
    DrawFaces(svg, view, frame, index > 0 ? &frames[index - 1] : nullptr);
    LabelCoincident(svg, view, frame);
    size_t slot = 0;
    for (const auto& [id, boxes] : faces) {
        const double x = kAxisLeft + static_cast<double>(slot % perRow) * (kCornerPanel + kCornerGap);
        const double y = cornersTop + static_cast<double>(slot / perRow) * (kCornerPanel + kCornerGap);
        DrawCornerPanel(svg, id, boxes, x, y);
        ++slot;
    }
    return svg;
}

}  // namespace pa_sim
