// The face frames of a run, by sequence, and their pictures: one SVG per range
// of frames that share a reference frame and stabilisation boundary, showing the
// boundary, the input face boxes and the smoothed boxes of every frame.
#ifndef TOOLS_PA_SIM_FACESEQUENCES_H
#define TOOLS_PA_SIM_FACESEQUENCES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pa_sim {

struct Box {
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;

    bool operator==(const Box& other) const
    {
        return left == other.left && top == other.top && width == other.width && height == other.height;
    }
};

struct FaceFrame {
    std::string label;  // the request's name
    Box reference;      // the reference frame (left and top 0)
    Box boundary;       // the zoom-visible stabilisation boundary
    double zoom = 1.0;
    std::vector<Box> inputs;    // face boxes as the host handed them
    std::vector<Box> smoothed;  // face boxes as the library handed them back
};

class FaceSequences {
public:
    // Adds to the frame `label` of `sequence`, creating it as the last frame when new.
    FaceFrame& Frame(const std::string& sequence, const std::string& label);

    // Writes the pictures into `folder`; returns their file names.
    std::vector<std::string> Draw(const std::string& folder) const;

private:
    std::map<std::string, std::vector<FaceFrame>> m_sequences;
};

}  // namespace pa_sim

#endif
