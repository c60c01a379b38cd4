// The time zone a run converts local times in (the JPEGs' DateTime, the log
// times), named by the scenario so the output does not depend on the machine's
// TZ. A zone is "UTC" or a name of the system's time-zone database
// ("Asia/Tokyo"), found under TZDIR or /usr/share/zoneinfo.
#ifndef TOOLS_PA_SIM_TIMEZONE_H
#define TOOLS_PA_SIM_TIMEZONE_H

#include <string>

namespace pa_sim {

constexpr const char* kDefaultTimeZone = "UTC";

// Why `zone` names no zone the run can use, or empty when it names one.
std::string TimeZoneFault(const std::string& zone);

// Makes `zone` (checked by TimeZoneFault) the process's zone for every
// local-time conversion from now on.
void UseTimeZone(const std::string& zone);

}  // namespace pa_sim

#endif
