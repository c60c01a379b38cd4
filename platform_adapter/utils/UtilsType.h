// Utility type codes and the scene-specific algorithm questions.
#ifndef PLATFORM_ADAPTER_UTILS_UTILSTYPE_H
#define PLATFORM_ADAPTER_UTILS_UTILSTYPE_H

namespace QxNimb::Platform::Utils {

// Code 5 is unassigned; it and every code below 1 or above 6 are invalid.
enum UtilsType : int {
    UTILS_TYPE_JPEG = 1,
    UTILS_TYPE_FD = 2,
    UTILS_TYPE_EIS = 3,
    UTILS_TYPE_IMAGE_BUFFER = 4,
    UTILS_TYPE_HWL_IFE = 6,
};

enum QxSceneSpecificAlgo : int {
    SceneAlgoEIS = 0,
    SceneAlgoSEFace = 1,
};

static_assert(sizeof(QxSceneSpecificAlgo) == sizeof(int), "QxSceneSpecificAlgo is int-sized");

}  // namespace QxNimb::Platform::Utils

#endif
