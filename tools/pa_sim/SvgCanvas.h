// A small SVG writer for the face pictures: shapes in picture coordinates,
// numbers printed with at most two decimals so the files stay short and stable.
#ifndef TOOLS_PA_SIM_SVGCANVAS_H
#define TOOLS_PA_SIM_SVGCANVAS_H

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pa_sim {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// How a shape is drawn; empty strings leave the SVG default.
struct Stroke {
    std::string colour;
    double width = 1.0;
    std::string dashes;  // e.g. "6 3"; empty for a solid line
    double opacity = 1.0;
};

enum class Anchor { Start, Middle, End };

// The advance of one character of the canvas' monospace font, per pixel of font
// size: what a label of n characters at size s takes is n * s * kCharAdvance.
constexpr double kCharAdvance = 0.61;

class SvgCanvas {
public:
    SvgCanvas(double width, double height);

    void Rect(double x, double y, double width, double height, const Stroke& stroke, const std::string& fill = "none");
    void Line(Point from, Point to, const Stroke& stroke);
    void Polyline(const std::vector<Point>& points, const Stroke& stroke);
    void Circle(Point centre, double radius, const Stroke& stroke, const std::string& fill);
    void Text(Point at, const std::string& text, double size, const std::string& colour = "#202020",
              Anchor anchor = Anchor::Start);

    // The whole document.
    std::string Document() const;
    // Writes the document to `path`; throws std::runtime_error when it cannot.
    void Save(const std::string& path) const;

private:
    std::ostringstream& Open(const char* element);
    void Close(const Stroke& stroke);

    double m_width;
    double m_height;
    std::ostringstream m_body;
};

// A row of legend entries, left to right from `start`: a line or a filled
// swatch, then its text.
class LegendRow {
public:
    LegendRow(SvgCanvas& svg, Point start, double fontSize) : m_svg(svg), m_at(start), m_fontSize(fontSize) {}
    void Line(const std::string& colour, const std::string& dashes, const std::string& text);
    void Swatch(const std::string& fill, const std::string& text);

private:
    void Label(const std::string& text);

    SvgCanvas& m_svg;
    Point m_at;
    double m_fontSize;
};

// A value as a label shows it: six significant digits, no trailing zeros.
std::string LabelNumber(double value);

}  // namespace pa_sim

#endif
