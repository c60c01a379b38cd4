// The picture of a range of face frames that share a reference frame, boundary
// and zoom: the frame with the stabilisation boundary, the clamp window, the
// mapped ROI and every face box; below it, per face id, the top-left corners of
// its boxes magnified and labelled with their frame numbers, so a damping of a
// few pixels shows.
#ifndef TOOLS_PA_SIM_FACEFRAMEPICTURE_H
#define TOOLS_PA_SIM_FACEFRAMEPICTURE_H

#include <string>
#include <vector>

#include "tools/pa_sim/FaceSequences.h"
#include "tools/pa_sim/SvgCanvas.h"

namespace pa_sim {

// Draws frames [first, last] of the sequence `title`.
SvgCanvas DrawFaceFrames(const std::string& title, const std::vector<FaceFrame>& frames, size_t first, size_t last);

}  // namespace pa_sim

#endif
