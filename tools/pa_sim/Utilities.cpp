/*
 * Maps the names used for utilities and commands to type numbers and parser functions through two
 * constant tables. The Find functions scan a table from the top and return the first matching row
 * or null, while UtilityNames and CommandKinds list the same rows. A command row's type leads to
 * its utility through FindUtility(int), so each type used in kCommands needs a row in kUtilities.
 */
#include "tools/pa_sim/Utilities.h"

#include "platform_adapter/utils/UtilsType.h"
#include "tools/pa_sim/EisCommand.h"
#include "tools/pa_sim/FaceCommand.h"
#include "tools/pa_sim/IfeCommand.h"
#include "tools/pa_sim/ImageBufferCommand.h"
#include "tools/pa_sim/JpegCaptureCommand.h"

namespace pa_sim {

namespace {

using namespace QxNimb::Platform::Utils;

// Both name and type serve as lookup keys, so a second row repeating either would never be found
// by it.
constexpr UtilityRow kUtilities[] = {
    // clang-format off
    {"jpeg", UTILS_TYPE_JPEG, &ParseJpegSettings},
    {"face", UTILS_TYPE_FD, &ParseFaceSettings},
    {"eis", UTILS_TYPE_EIS, &ParseEisSettings},
    {"image_buffer", UTILS_TYPE_IMAGE_BUFFER, nullptr},
    // clang-format on
    {"ife", UTILS_TYPE_HWL_IFE, nullptr},
};

// Several kinds may share a type, as the five "ife_" rows do, so a type alone does not identify a
// command.
constexpr CommandRow kCommands[] = {
    {"jpeg_capture", UTILS_TYPE_JPEG, &ParseJpegCaptureCommand},
    {"face_frame", UTILS_TYPE_FD, &ParseFaceFrameCommand},
    {"eis_frame", UTILS_TYPE_EIS, &ParseEisFrameCommand},
    {"eis_clear", UTILS_TYPE_EIS, &ParseEisClearCommand},
    {"eis_offset", UTILS_TYPE_EIS, &ParseEisOffsetCommand},
    {"image_buffer_size", UTILS_TYPE_IMAGE_BUFFER, &ParseImageBufferCommand},
    {"ife_filter_pattern", UTILS_TYPE_HWL_IFE, &ParseIfeFilterPatternCommand},
    {"ife_sfe_override", UTILS_TYPE_HWL_IFE, &ParseIfeSfeOverrideCommand},
    {"ife_awb_gains", UTILS_TYPE_HWL_IFE, &ParseIfeAwbGainsCommand},
    {"ife_crop", UTILS_TYPE_HWL_IFE, &ParseIfeCropCommand},
    {"ife_dual_ife", UTILS_TYPE_HWL_IFE, &ParseIfeDualIfeCommand},
};

}  // namespace

// The row belongs to a constant table: the pointer stays valid for the whole run and the caller
// must not free it.
const UtilityRow* FindUtility(const std::string& name)
{
    for (const UtilityRow& row : kUtilities) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

const UtilityRow* FindUtility(int type)
{
    for (const UtilityRow& row : kUtilities) {
        if (type == row.type) {
            return &row;
        }
    }
    return nullptr;
}

const CommandRow* FindCommand(const std::string& kind)
{
    // The comparison is exact, including case, and an unknown kind ends in null.
    for (const CommandRow& row : kCommands) {
        if (kind == row.kind) {
            return &row;
        }
    }
    return nullptr;
}

std::vector<std::string> UtilityNames()
{
    std::vector<std::string> names;
    for (const UtilityRow& row : kUtilities) {
        names.emplace_back(row.name);
    }
    return names;
}

std::vector<std::string> CommandKinds()
{
    std::vector<std::string> kinds;
    for (const CommandRow& row : kCommands) {
        kinds.emplace_back(row.kind);
    }
    return kinds;
}

}  // namespace pa_sim
