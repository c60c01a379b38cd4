#include "platform_adapter/utils/eis/EISUtils.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "bounds_checked/bounds_checked.h"
#include "platform_adapter/detail/HostBytes.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/detail/MakeUtility.h"
#include "platform_adapter/utils/eis/detail/EISLog.h"

namespace QxNimb::Platform::Utils {

namespace {

// Limits one shift to the magnitude of its margin, keeping the shift's side
// (a shift that is not positive goes to the negative side, so -0.5 against a
// margin of 0 gives -0.0). Returns true when the shift was limited.
bool LimitShift(float& shift, float margin)
{
    const float limit = std::fabs(margin);
    if (!(std::fabs(shift) > limit)) {
        return false;
    }
    shift = shift > 0.0F ? limit : -limit;
    return true;
}

// The matrix pointer of a SAT warp record, read at its unaligned offset.
float* SatWarpMatrix(const void* satTransformWarp)
{
    return Platform::detail::LoadHostField<float*>(satTransformWarp, offsetof(SatTransformWarpHead, pMatrix));
}

}  // namespace

std::shared_ptr<EISUtils> EISUtils::Create()
{
    return detail::MakeUtility<EISUtils>(UTILS_TYPE_EIS);
}

EISUtils::EISUtils()
    : m_utilsName("EISUtils"),
      m_nodeCallbacks(),
      m_metadataHandle(0),
      m_offsetResult(),
      m_lookahead(0),
      m_numOfLinkedCameras(0),
      m_primarySensorIdx(0),
      m_cameraIndex(0),
      m_cameraInfo(),
      m_paramType(0),
      m_offsetPack()
{}

EISUtils::~EISUtils() = default;

std::string& EISUtils::GetUtilsName()
{
    return m_utilsName;
}

void EISUtils::ExecuteCmd(void* params, int cmd)
{
    switch (cmd) {
    case CMD_UPDATE_MATRIX:
        UpdateMatrix(params);
        break;
    case CMD_CACHE_EIS_MARGIN:
        CacheEISMargin(params);
        break;
    case CMD_CLEAR_CACHE:
        ClearCache();
        break;
    default:
        PA_LOGE(detail::kEISLogTag, "ExecuteCmd", "%s<%d>: UnSupport Command now");
        break;
    }
}

void EISUtils::ExecuteCmd(void* params, void*& out, int cmd)
{
    if (cmd == CMD_GET_OFFSET) {
        GetOffset(params, out);
        return;
    }
    PA_LOGE(detail::kEISLogTag, "ExecuteCmd", "%s<%d>: UnSupport Command now");
}

void EISUtils::InitializeCmd(void* params)
{
    if (params == nullptr) {
        return;
    }
    const auto* pInit = static_cast<const EISInitParams*>(params);
    m_nodeCallbacks = pInit->nodeCallbacks;
    m_metadataHandle = pInit->metadataHandle;
    m_lookahead = pInit->m_lookahead;
    m_numOfLinkedCameras = pInit->m_numOfLinkedCameras;
    m_primarySensorIdx = pInit->m_primarySensorIdx;
    (void)memcpy_s(m_cameraInfo, sizeof(m_cameraInfo), pInit->cameraInfo, sizeof(m_cameraInfo));
    PA_LOGD(detail::kEISLogTag, "InitializeCmd",
            "%s<%d>: check initialize param, m_lookahead: %u, m_numOfLinkedCameras: %u, m_primarySensorIdx: %u",
            m_lookahead, m_numOfLinkedCameras, m_primarySensorIdx);
}

void EISUtils::CacheEISMargin(void* params)
{
    if (params == nullptr) {
        PA_LOGE(detail::kEISLogTag, "CacheEISMargin", "%s<%d>: nullptr handle for pEisMarginInfo");
        return;
    }
    try {
        m_marginCache.push_back(*static_cast<const EisMarginInfo*>(params));
    } catch (const std::bad_alloc&) {
        // A lost margin would pair every later frame with the margin of the frame
        // after its own. Emptying the cache pairs them again: frames are
        // unlimited until m_lookahead margins are cached, then each is limited
        // by its own margin.
        m_marginCache.clear();
        LogOutOfMemory("CacheEISMargin", "caching a margin, margin cache cleared");
    }
}

void EISUtils::ClearCache()
{
    m_marginCache.clear();
}

void EISUtils::UpdateMatrix(void* params)
{
    if (params == nullptr) {
        PA_LOGE(detail::kEISLogTag, "UpdateMatrix", "%s<%d>: nullptr handle for satTransformWarp");
        return;
    }
    if (m_marginCache.size() <= m_lookahead) {
        return;
    }
    const EisMarginInfo margin = m_marginCache.front();
    // The margin belongs to this frame whether or not its matrix can be limited.
    m_marginCache.pop_front();
    float* pMatrix = SatWarpMatrix(params);
    if (pMatrix == nullptr) {
        PA_LOGE(detail::kEISLogTag, "UpdateMatrix", "%s<%d>: nullptr matrix in satTransformWarp");
        return;
    }
    float& shiftX = pMatrix[kSatShiftXElement];
    float& shiftY = pMatrix[kSatShiftYElement];
    const double shiftXBefore = shiftX;
    if (LimitShift(shiftX, margin.marginX)) {
        PA_LOGD(detail::kEISLogTag, "UpdateMatrix", "%s<%d>: SAT shif x(%lf) is larger than eis margin left x(%lf)",
                shiftXBefore, static_cast<double>(margin.marginX));
    }
    const double shiftYBefore = shiftY;
    if (LimitShift(shiftY, margin.marginY)) {
        PA_LOGD(detail::kEISLogTag, "UpdateMatrix", "%s<%d>: SAT shif y(%lf) is larger than eis margin left y(%lf)",
                shiftYBefore, static_cast<double>(margin.marginY));
    }
}

void EISUtils::LogOutOfMemory(const char* pOperation, const char* pWhat)
{
    PA_LOGE(detail::kEISLogTag, pOperation, "%s<%d>: out of memory %s", pWhat);
}

}  // namespace QxNimb::Platform::Utils
