#include "tools/pa_sim/FaceSequences.h"

#include "tools/pa_sim/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace pa_sim {

namespace {

constexpr double kPictureWidth = 960.0;  // pixels of the drawing; height follows the frame
constexpr double kLabelBand = 44.0;      // room for the two caption lines above the frame

std::string Rect(const Box& box, double scale, const char* style)
{
    std::ostringstream out;
    out << "<rect x=\"" << box.left * scale << "\" y=\"" << box.top * scale + kLabelBand << "\" width=\""
        << box.width * scale << "\" height=\"" << box.height * scale << "\" " << style << "/>\n";
    return out.str();
}


std::string XmlText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

void DrawRange(const std::vector<FaceFrame>& frames, size_t first, size_t last, const std::string& path,
               const std::string& title)
{
    const FaceFrame& head = frames[first];
    const double scale = head.reference.width > 0 ? kPictureWidth / static_cast<double>(head.reference.width) : 1.0;
    const double height = static_cast<double>(head.reference.height) * scale + kLabelBand;
    std::ofstream out(path);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kPictureWidth << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << kPictureWidth << " " << height << "\">\n";
    out << "<text x=\"4\" y=\"17\" font-family=\"monospace\" font-size=\"14\">" << XmlText(title) << ": frames "
        << first + 1 << " to " << last + 1 << " (" << head.label << " .. " << frames[last].label << "), zoom "
        << head.zoom << "</text>\n";
    out << "<text x=\"4\" y=\"36\" font-family=\"monospace\" font-size=\"12\">"
        << "<tspan fill=\"#808080\">reference frame</tspan>  <tspan fill=\"#1f5fbf\">stabilisation boundary</tspan>  "
        << "<tspan fill=\"#d03030\">input faces (dashed)</tspan>  <tspan fill=\"#20a040\">smoothed faces</tspan>"
        << "  (later frames drawn stronger)</text>\n";
    out << Rect(head.reference, scale, "fill=\"#f4f4f4\" stroke=\"#808080\" stroke-width=\"2\"");
    out << Rect(head.boundary, scale, "fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"2\"");
    // Later frames are drawn stronger, so the path of a face reads from faint to solid.
    const size_t count = last - first + 1;
    for (size_t i = first; i <= last; ++i) {
        const double opacity = 0.25 + 0.75 * static_cast<double>(i - first + 1) / static_cast<double>(count);
        std::ostringstream inputStyle;
        inputStyle << "fill=\"none\" stroke=\"#d03030\" stroke-dasharray=\"6 4\" stroke-opacity=\"" << opacity << "\"";
        std::ostringstream smoothStyle;
        smoothStyle << "fill=\"none\" stroke=\"#20a040\" stroke-width=\"2\" stroke-opacity=\"" << opacity << "\"";
        for (const Box& box : frames[i].smoothed) {
            out << Rect(box, scale, smoothStyle.str().c_str());
        }
        for (const Box& box : frames[i].inputs) {
            out << Rect(box, scale, inputStyle.str().c_str());
        }
    }
    out << "</svg>\n";
}

}  // namespace

FaceFrame& FaceSequences::Frame(const std::string& sequence, const std::string& label)
{
    std::vector<FaceFrame>& frames = m_sequences[sequence];
    if (frames.empty() || frames.back().label != label) {
        frames.push_back(FaceFrame{});
        frames.back().label = label;
    }
    return frames.back();
}

std::vector<std::string> FaceSequences::Draw(const std::string& folder) const
{
    std::vector<std::string> files;
    for (const auto& [sequence, frames] : m_sequences) {
        size_t first = 0;
        for (size_t i = 1; i <= frames.size(); ++i) {
            const bool rangeEnds = i == frames.size() || !(frames[i].reference == frames[first].reference) ||
                                   !(frames[i].boundary == frames[first].boundary) || frames[i].zoom != frames[first].zoom;
            if (!rangeEnds) {
                continue;
            }
            const std::string name = "faces-" + FileSafe(sequence) + "-" + std::to_string(first + 1) + "-" +
                                     std::to_string(i) + ".svg";
            DrawRange(frames, first, i - 1, folder + "/" + name, sequence);
            files.push_back(name);
            first = i;
        }
    }
    return files;
}

}  // namespace pa_sim
