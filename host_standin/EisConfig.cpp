// The stand-in's definition of the host's EisConfigManager.
#include "host_standin/EisConfig.h"

#include <map>
#include <mutex>
#include <tuple>

#include "platform_adapter/utils/host/EisConfigManager.h"

namespace host_standin::EisConfig {

namespace {

using S3dKey = std::tuple<std::string, std::string>;
using OisKey = std::tuple<std::string, std::string, int>;

// One mutex guards both offset maps and the lookup log, so a lookup is logged and answered as one
// step.
struct State {
    std::mutex mutex;
    std::map<S3dKey, int> s3dOffsets;
    std::map<OisKey, int> oisOffsets;
    std::vector<Lookup> lookups;
};

// Built on first use, so offsets can be set even while other static objects are still being
// initialised.
State& TheState()
{
    static State state;
    return state;
}

// Records the lookup and writes the offset found under `key`, if any.
template <typename Key>
bool Find(const std::map<Key, int>& offsets, const Key& key, Lookup lookup, int& offset)
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Logged before the search, so lookups that find nothing are recorded too.
    state.lookups.push_back(std::move(lookup));
    auto found = offsets.find(key);
    if (found == offsets.end()) {
        return false;
    }
    offset = found->second;
    return true;
}

}  // namespace

void SetS3dOffset(const std::string& sensorName, const std::string& accInfo, int offset)
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Setting the same pair again replaces its offset.
    state.s3dOffsets[S3dKey(sensorName, accInfo)] = offset;
}

void SetOisOffset(const std::string& sensorName, const std::string& accInfo, int oisVendorId, int offset)
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The vendor id is part of the key: an offset of 7 set for vendor 3 is not found for vendor 4,
    // and GetOISOffset then returns false.
    state.oisOffsets[OisKey(sensorName, accInfo, oisVendorId)] = offset;
}

std::vector<Lookup> Lookups()
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The copy is made before the lock is released, so later lookups do not change what the caller
    // holds.
    return state.lookups;
}

void Reset()
{
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.s3dOffsets.clear();
    state.oisOffsets.clear();
    state.lookups.clear();
}

}  // namespace host_standin::EisConfig

EisConfigManager* EisConfigManager::GetInstance()
{
    static EisConfigManager manager;
    return &manager;
}

bool EisConfigManager::GetS3dOffset(std::string sensorName, std::string accInfo, int& offset)
{
    using namespace host_standin::EisConfig;
    // Only a reference to the map is taken here; its entries are read inside Find, under the lock.
    return Find(TheState().s3dOffsets, S3dKey(sensorName, accInfo), Lookup{LookupKind::S3d, sensorName, accInfo, 0},
                offset);
}

bool EisConfigManager::GetOISOffset(std::string& sensorName, std::string& accInfo, int oisVendorId, int& offset)
{
    using namespace host_standin::EisConfig;
    return Find(TheState().oisOffsets, OisKey(sensorName, accInfo, oisVendorId),
                Lookup{LookupKind::Ois, sensorName, accInfo, oisVendorId}, offset);
}
