// The picture of one face frame: the reference frame with pixel axes, the
// stabilisation boundary, the clamp window, the mapped ROI and the frame's face
// boxes (each with what the smoothing did, a reset with its cause), equal
// rectangles named together; below it, per face id, the top-left corners of its
// boxes over the frames so far that share the reference frame, boundary and
// zoom, magnified and labelled with their frame numbers, so a damping of a few
// pixels shows.
#ifndef TOOLS_PA_SIM_FACEFRAMEPICTURE_H
#define TOOLS_PA_SIM_FACEFRAMEPICTURE_H

#include <string>
#include <vector>

#include "tools/pa_sim/FaceSequences.h"
#include "tools/pa_sim/SvgCanvas.h"

namespace pa_sim {

// Draws frame `index` of the sequence `title`, with the corners of frames
// [first, index].
SvgCanvas DrawFaceFrame(const std::string& title, const std::vector<FaceFrame>& frames, size_t first, size_t index);

}  // namespace pa_sim

#endif
