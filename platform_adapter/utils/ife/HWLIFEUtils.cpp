/*
 * Serves two kinds of host call on camera front-end data. Commands come through ExecuteCmd, which
 * finds the member for a number in a table; that member casts the untyped record, checks its
 * pointers and writes its answers back through them. The static queries are called directly:
 * IspIQstatus decides whether ISP data is to be fetched, and GetIspIQData copies it out. Methods
 * keep no working state in the object; what lasts between calls is the mode stored in the host's
 * sensor record and the stage tag id fixed by the first OverrideSFEData. Commands report no
 * failure to their caller, so a record with a missing pointer is simply left as it was.
 */
#include "platform_adapter/utils/ife/HWLIFEUtils.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "platform_adapter/detail/HostBytes.h"
#include "platform_adapter/detail/HostExceptions.h"
#include "platform_adapter/detail/HostValueBounds.h"
#include "platform_adapter/detail/Log.h"
#include "platform_adapter/utils/detail/MakeUtility.h"
#include "platform_adapter/utils/host/NIMBCapability.h"
#include "platform_adapter/utils/ife/detail/CamxIspFields.h"
#include "tag_relation/TagMapRelation.h"

namespace QxNimb::Platform::Utils {

namespace {

using detail::IspWindow;
using Platform::detail::LoadHostField;
using Platform::detail::StoreHostField;
namespace IspRequestField = detail::IspRequestField;

constexpr char kTag[] = "ISPHVX";

using CommandMember = void (HWLIFEUtils::*)(void*);

// Pairs a command number with the member that serves it. Each member takes void* and casts it to
// its own record type, so a wrong pairing still compiles and reads the record under the wrong
// layout.
struct CommandRow {
    int cmd;
    CommandMember run;
};

// A command number without a row here is ignored by ExecuteCmd, so a new command needs both its
// member and a row.
constexpr CommandRow kCommandTable[] = {
    {HWLIFEUtils::CMD_UPDATE_FILTER_PATTERN, &HWLIFEUtils::UpdatefilterPattern},
    {HWLIFEUtils::CMD_UPDATE_SENSOR_MODES, &HWLIFEUtils::UpdateSensorModes},
    {HWLIFEUtils::CMD_UPDATE_READ_CAMNOC_BW_BYTES, &HWLIFEUtils::UpdatereadcamnocBWbytes},
    {HWLIFEUtils::CMD_OVERRIDE_SFE_DATA, &HWLIFEUtils::OverrideSFEData},
    {HWLIFEUtils::CMD_UPDATE_AWB_GAINS, &HWLIFEUtils::UpdateAWBGains},
    {HWLIFEUtils::CMD_UPDATE_CROP, &HWLIFEUtils::UpdatepCrop},
};

struct FilterPatternRow {
    uint32_t inputPattern;
    uint32_t filterPattern;
};

// Pattern codes the host hands in, and the filter pattern each selects.
constexpr FilterPatternRow kFilterPatternTable[] = {
    {0, 8},
    {1, 7},
    {2, 6},
    {3, 5},
};

// Sensor-mode status when no usable mode was selected.
constexpr uint32_t kSensorModeRejected = 3;

// The factor both CAMNOC calculations take between the common arguments and
// their own ones (the record's reserved slot holds none), and the scale of the
// second byte figures.
constexpr float kCamnocFixedFactor = 1.0f;
// The factor is applied to the double before it is cut to whole bytes, so the scaled figure is not
// 1.25 times the plain one: 1000.5 gives 1000 and, from 1250.625, 1250.
constexpr double kCamnocBytesScale = 1.25;

// SFE stages. A stage record whose cap has kCapFixedStage is stage 1 (or 6 for
// frame type 6); one with kCapFrameTypeStage takes its stage from the frame type.
constexpr int kNoStage = -1;
// Means that a stage record was read but names no stage, while kNoStage means that no usable
// record was read. SelectMux treats both alike and changes nothing; the difference shows only in
// the log, which is written just when a record was read.
constexpr int kUnknownStage = 0;
constexpr int kSingleSnapshotStage = 1;
constexpr uint64_t kCapFixedStage = 0x100;
constexpr uint64_t kCapFrameTypeStage = 0x40;
constexpr uint32_t kFixedStageSpecialFrameType = 6;
constexpr int kFixedStageSpecialStage = 6;

struct FrameTypeStageRow {
    uint32_t frameType;
    int stage;
};

// Types 2 and 3 change places and 4 to 8 keep their number. Types 0, 1 and those above 8 have no
// row and end as kUnknownStage.
constexpr FrameTypeStageRow kFrameTypeStageTable[] = {
    // clang-format off
    {2, 3},
    {3, 2},
    {4, 4},
    {5, 5},
    {6, 6},
    {7, 7},
    {8, 8},
    // clang-format on
};

// Stages that select the MUX by the number of exposures.
constexpr int kMultiExposureStages[] = {2, 3, 5, 7};
// Both the command record's muxCountValue and the exposure count in the ISP data must reach this
// for the multi-exposure MUX.
constexpr uint32_t kMinMultiExposures = 2;
constexpr uint32_t kMuxMultiExposure = 3;
constexpr uint32_t kMuxSingle = 1;
// Values of the tag after "cameraSessionSceneMode" that make stage 1 also switch the preview MUX.
constexpr uint32_t kPreviewFollowsSnapshotValues[] = {31, 28};
// The stage record's name in messages.
constexpr char kStageRecordName[] = "SFE stage record";
// The inner id of "cameraSessionSceneMode", the first of its range; the tag read
// is the one after it, named in messages as such.
constexpr uint32_t kSceneModeInnerId = 0xC0000000;
constexpr uint32_t kSceneModeNextInnerId = kSceneModeInnerId + 1;
constexpr char kSceneModeNextTagName[] = "cameraSessionSceneMode + 1";

// ANDROID_SENSOR_TEST_PATTERN_MODE as a request tag, and its black mode.
constexpr uint32_t kSensorTestPatternModeTag = 0x000E0018;
// The flag does not overlap the tag's own bits: 0x000E0018 becomes 0x080E0018.
constexpr uint32_t kTestPatternTag = kSensorTestPatternModeTag | kRequestMetadataFlag;
constexpr uint32_t kTestPatternModeBlack = 5;
constexpr char kTestPatternTagName[] = "android.sensor.testPatternMode";

constexpr int kDualIfeSceneMode = 60;
constexpr int kIspIQSceneModes[] = {0, 1, 72};
constexpr uint32_t kIspIQPath = 0;
constexpr uint32_t kModuleTypeCrop = 36;
constexpr uint32_t kModuleTypeMnds = 33;
// With this value the ISP data is fetched even when the windows agree.
constexpr int32_t kCropCheckForcesFetch = 1;

// T is deduced from the array and from the value, so a value of another integer type fails to
// compile instead of being converted silently.
template <typename T, size_t N>
constexpr bool Contains(const T (&values)[N], T value)
{
    for (const T& candidate : values) {
        if (candidate == value) {
            return true;
        }
    }
    return false;
}

// Tests the pointers, not what they point at. The arguments are read out of the record before the
// call, so callers must test the record itself first, which the order of their || chains ensures.
template <typename... Pointers>
bool AllPresent(const Pointers*... pointers)
{
    return ((pointers != nullptr) && ...);
}

// Truncates toward zero; NaN and values below 0 give 0, values beyond the
// range the largest value.
uint64_t SaturatingBytes(double value)
{
    // Exactly 2 to the power 64, one more than the largest uint64_t. That largest value has no
    // exact double, so the limit is stated as this power and compared with >=. Converting a double
    // at or beyond it would be undefined behaviour.
    constexpr double kTwoToThe64 = 18446744073709551616.0;
    // Written as a negated comparison because a NaN compares false with everything: value <= 0.0
    // would let it through to the cast.
    if (!(value > 0.0)) {
        return 0;
    }
    if (value >= kTwoToThe64) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(value);
}

// One tag through a host reader with the (ids, slots, words) lists of one
// entry; the data pointer (null when the tag is absent) and the reported size.
template <typename Read>
HostTagValue ReadOneTag(uint32_t tagId, Read read)
{
    // The three lists live only for this call. The returned address points at the host's value,
    // not at a copy, so it is good only as long as the host keeps that value.
    uint32_t tagIds[] = {tagId};
    // Slot and size must start cleared: the host leaves the slot null for an absent tag and the
    // word at 0 for an unknown size. The readers passed in drop the host's return code, so a null
    // slot is the sign that nothing was read.
    void* slots[] = {nullptr};
    uint64_t sizes[] = {0};
    read(tagIds, slots, sizes);
    return HostTagValue{slots[0], sizes[0]};
}

// The fixed-stage bit is tested first and wins when both are set. With frame type 3, cap 0x140
// gives stage 1, while cap 0x40 gives stage 2 from the table. Frame type 6 gives stage 6 by either
// bit, and a cap with neither bit gives kUnknownStage.
int StageOf(uint64_t cap, uint32_t frameType)
{
    if ((cap & kCapFixedStage) != 0) {
        return frameType == kFixedStageSpecialFrameType ? kFixedStageSpecialStage : kSingleSnapshotStage;
    }
    if ((cap & kCapFrameTypeStage) != 0) {
        for (const FrameTypeStageRow& row : kFrameTypeStageTable) {
            if (row.frameType == frameType) {
                return row.stage;
            }
        }
    }
    return kUnknownStage;
}

// Changes the MUX selections inside the host's ISP data. Stages 2, 3, 5 and 7 set both and stage 1
// sets the snapshot one, sometimes the preview one too. For the remaining results (-1, 0, 4, 6 and
// 8) the host's selections stay as they were.
void SelectMux(void* pIspData, int stage, uint32_t muxCountValue, const void* pSceneModeNextValue)
{
    if (Contains(kMultiExposureStages, stage)) {
        // With muxCountValue 2 and a count of 2 here, both selections become 3; if either number
        // is 1, both become 1.
        const uint32_t exposureCount2 = LoadHostField<uint32_t>(pIspData, IspRequestField::kExposureCount2);
        const uint32_t mux = muxCountValue >= kMinMultiExposures && exposureCount2 >= kMinMultiExposures
                                 ? kMuxMultiExposure
                                 : kMuxSingle;
        StoreHostField(pIspData, IspRequestField::kPreviewMUXSelect, mux);
        StoreHostField(pIspData, IspRequestField::kSnapshotMUXSelect, mux);
    } else if (stage == kSingleSnapshotStage) {
        StoreHostField(pIspData, IspRequestField::kSnapshotMUXSelect, kMuxSingle);
        // Without a scene value, or with one other than 31 or 28, the preview selection keeps what
        // the host put there.
        if (pSceneModeNextValue != nullptr &&
            Contains(kPreviewFollowsSnapshotValues, LoadHostField<uint32_t>(pSceneModeNextValue, 0))) {
            StoreHostField(pIspData, IspRequestField::kPreviewMUXSelect, kMuxSingle);
        }
    }
}

// The module type is only declared to this library, so the number is read at a fixed byte offset.
// Callers must have ruled out a null module.
uint32_t ModuleType(const CamX::ISPIQModule* pModule)
{
    return LoadHostField<uint32_t>(pModule, detail::IspIQModuleField::kType);
}

// The host's scene mode for the static queries, which the host calls itself, not
// through the registry: an exception from NIMBCapability stops here with one
// ERROR line naming the query, which then answers false.
std::optional<int> HostSceneMode(const char* pQuery)
{
    // Filled only once GetSceneMode has returned, so empty means that no mode was obtained. A
    // plain int could not show this, since 0 is itself one of the accepted modes in
    // kIspIQSceneModes.
    std::optional<int> sceneMode;
    (void)Platform::detail::RunContained(
        [&sceneMode] { sceneMode = NIMBCapability::GetInstance()->GetSceneMode(); },
        [pQuery](const char* pWhat) { PA_LOGE(kTag, pQuery, "%s<%d>: %s thrown by a host callable", pWhat); });
    return sceneMode;
}

}  // namespace

std::shared_ptr<HWLIFEUtils> HWLIFEUtils::Create()
{
    return detail::MakeUtility<HWLIFEUtils>(UTILS_TYPE_HWL_IFE);
}

HWLIFEUtils::HWLIFEUtils() : m_utilsName("HWLIFEUtils") {}

HWLIFEUtils::~HWLIFEUtils() = default;

// Hands out the member itself, not a copy: the reference ends with the object, and writing through
// it changes the name.
std::string& HWLIFEUtils::GetUtilsName()
{
    return m_utilsName;
}

// The caller must pass the record type that belongs to cmd, because nothing in the untyped pointer
// lets this be checked. A null record is logged; an unknown command returns silently.
void HWLIFEUtils::ExecuteCmd(void* params, int cmd)
{
    if (params == nullptr) {
        PA_LOGE(kTag, "ExecuteCmd", "%s<%d>: params = %p", params);
        return;
    }
    for (const CommandRow& row : kCommandTable) {
        if (row.cmd == cmd) {
            (this->*row.run)(params);
            return;
        }
    }
}

void HWLIFEUtils::UpdatefilterPattern(void* params)
{
    const auto* record = static_cast<const FilterPatternParams*>(params);
    if (record == nullptr || !AllPresent(record->pInputPattern, record->pFilterPattern)) {
        return;
    }
    // Input code 2 stores 6, for example. A code above 3 matches no row and leaves the host's
    // filter pattern untouched.
    for (const FilterPatternRow& row : kFilterPatternTable) {
        if (row.inputPattern == *record->pInputPattern) {
            *record->pFilterPattern = row.filterPattern;
            break;
        }
    }
    // Reached with or without a match, so the logged value may be the one the host passed in.
    PA_LOGE(kTag, "UpdatefilterPattern", "%s<%d>: filterPattern = %d", static_cast<int>(*record->pFilterPattern));
}

void HWLIFEUtils::UpdateSensorModes(void* params)
{
    // Not const, unlike the other commands' records, because the selected mode is kept in the
    // record itself. A record that already holds a mode is left alone, its status included, so the
    // host is not queried again.
    auto* record = static_cast<SensorModeParams*>(params);
    if (record == nullptr || record->pSensorMode != nullptr) {
        return;
    }
    if (!record->getSensorModes || !AllPresent(record->pResult, record->ppSensorModeList, record->pSensorModeIndex,
                                               record->pModeCheck1, record->pModeCheck2)) {
        return;
    }
    const int result = record->getSensorModes(record->ppSensorModeList, record->pSensorModeIndex);
    *record->pResult = static_cast<uint32_t>(result);
    // The query is handed both the list and the index, so they are read only after it reports
    // success. The record carries no list length: the index must lie within the host's list.
    if (result == 0) {
        record->pSensorMode = record->ppSensorModeList[*record->pSensorModeIndex];
    }
    // A failed query leaves pSensorMode null, so the host's own error code is replaced here as
    // well. The final status is therefore 0 for a usable mode and 3 for everything else.
    if (record->pSensorMode == nullptr || *record->pModeCheck1 == 0 || *record->pModeCheck2 == 0) {
        *record->pResult = kSensorModeRejected;
    }
}

void HWLIFEUtils::UpdatereadcamnocBWbytes(void* params)
{
    const auto* record = static_cast<const CamnocBWParams*>(params);
    // Every pointer that is used is tested before the first calculation, so a missing one cannot
    // leave the results half written. pReserved is left out because it is never read.
    if (record == nullptr || !record->calcCamnocBW ||
        !AllPresent(record->pCalcArg1, record->pCalcArg2, record->pCalcArg3, record->pCalcArg4, record->pFirstArg6,
                    record->pFirstArg7, record->pSecondArg6, record->pSecondArg7, record->pFirstBW, record->pSecondBW,
                    record->pFirstBWBytes, record->pSecondBWBytes, record->pFirstBWBytesScaled,
                    record->pSecondBWBytesScaled)) {
        return;
    }
    *record->pFirstBW =
        record->calcCamnocBW(*record->pCalcArg1, *record->pCalcArg2, *record->pCalcArg3, *record->pCalcArg4,
                             kCamnocFixedFactor, *record->pFirstArg6, *record->pFirstArg7);
    // Differs from the first calculation only in the sixth and seventh arguments.
    const double second =
        record->calcCamnocBW(*record->pCalcArg1, *record->pCalcArg2, *record->pCalcArg3, *record->pCalcArg4,
                             kCamnocFixedFactor, *record->pSecondArg6, *record->pSecondArg7);
    *record->pSecondBW = second;
    // Read back after the second result has been stored: if the host aims both result pointers at
    // one double, both sets of byte figures come from the second calculation.
    const double first = *record->pFirstBW;
    *record->pFirstBWBytes = SaturatingBytes(first);
    *record->pSecondBWBytes = SaturatingBytes(second);
    *record->pFirstBWBytesScaled = SaturatingBytes(first * kCamnocBytesScale);
    *record->pSecondBWBytesScaled = SaturatingBytes(second * kCamnocBytesScale);
}

// Works in three steps: derive the stage from the stage record, read the scene value, then let
// SelectMux change the ISP data. Either read may come up empty without stopping the command; it
// then only narrows what SelectMux changes.
void HWLIFEUtils::OverrideSFEData(void* params)
{
    const auto* record = static_cast<const SFEOverrideParams*>(params);
    if (record == nullptr || record->pIspData == nullptr || !record->getDataList || !record->getPipelineDataList) {
        return;
    }
    // The stage tag is fixed by the first call in the process.
    static const uint32_t stageTagId = record->stageTagId | kRequestMetadataFlag;

    const HostTagValue stageRecord = ReadOneTag(stageTagId, [record](uint32_t* pTagIds, void** ppData,
                                                                     uint64_t* pCounts) {
        // The record stores readArg7Value ahead of readArg6Value, while the call takes them in the
        // opposite order. Go by the names here, not by the field positions.
        record->getPipelineDataList(pTagIds, ppData, pCounts, 1, 0, record->readArg6Value, record->readArg7Value, 0);
    });
    // A record reported shorter than kRecordBytes counts as absent, which leaves the stage at
    // kNoStage and keeps the two field reads below within the value. A reported size of 0 means
    // unknown and is accepted.
    const void* pStage = Platform::detail::BoundedHostValue(stageRecord, detail::SfeStageField::kRecordBytes, kTag,
                                                            "OverrideSFEData", kStageRecordName);
    int stage = kNoStage;
    if (pStage != nullptr) {
        const uint64_t cap = LoadHostField<uint64_t>(pStage, detail::SfeStageField::kCap);
        const uint32_t frameType = LoadHostField<uint32_t>(pStage, detail::SfeStageField::kFrameType);
        stage = StageOf(cap, frameType);
        // The capability bits that decide the stage lie in the low 32 bits logged here.
        PA_LOGD(kTag, "OverrideSFEData", "%s<%d>: get stage %d frameType %d cap %08x", stage,
                static_cast<int>(frameType), static_cast<unsigned int>(cap));
    }

    const void* pSceneModeNextValue = nullptr;
    // If there is no relation object, the outer tag id cannot be found and the scene value stays
    // null, so stage 1 then sets the snapshot selection alone.
    if (std::shared_ptr<ZrCamera::TagMapRelation> relation = ZrCamera::TagMapRelation::Instance()) {
        const uint32_t sceneModeNextTagId =
            relation->ConvertInnerEnum2OutEnum(kSceneModeNextInnerId) | kRequestMetadataFlag;
        // Gives up this reference before calling into the host, so the function does not keep the
        // relation object alive while host code runs.
        relation.reset();
        // Read whatever the stage is, although SelectMux looks at the value only for stage 1.
        const HostTagValue sceneModeNextValue =
            ReadOneTag(sceneModeNextTagId, [record](uint32_t* pTagIds, void** ppData, uint64_t* pCounts) {
                record->getDataList(pTagIds, ppData, pCounts, 1, 0, 0);
            });
        pSceneModeNextValue = Platform::detail::BoundedHostValue(sceneModeNextValue, sizeof(uint32_t), kTag,
                                                                 "OverrideSFEData", kSceneModeNextTagName);
    }

    SelectMux(record->pIspData, stage, record->muxCountValue, pSceneModeNextValue);

    // Logged after SelectMux, so the two selections shown are the final ones. The request id is 64
    // bits wide in the record, and only its low 32 bits are printed.
    const void* pIspData = record->pIspData;
    PA_LOGI(kTag, "OverrideSFEData",
            "%s<%d>: TaviqHDR reqId = %d, previewMUXSelect %d snapshotMUXSelect %d IROutputMUXSelect %d "
            "numberOfExposures %d",
            static_cast<int>(LoadHostField<uint64_t>(pIspData, IspRequestField::kReqId)),
            static_cast<int>(LoadHostField<uint32_t>(pIspData, IspRequestField::kPreviewMUXSelect)),
            static_cast<int>(LoadHostField<uint32_t>(pIspData, IspRequestField::kSnapshotMUXSelect)),
            static_cast<int>(LoadHostField<uint32_t>(pIspData, IspRequestField::kIROutputMUXSelect)),
            static_cast<int>(LoadHostField<uint32_t>(pIspData, IspRequestField::kNumberOfExposures)));
}

void HWLIFEUtils::UpdateAWBGains(void* params)
{
    const auto* record = static_cast<const AWBGainParams*>(params);
    if (record == nullptr || !record->getDataList || !AllPresent(record->pGain0, record->pGain1, record->pGain2)) {
        return;
    }
    const HostTagValue mode =
        ReadOneTag(kTestPatternTag, [record](uint32_t* pTagIds, void** ppData, uint64_t* pCounts) {
            record->getDataList(pTagIds, ppData, pCounts, 1, 0, 0);
        });
    // A mode reported shorter than its 32 bits counts as absent.
    const std::optional<uint32_t> testPattern =
        Platform::detail::BoundedHostScalar<uint32_t>(mode, kTag, "UpdateAWBGains", kTestPatternTagName);
    // Without a readable mode the gains stay as the host set them.
    if (!testPattern.has_value()) {
        PA_LOGE(kTag, "UpdateAWBGains", "%s<%d>: TestPattern mode failed");
        return;
    }
    // Only mode 5 touches the gains: it turns 1.9, 1.0 and 1.6 into three zeros, while mode 0
    // leaves them as they are.
    if (*testPattern == kTestPatternModeBlack) {
        // 0.0f: all 32 bits clear.
        *record->pGain0 = 0.0f;
        *record->pGain1 = 0.0f;
        *record->pGain2 = 0.0f;
    }
}

void HWLIFEUtils::UpdatepCrop(void* params)
{
    const auto* record = static_cast<const CropParams*>(params);
    if (record == nullptr ||
        !AllPresent(record->pTestWidth, record->pLimitWidth, record->pTestHeight, record->pLimitHeight,
                    record->pCropWidth, record->pSourceWidth, record->pCropHeight, record->pSourceHeight)) {
        return;
    }
    // One side over its limit is enough to replace both crop sides, which keeps width and height
    // from the same source. A test size of 4000x3000 against a limit of 4000x2999 takes the source
    // size; one equal to the limit changes nothing.
    if (*record->pTestWidth > *record->pLimitWidth || *record->pTestHeight > *record->pLimitHeight) {
        *record->pCropWidth = *record->pSourceWidth;
        *record->pCropHeight = *record->pSourceHeight;
        PA_LOGE(kTag, "UpdatepCrop", "%s<%d>: Remake crop : %dx%d", static_cast<int>(*record->pCropWidth),
                static_cast<int>(*record->pCropHeight));
    }
}

bool HWLIFEUtils::IsNeedDualIFE()
{
    const std::optional<int> sceneMode = HostSceneMode("IsNeedDualIFE");
    return sceneMode.has_value() && *sceneMode == kDualIfeSceneMode;
}

// Only reads the host's data. The conditions run from scene mode, path and module type to the crop
// state, and each pointer is tested before anything is loaded through it. GetIspIQData repeats
// only the path, pointer and module type tests, not those on scene mode, windows or enable values.
bool HWLIFEUtils::IspIQstatus(CamX::ISPInputData* pInputData, CamX::ISPIQModule* pModule, CamX::IFEPipelinePath path)
{
    namespace CropState = detail::IspCropStateField;
    const std::optional<int> sceneMode = HostSceneMode("IspIQstatus");
    if (!sceneMode.has_value() || !Contains(kIspIQSceneModes, *sceneMode)) {
        return false;
    }
    const uint32_t pathIndex = static_cast<uint32_t>(path);
    if (pathIndex != kIspIQPath || pModule == nullptr) {
        return false;
    }
    const uint32_t moduleType = ModuleType(pModule);
    if (moduleType != kModuleTypeCrop && moduleType != kModuleTypeMnds) {
        return false;
    }
    if (pInputData == nullptr) {
        return false;
    }
    const void* pCropState = LoadHostField<const void*>(pInputData, detail::IspInputDataField::kCropState);
    if (pCropState == nullptr) {
        return false;
    }
    // The path index can only be 0 at this point, so the stride term adds nothing and the first
    // window of the array is read.
    const IspWindow pathWindow =
        LoadHostField<IspWindow>(pCropState, CropState::kPathCropWindow + CropState::kPathCropWindowStride * pathIndex);
    const IspWindow inputWindow = LoadHostField<IspWindow>(pCropState, CropState::kInputCropWindow);
    PA_LOGD(kTag, "IspIQstatus",
            "%s<%d>: ife cropWindow:{left:%d top:%d w:%d h:%d}, pInputCropWindow:{left:%d top:%d w:%d h:%d}, "
            "ifePath:%d",
            static_cast<int>(pathWindow.left), static_cast<int>(pathWindow.top), static_cast<int>(pathWindow.width),
            static_cast<int>(pathWindow.height), static_cast<int>(inputWindow.left), static_cast<int>(inputWindow.top),
            static_cast<int>(inputWindow.width), static_cast<int>(inputWindow.height), static_cast<int>(pathIndex));
    // Differing windows are reason enough to go on. Equal ones, say both 1920x1080 at 0,0, go on
    // only when the crop check value is 1.
    if (pathWindow == inputWindow &&
        LoadHostField<int32_t>(pInputData, detail::IspInputDataField::kCropCheck) != kCropCheckForcesFetch) {
        return false;
    }
    // Applies to a forced fetch too: both values must be nonzero whichever way the window test was
    // passed.
    if (LoadHostField<uint32_t>(pCropState, CropState::kEnableCheck1) == 0 ||
        LoadHostField<uint32_t>(pCropState, CropState::kEnableCheck2) == 0) {
        return false;
    }
    PA_LOGD(kTag, "IspIQstatus", "%s<%d>: enabel get IFE isp data");
    return true;
}

// Fills only the part of pInfo that belongs to the module: type 36 the crop fields, type 33 the
// mnds fields. Anything else, including each early return, leaves pInfo untouched, so the caller
// cannot tell from the call whether data was written.
void HWLIFEUtils::GetIspIQData(CamX::ISPInputData* pInputData, CamX::ISPIQModule* pModule, CamX::IFEPipelinePath path,
                               bool enable, IFEIspIQInfo* pInfo)
{
    namespace CropOutput = detail::IspCropOutputField;
    if (static_cast<uint32_t>(path) != kIspIQPath || !enable || !AllPresent(pInputData, pModule, pInfo)) {
        return;
    }
    const void* pCropOutput = LoadHostField<const void*>(pInputData, detail::IspInputDataField::kCropOutput);
    if (pCropOutput == nullptr) {
        return;
    }
    const uint32_t moduleType = ModuleType(pModule);
    if (moduleType == kModuleTypeCrop) {
        // All four edges are loaded and compared before pInfo is written, so a rejected region
        // never leaves a mix of old and new values.
        const uint32_t firstPixel = LoadHostField<uint32_t>(pCropOutput, CropOutput::kCropFirstPixel);
        const uint32_t firstLine = LoadHostField<uint32_t>(pCropOutput, CropOutput::kCropFirstLine);
        const uint32_t lastPixel = LoadHostField<uint32_t>(pCropOutput, CropOutput::kCropLastPixel);
        const uint32_t lastLine = LoadHostField<uint32_t>(pCropOutput, CropOutput::kCropLastLine);
        // A region that ends before it starts has no size: leave the host's values.
        if (lastPixel < firstPixel || lastLine < firstLine) {
            return;
        }
        pInfo->cropLeft = firstPixel;
        pInfo->cropTop = firstLine;
        // The last pixel and line belong to the region, hence the + 1: pixels 100 to 2019 are 1920
        // wide, and equal first and last give 1. The check above keeps the unsigned subtraction
        // from wrapping.
        pInfo->cropWidth = lastPixel - firstPixel + 1;
        pInfo->cropHeight = lastLine - firstLine + 1;
        PA_LOGD(kTag, "GetIspIQData", "%s<%d>: ife Crop region: [w:%d, h:%d, left:%d, top:%d]",
                static_cast<int>(pInfo->cropWidth), static_cast<int>(pInfo->cropHeight),
                static_cast<int>(pInfo->cropLeft), static_cast<int>(pInfo->cropTop));
    } else if (moduleType == kModuleTypeMnds) {
        // Copied as they stand, without a range check; the crop fields keep what the host had in
        // them.
        pInfo->mndsWidth = LoadHostField<uint32_t>(pCropOutput, CropOutput::kMndsWidth);
        pInfo->mndsHeight = LoadHostField<uint32_t>(pCropOutput, CropOutput::kMndsHeight);
        PA_LOGD(kTag, "GetIspIQData", "%s<%d>: ife mnds data {w:%d, h:%d}", static_cast<int>(pInfo->mndsWidth),
                static_cast<int>(pInfo->mndsHeight));
    }
}

}  // namespace QxNimb::Platform::Utils
