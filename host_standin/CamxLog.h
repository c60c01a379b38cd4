// The lines written through the stand-in's CamX::Log::LogSystem.
#ifndef HOST_STANDIN_CAMXLOG_H
#define HOST_STANDIN_CAMXLOG_H

#include <cstdint>
#include <string>
#include <vector>

namespace host_standin {

struct CamxLogLine {
    uint32_t group;
    std::string level;
    int value;
    std::string text;  // the format with its arguments
};

namespace CamxLog {
std::vector<CamxLogLine> Lines();
void Clear();
}  // namespace CamxLog

}  // namespace host_standin

#endif
