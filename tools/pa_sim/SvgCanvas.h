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

}  // namespace pa_sim

#endif
