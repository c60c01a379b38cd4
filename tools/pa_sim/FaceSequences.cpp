#include "tools/pa_sim/FaceSequences.h"

#include "tools/pa_sim/FaceFramePicture.h"
#include "tools/pa_sim/FacePlot.h"
#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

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
        const std::string stem = "faces-" + FileSafe(sequence);
        // One frame picture per range of frames that share the reference frame,
        // the boundary and the zoom.
        size_t first = 0;
        for (size_t i = 1; i <= frames.size(); ++i) {
            const bool rangeEnds = i == frames.size() || frames[i].reference != frames[first].reference ||
                                   frames[i].boundary != frames[first].boundary || frames[i].zoom != frames[first].zoom;
            if (!rangeEnds) {
                continue;
            }
            const std::string name = stem + "-" + std::to_string(first + 1) + "-" + std::to_string(i) + ".svg";
            DrawFaceFrames(sequence, frames, first, i - 1).Save(folder + "/" + name);
            files.push_back(name);
            first = i;
        }
        // One plot per face id over the whole sequence.
        std::map<int32_t, std::vector<FacePoint>> points;
        for (const FaceFrame& frame : frames) {
            for (const FaceSample& sample : frame.faces) {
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
