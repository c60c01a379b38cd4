/*
 * Collects face frames per sequence and later turns them into SVG files. Frame fills the map; Draw
 * then walks each sequence twice, once by frame for the frame pictures and once by face id for the
 * plots. ResetCause stands apart from both and puts into words which values differ between two
 * frames.
 */
#include "tools/pa_sim/FaceSequences.h"

#include "tools/pa_sim/FaceFramePicture.h"
#include "tools/pa_sim/FacePlot.h"
#include "tools/pa_sim/SvgCanvas.h"
#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

FaceFrame& FaceSequences::Frame(const std::string& sequence, const std::string& label)
{
    std::vector<FaceFrame>& frames = m_sequences[sequence];
    // Only the last frame is compared, so a label that comes back after another one starts a new
    // frame: labels a, a, b, a give three frames. The returned reference points into the vector
    // and goes stale once a later call adds a frame to the same sequence.
    if (frames.empty() || frames.back().label != label) {
        frames.push_back(FaceFrame{});
        frames.back().label = label;
    }
    return frames.back();
}

std::string ResetCause(const FaceFrame& previous, const FaceFrame& frame)
{
    std::string cause;
    const auto add = [&cause](const std::string& part) { cause += (cause.empty() ? "" : "; ") + part; };
    if (previous.zoomRead != frame.zoomRead) {
        add("zoom read " + LabelNumber(previous.zoomRead) + " -> " + LabelNumber(frame.zoomRead));
    }
    if (previous.zoom != frame.zoom) {
        add("zoom mapped with " + LabelNumber(previous.zoom) + " -> " + LabelNumber(frame.zoom));
    }
    if (previous.scene != frame.scene) {
        add("scene " + std::to_string(previous.scene) + " -> " + std::to_string(frame.scene));
    }
    if (frame.frame != previous.frame + 1) {
        add("frame " + std::to_string(previous.frame) + " -> " + std::to_string(frame.frame) +
            (frame.frame > previous.frame + 1 ? ", a number skipped" : ", not the next number"));
    }
    return cause.empty() ? "no zoom, scene or frame-number change seen" : cause;
}

std::vector<std::string> FaceSequences::Draw(const std::string& folder) const
{
    std::vector<std::string> files;
    for (const auto& [sequence, frames] : m_sequences) {
        const std::string stem = "faces-" + FileSafe(sequence);
        // One picture per frame; its corner panels reach back over the frames
        // before it that share the reference frame, the boundary and the zoom.
        size_t first = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            const bool rangeStarts =
                i > 0 && (frames[i].reference != frames[i - 1].reference ||
                          frames[i].boundary != frames[i - 1].boundary || frames[i].zoom != frames[i - 1].zoom);
            // Zooms 1, 1, 2, 2 with all else equal give first = 0, 0, 2, 2, so a picture never
            // reaches back across a change.
            first = rangeStarts ? i : first;
            const std::string name = stem + "-" + std::to_string(i + 1) + ".svg";
            DrawFaceFrame(sequence, frames, first, i).Save(folder + "/" + name);
            files.push_back(name);
        }
        // One plot per face id over the whole sequence.
        std::map<int32_t, std::vector<FacePoint>> points;
        for (const FaceFrame& frame : frames) {
            for (const FaceSample& sample : frame.faces) {
                // The pointers lead into m_sequences, which this const method leaves unchanged
                // while the plots are drawn.
                points[sample.id].push_back(FacePoint{&frame, &sample});
            }
        }
        for (const auto& [id, facePoints] : points) {
            const std::string name = stem + "-face" + std::to_string(id) + ".svg";
            DrawFacePlot(sequence, id, facePoints).Save(folder + "/" + name);
            files.push_back(name);
        }
    }
    return files;
}

}  // namespace pa_sim
