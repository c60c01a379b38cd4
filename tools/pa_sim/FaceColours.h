// The colours and dash patterns of the face pictures, one per thing drawn, so
// the frame pictures and the plots read alike.
#ifndef TOOLS_PA_SIM_FACECOLOURS_H
#define TOOLS_PA_SIM_FACECOLOURS_H

namespace pa_sim {

constexpr const char* kInputColour = "#d03030";  // face boxes as the host handed them
constexpr const char* kInputDashes = "6 3";
constexpr const char* kSmoothedColour = "#1a9641";  // face boxes as the library handed them back
constexpr const char* kDampedShade = "#dff2e1";     // frames the smoothing damped
constexpr const char* kResetColour = "#e66101";     // the smoothing counter restarted
constexpr const char* kCounterColour = "#404040";
constexpr const char* kZoomColour = "#2c6fbb";   // zoom changes; the stabilisation boundary
constexpr const char* kSceneColour = "#8e44ad";  // scene changes; the mapped ROI
constexpr const char* kGapColour = "#808080";
constexpr const char* kClampColour = "#c08000";  // the clamp window
constexpr const char* kMarkerDashes = "5 3";
constexpr const char* kFrameColour = "#909090";  // panel and reference frame outlines
constexpr const char* kGridColour = "#e4e4e4";

}  // namespace pa_sim

#endif
