/*
 * Builds an SVG picture as text and writes it to a file. Each shape call appends one element to
 * m_body, so later shapes are painted over earlier ones, and Document wraps what has gathered
 * there in the root element. Apart from Text, the shapes start with Open, stream their own
 * attributes and end with Close, which adds the stroke and finishes the tag. LegendRow draws
 * through a canvas it only refers to and moves its own position right after each entry.
 */
#include "tools/pa_sim/SvgCanvas.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "tools/pa_sim/Markup.h"

namespace pa_sim {

namespace {

constexpr const char* kFont = "DejaVu Sans Mono, monospace";
// Indexed by the value of Anchor, so the order has to follow that enum.
constexpr const char* kAnchorNames[] = {"start", "middle", "end"};

// A coordinate rounded to hundredths, printed without trailing zeros.
std::string Number(double value)
{
    const double rounded = std::round(value * 100.0) / 100.0;
    std::ostringstream out;
    // A small negative value such as -0.001 rounds to negative zero, which compares equal to 0.0;
    // writing a plain 0.0 instead prints "0" and not "-0".
    out << (rounded == 0.0 ? 0.0 : rounded);
    return out.str();
}

}  // namespace

SvgCanvas::SvgCanvas(double width, double height) : m_width(width), m_height(height) {}

// Leaves the tag unfinished so that the caller can stream attributes into it; a call to Close has
// to follow before the next element starts.
std::ostringstream& SvgCanvas::Open(const char* element)
{
    m_body << "<" << element;
    return m_body;
}

void SvgCanvas::Close(const Stroke& stroke)
{
    // Without a colour SVG paints no stroke, so the width is left out as well. A default Stroke
    // therefore adds no attributes at all.
    if (!stroke.colour.empty()) {
        m_body << " stroke=\"" << stroke.colour << "\" stroke-width=\"" << Number(stroke.width) << "\"";
    }
    if (stroke.opacity < 1.0) {
        m_body << " stroke-opacity=\"" << Number(stroke.opacity) << "\"";
    }
    if (!stroke.dashes.empty()) {
        m_body << " stroke-dasharray=\"" << stroke.dashes << "\"";
    }
    m_body << "/>\n";
}

void SvgCanvas::Rect(double x, double y, double width, double height, const Stroke& stroke, const std::string& fill)
{
    Open("rect") << " x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" width=\"" << Number(width) << "\" height=\""
                 << Number(height) << "\" fill=\"" << fill << "\"";
    Close(stroke);
}

void SvgCanvas::Line(Point from, Point to, const Stroke& stroke)
{
    Open("line") << " x1=\"" << Number(from.x) << "\" y1=\"" << Number(from.y) << "\" x2=\"" << Number(to.x)
                 << "\" y2=\"" << Number(to.y) << "\"";
    Close(stroke);
}

void SvgCanvas::Polyline(const std::vector<Point>& points, const Stroke& stroke)
{
    std::ostringstream& out = Open("polyline");
    // SVG fills a polyline with black unless told otherwise, even when it is not closed.
    out << " fill=\"none\" points=\"";
    for (size_t i = 0; i < points.size(); ++i) {
        out << (i > 0 ? " " : "") << Number(points[i].x) << "," << Number(points[i].y);
    }
    out << "\"";
    Close(stroke);
}

void SvgCanvas::Circle(Point centre, double radius, const Stroke& stroke, const std::string& fill)
{
    Open("circle") << " cx=\"" << Number(centre.x) << "\" cy=\"" << Number(centre.y) << "\" r=\"" << Number(radius)
                   << "\" fill=\"" << fill << "\"";
    Close(stroke);
}

void SvgCanvas::Text(Point at, const std::string& text, double size, const std::string& colour, Anchor anchor)
{
    m_body << "<text x=\"" << Number(at.x) << "\" y=\"" << Number(at.y) << "\" font-family=\"" << kFont
           << "\" font-size=\"" << Number(size) << "\" fill=\"" << colour << "\"";
    // "start" is the SVG default and needs no attribute.
    if (anchor != Anchor::Start) {
        m_body << " text-anchor=\"" << kAnchorNames[static_cast<int>(anchor)] << "\"";
    }
    m_body << ">" << MarkupText(text) << "</text>\n";
}

std::string SvgCanvas::Document() const
{
    // The viewBox has the same size as the picture, so one coordinate unit is one pixel. The white
    // rectangle comes before the body and so lies behind every shape.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(m_width) + "\" height=\"" + Number(m_height) +
           "\" viewBox=\"0 0 " + Number(m_width) + " " + Number(m_height) + "\">\n" + "<rect x=\"0\" y=\"0\" width=\"" +
           Number(m_width) + "\" height=\"" + Number(m_height) + "\" fill=\"#ffffff\"/>\n" + m_body.str() + "</svg>\n";
}

void SvgCanvas::Save(const std::string& path) const
{
    std::ofstream out(path);
    out << Document();
    // A stream that failed to open is not good either, so this also reports a path that cannot be
    // opened.
    if (!out.good()) {
        throw std::runtime_error("cannot write " + path);
    }
}

namespace {

constexpr double kLegendSample = 26.0;      // length of a legend's line or swatch
constexpr double kLegendGap = 14.0;         // after an entry's text
constexpr double kMonospaceAdvance = 0.61;  // character width per font size

}  // namespace

void LegendRow::Line(const std::string& colour, const std::string& dashes, const std::string& text)
{
    // The sample runs a third of the font size above the baseline, near the middle of the letters.
    m_svg.Line({m_at.x, m_at.y - m_fontSize / 3.0}, {m_at.x + kLegendSample, m_at.y - m_fontSize / 3.0},
               Stroke{colour, 2.5, dashes});
    Label(text);
}

void LegendRow::Swatch(const std::string& fill, const std::string& text)
{
    // The box starts one font size above the baseline and ends 0.3 below it: at size 10 and
    // baseline 100 it spans 90 to 103.
    m_svg.Rect(m_at.x, m_at.y - m_fontSize, kLegendSample, m_fontSize * 1.3, Stroke{}, fill);
    Label(text);
}

void LegendRow::Label(const std::string& text)
{
    m_svg.Text({m_at.x + kLegendSample + 6.0, m_at.y}, text, m_fontSize);
    // Moves to the start of the next entry. Five characters at size 10 take 26 + 6 + 30.5 + 14 =
    // 76.5.
    m_at.x += kLegendSample + 6.0 + kMonospaceAdvance * m_fontSize * static_cast<double>(text.size()) + kLegendGap;
}

std::string LabelNumber(double value)
{
    std::ostringstream out;
    // The stream's default format turns to an exponent for large values: 1234567 reads
    // 1.23457e+06.
    out << value;
    return out.str();
}

}  // namespace pa_sim
