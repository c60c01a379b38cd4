// Control of the stand-in's EisConfigManager: the offsets it finds, and the
// lookups the library made.
//
// GetS3dOffset finds an offset set for (sensor name, accelerometer text);
// GetOISOffset one set for (sensor name, accelerometer text, OIS vendor id). A
// lookup that finds nothing answers false and leaves the caller's int alone.
#ifndef HOST_STANDIN_EISCONFIG_H
#define HOST_STANDIN_EISCONFIG_H

#include <string>
#include <vector>

namespace host_standin::EisConfig {

void SetS3dOffset(const std::string& sensorName, const std::string& accInfo, int offset);
void SetOisOffset(const std::string& sensorName, const std::string& accInfo, int oisVendorId, int offset);

enum class LookupKind { S3d, Ois };

struct Lookup {
    LookupKind kind;
    std::string sensorName;
    std::string accInfo;
    int oisVendorId;  // 0 for an S3D lookup
};

// Every lookup since the last Reset, in call order.
std::vector<Lookup> Lookups();
// Forgets the offsets and the lookups.
void Reset();

}  // namespace host_standin::EisConfig

#endif
