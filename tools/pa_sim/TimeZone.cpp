#include "tools/pa_sim/TimeZone.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace pa_sim {

namespace {

constexpr char kZoneDatabase[] = "/usr/share/zoneinfo";
// Every compiled zone file starts with these bytes.
constexpr char kZoneFileMagic[] = "TZif";
// UTC as a rule the C library reads without the database.
constexpr char kUtcRule[] = "UTC0";

std::string ZoneDatabase()
{
    const char* folder = std::getenv("TZDIR");
    return folder != nullptr && folder[0] != '\0' ? folder : kZoneDatabase;
}

}  // namespace

std::string TimeZoneFault(const std::string& zone)
{
    if (zone == kDefaultTimeZone) {
        return "";
    }
    // A name of the database: relative, without "." or ".." steps out of it.
    const bool relative = !zone.empty() && zone[0] != '/' && zone.find('\0') == std::string::npos;
    bool steps = false;
    for (size_t start = 0; relative && start <= zone.size();) {
        const size_t end = std::min(zone.find('/', start), zone.size());
        const std::string part = zone.substr(start, end - start);
        steps = steps || part.empty() || part == "." || part == "..";
        start = end + 1;
    }
    if (relative && !steps) {
        std::ifstream file(ZoneDatabase() + "/" + zone, std::ios::binary);
        char magic[sizeof(kZoneFileMagic) - 1] = {};
        if (file.read(magic, sizeof(magic)) && std::string(magic, sizeof(magic)) == kZoneFileMagic) {
            return "";
        }
    }
    return "expected \"UTC\" or a time zone of " + ZoneDatabase() + " such as \"Europe/Paris\", found \"" + zone + "\"";
}

void UseTimeZone(const std::string& zone)
{
    setenv("TZ", zone == kDefaultTimeZone ? kUtcRule : zone.c_str(), 1);
    tzset();
}

}  // namespace pa_sim
