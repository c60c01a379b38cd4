/*
 * Words the report's remarks on one metadata flag: GateLines when it was read as 0, AbsentTagNote
 * when it was not found. Both match the tag by its full "section/name" text.
 */
#include "tools/pa_sim/GateLines.h"

namespace pa_sim {

namespace {

// The vendor-camera flag: absent or 0, the library leaves out its vendor-camera corrections.
constexpr char kVendorFlag[] = "com.quorvia.capture.metadata/zrCamera2Flag";
constexpr char kVendorSteps[] = "its vendor-camera corrections";

}  // namespace

std::vector<std::string> GateLines(const std::vector<ReadValue>& reads)
{
    std::vector<std::string> lines;
    for (const ReadValue& read : reads) {
        // Each read of the flag as 0 adds its own line; repeats are not merged.
        if (read.tag == kVendorFlag && !read.value.is_null() && read.value == 0) {
            lines.push_back(std::string("vendor flag ") + kVendorFlag + " is 0: the library skips " + kVendorSteps);
        }
    }
    return lines;
}

std::string AbsentTagNote(const std::string& tag)
{
    return std::string("the library skips what needs it or takes its default") +
           (tag == kVendorFlag ? std::string(" (vendor flag off: it skips ") + kVendorSteps + ")" : "");
}

}  // namespace pa_sim
