// The stand-in's definition of CamX's log: lines are formatted and kept.
#include "host_standin/CamxLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform_adapter/utils/host/CamxLog.h"

namespace host_standin {

namespace {
std::mutex g_mutex;
// Never destroyed: the library may still log through CamX while the process exits.
std::vector<CamxLogLine>& g_lines = *new std::vector<CamxLogLine>();
}  // namespace

std::vector<CamxLogLine> CamxLog::Lines()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lines;
}

void CamxLog::Clear()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.clear();
}

}  // namespace host_standin

void CamX::Log::LogSystem(uint32_t group, const char* pLevel, int value, const char* pFormat, ...)
{
    char text[1024] = "";
    if (pFormat != nullptr) {
        va_list args;
        va_start(args, pFormat);
        std::vsnprintf(text, sizeof(text), pFormat, args);
        va_end(args);
    }
    std::lock_guard<std::mutex> lock(host_standin::g_mutex);
    host_standin::g_lines.push_back(host_standin::CamxLogLine{group, pLevel != nullptr ? pLevel : "", value, text});
}

const char* CamX::Log::GetFileName(const char* pFilePath)
{
    if (pFilePath == nullptr) {
        return "";
    }
    const char* slash = std::strrchr(pFilePath, '/');
    return slash != nullptr ? slash + 1 : pFilePath;
}

const char* CamX::Log::GroupToString(uint32_t group)
{
    return group == 0x100 ? "JPEG" : "Unknown";
}
