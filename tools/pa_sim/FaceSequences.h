// The face frames of a run, by sequence, and their pictures: per frame, a
// picture of the frame with its face boxes, the mapped ROI and the clamp window,
// and the face corners of the frames before it that share its reference frame,
// boundary and zoom; per face id, a plot of its box over the frames.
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
    bool operator!=(const Box& other) const { return !(*this == other); }
};

// What the smoothing did to one face box, read from the face's history around
// the call.
enum class SmoothingStep {
    FirstSeen,  // no history yet: passed through, counter starts
    Counting,   // stable: passed through, counter one up
    Smoothed,   // counter at its limit: the box was damped, counter kept
    Reset,      // zoom, scene or frame number broke the run: passed through, counter 0
};

struct FaceSample {
    int32_t id = 0;
    Box input;          // as the host handed it
    Box smoothed;       // as the library handed it back
    int32_t delay = 0;  // the history's counter after the call
    SmoothingStep step = SmoothingStep::FirstSeen;
};

struct FaceFrame {
    std::string label;      // the request's file prefix
    uint64_t frame = 0;     // the host's frame number
    Box reference;          // the reference frame (left and top 0)
    Box boundary;           // the zoom-visible stabilisation boundary
    double zoomRead = 1.0;  // the zoom ratio the library read
    double zoom = 1.0;      // the zoom it mapped with, after the zoom source
    uint32_t scene = 0;
    bool hasRoi = false;
    Box roi;  // the ROI mapped into the reference frame
    bool hasClamp = false;
    Box clampInput;  // the rectangle handed to the clamp
    Box clamped;     // the rectangle after it
    std::vector<FaceSample> faces;
};

// Why a face's counter restarted at `frame` after `previous` (its last frame
// before): "zoom read 1 -> 2", "zoom mapped with 1 -> 2", "scene 5 -> 19", "frame
// 115 -> 117, a number skipped", joined by "; "; "no zoom, scene or frame-number
// change seen" when none.
std::string ResetCause(const FaceFrame& previous, const FaceFrame& frame);

class FaceSequences {
public:
    // Adds to the frame `label` of `sequence`, creating it as the last frame when new.
    FaceFrame& Frame(const std::string& sequence, const std::string& label);

    // Writes the pictures into `folder` (faces-<sequence>-<N>.svg for the N-th
    // frame, faces-<sequence>-face<id>.svg per face); returns their file names. Throws
    // std::runtime_error when a file cannot be written.
    std::vector<std::string> Draw(const std::string& folder) const;

private:
    std::map<std::string, std::vector<FaceFrame>> m_sequences;
};

}  // namespace pa_sim

#endif
