// The plot of one face id over a sequence: centre x, centre y, width and height
// of the input and the smoothed box against the frame number, the smoothing's
// counter below, the damped frames shaded, and a marker where the counter was
// reset, the zoom or the scene changed, or a frame number was skipped.
#ifndef TOOLS_PA_SIM_FACEPLOT_H
#define TOOLS_PA_SIM_FACEPLOT_H

#include <string>
#include <vector>

#include "tools/pa_sim/FaceSequences.h"
#include "tools/pa_sim/SvgCanvas.h"

namespace pa_sim {

// One point of the plot: a face's sample and the frame it belongs to.
struct FacePoint {
    const FaceFrame* frame;
    const FaceSample* sample;
};

// Draws the plot of face `id` of sequence `title` from its points in frame order.
SvgCanvas DrawFacePlot(const std::string& title, int32_t id, const std::vector<FacePoint>& points);

}  // namespace pa_sim

#endif
