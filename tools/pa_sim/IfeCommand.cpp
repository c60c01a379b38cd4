/*
 * Turns scenario objects into requests to the IFE utility. Each Parse function reads and checks
 * its fields at once and captures them by value in a lambda, which IfeCommand runs later. Apart
 * from the dual-IFE question, the lambda builds fresh working data from the captures, hands the
 * registry pointers to it, and afterwards compares it with the starting values to list
 * corrections. The captures themselves stay unchanged.
 */
#include "tools/pa_sim/IfeCommand.h"

#include <functional>
#include <limits>
#include <utility>

#include "host_standin/CamxIspRecords.h"
#include "host_standin/CropRecord.h"
#include "host_standin/MetadataStore.h"
#include "platform_adapter/utils/ife/HWLIFEUtils.h"
#include "tools/pa_sim/FieldReaders.h"
#include "tools/pa_sim/MetadataReads.h"
#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

namespace {

using QxNimb::Platform::Utils::AWBGainParams;
using QxNimb::Platform::Utils::CropParams;
using QxNimb::Platform::Utils::FilterPatternParams;
using QxNimb::Platform::Utils::HWLIFEUtils;
using QxNimb::Platform::Utils::SFEOverrideParams;
using QxNimb::Platform::Utils::UTILS_TYPE_HWL_IFE;

using Size = std::pair<uint32_t, uint32_t>;

// The bounds span the whole uint32_t range, so the cast loses nothing.
uint32_t ReadUInt32(const ScenarioNode& node)
{
    return static_cast<uint32_t>(node.Int(0, kUInt32Max));
}

// Width comes first, and 0 is accepted for either side.
Size ReadSize(const ScenarioNode& command, const char* key)
{
    const std::vector<int64_t> values = ReadIntegers(command.At(key), 2, 0, kUInt32Max, "[width, height]");
    return {static_cast<uint32_t>(values[0]), static_cast<uint32_t>(values[1])};
}

// A command whose record is built and whose changes are noted by one function.
class IfeCommand : public SimCommand {
public:
    using Body = std::function<void(CommandContext&, CommandRecord&)>;
    explicit IfeCommand(Body body) : m_body(std::move(body)) {}

    int UtilityType() const override { return UTILS_TYPE_HWL_IFE; }
    void Run(CommandContext& context, CommandRecord& record) override { m_body(context, record); }

private:
    // Its captures hold the parsed values, so the command no longer needs the scenario node once
    // it is built.
    Body m_body;
};

}  // namespace

std::unique_ptr<SimCommand> ParseIfeFilterPatternCommand(const ScenarioNode& command)
{
    command.AllowOnly({"kind", "patternCode", "filterPattern"});
    const uint32_t patternCode = ReadUInt32(command.At("patternCode"));
    // A missing filterPattern becomes 0 and is listed as 0 in the inputs, so the report does not
    // tell the two apart.
    const uint32_t filterPattern = command.Has("filterPattern") ? ReadUInt32(command.At("filterPattern")) : 0;
    return std::make_unique<IfeCommand>([=](CommandContext& context, CommandRecord& record) {
        record.inputs = {{"patternCode", patternCode}, {"filterPattern", filterPattern}};
        // The utility writes through the pointers it is given, so it gets copies; the captured
        // filterPattern stays as the value to compare with.
        uint32_t code = patternCode;
        uint32_t pattern = filterPattern;
        FilterPatternParams params{&code, &pattern};
        context.registry.Execute(&params, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_UPDATE_FILTER_PATTERN, context.key);
        NoteChange(record, "filterPattern", filterPattern, pattern);
        record.results["filterPattern"] = pattern;
    });
}

std::unique_ptr<SimCommand> ParseIfeSfeOverrideCommand(const ScenarioNode& command)
{
    command.AllowOnly({"kind", "stage", "reqId", "exposures", "exposureCount2", "muxCount", "stageTag"});
    // Remembered apart from the record, because a stage of all zeros is a valid input and differs
    // from no stage: without one, the inputs leave it out and the reader gets a null pointer.
    bool hasStage = command.Has("stage");
    host_standin::SfeStageRecord stage{};
    if (hasStage) {
        const ScenarioNode node = command.At("stage");
        node.AllowOnly({"cap", "frameType"});
        stage.cap = node.At("cap").UInt64();
        stage.frameType = ReadUInt32(node.At("frameType"));
    }
    const uint64_t reqId = command.Has("reqId") ? command.At("reqId").UInt64() : 0;
    const uint32_t exposures = static_cast<uint32_t>(command.IntOr("exposures", 0, kUInt32Max, 1));
    // Both this count and muxCount fall back to exposures, which itself falls back to 1. With only
    // "exposures": 3 given, all three are 3; with none given, all are 1.
    const uint32_t exposureCount2 = static_cast<uint32_t>(command.IntOr("exposureCount2", 0, kUInt32Max, exposures));
    const uint32_t muxCount = static_cast<uint32_t>(command.IntOr("muxCount", 0, kUInt32Max, exposures));
    const uint32_t stageTag = static_cast<uint32_t>(command.IntOr("stageTag", 0, kUInt32Max, 0x00C0FFEE));
    return std::make_unique<IfeCommand>([=](CommandContext& context, CommandRecord& record) {
        record.inputs = {{"reqId", reqId},
                         {"exposures", exposures},
                         {"exposureCount2", exposureCount2},
                         {"muxCount", muxCount},
                         {"stageTag", stageTag}};
        if (hasStage) {
            record.inputs["stage"] = {{"cap", stage.cap}, {"frameType", stage.frameType}};
        }
        // The parameters below take only the raw pointer, so this owner has to live until the
        // selects have been read back.
        auto ispData = host_standin::MakeIspRequestData();
        ispData->reqId = reqId;
        ispData->numberOfExposures = exposures;
        ispData->exposureCount2 = exposureCount2;
        // A local copy, since the captured stage is const inside the lambda. The reader is given
        // its address, so it must outlive the Execute call.
        host_standin::SfeStageRecord stageRecord = stage;
        // The host's pipeline reader answers the stage record (absent without one).
        SFEOverrideParams params{RecordingReads(host_standin::MakeGetDataList()),
                                 host_standin::MakeStageRecordReader(hasStage ? &stageRecord : nullptr),
                                 ispData.get(),
                                 0,
                                 muxCount,
                                 0,
                                 stageTag};
        context.registry.Execute(&params, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_OVERRIDE_SFE_DATA, context.key);
        // The scenario has no field for the MUX selects, so 0 serves as the value before. A select
        // that ends as 0 is not listed as a correction but still shows in the results.
        NoteChange(record, "previewMUXSelect", 0u, ispData->previewMUXSelect);
        NoteChange(record, "snapshotMUXSelect", 0u, ispData->snapshotMUXSelect);
        NoteChange(record, "IROutputMUXSelect", 0u, ispData->IROutputMUXSelect);
        record.results = {{"previewMUXSelect", ispData->previewMUXSelect},
                          {"snapshotMUXSelect", ispData->snapshotMUXSelect},
                          {"IROutputMUXSelect", ispData->IROutputMUXSelect}};
    });
}

std::unique_ptr<SimCommand> ParseIfeAwbGainsCommand(const ScenarioNode& command)
{
    command.AllowOnly({"kind", "gains"});
    const std::vector<double> values = ReadNumbers(command.At("gains"), 3, "three gains");
    // Narrowed once, here, so that the values before and after the request are both floats and the
    // rounding from double does not show up as a correction.
    const float gains[3] = {static_cast<float>(values[0]), static_cast<float>(values[1]),
                            static_cast<float>(values[2])};
    return std::make_unique<IfeCommand>([gains](CommandContext& context, CommandRecord& record) {
        record.inputs["gains"] = {ShortFloat(gains[0]), ShortFloat(gains[1]), ShortFloat(gains[2])};
        float gain[3] = {gains[0], gains[1], gains[2]};
        AWBGainParams params{RecordingReads(host_standin::MakeGetDataList()), &gain[0], &gain[1], &gain[2]};
        context.registry.Execute(&params, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_UPDATE_AWB_GAINS, context.key);
        const char* names[3] = {"gain0", "gain1", "gain2"};
        for (size_t i = 0; i < 3; ++i) {
            // Both sides pass through ShortFloat, so the comparison uses the same form that the
            // inputs and results show.
            NoteChange(record, names[i], ShortFloat(gains[i]), ShortFloat(gain[i]));
        }
        record.results["gains"] = {ShortFloat(gain[0]), ShortFloat(gain[1]), ShortFloat(gain[2])};
    });
}

std::unique_ptr<SimCommand> ParseIfeCropCommand(const ScenarioNode& command)
{
    command.AllowOnly({"kind", "test", "limit", "crop", "source"});
    const Size test = ReadSize(command, "test");
    const Size limit = ReadSize(command, "limit");
    const Size crop = ReadSize(command, "crop");
    const Size source = ReadSize(command, "source");
    return std::make_unique<IfeCommand>([=](CommandContext& context, CommandRecord& record) {
        record.inputs = {{"test", {test.first, test.second}},
                         {"limit", {limit.first, limit.second}},
                         {"crop", {crop.first, crop.second}},
                         {"source", {source.first, source.second}}};
        // The order pairs the values by axis, not by size: test [8, 6], limit [4, 3], crop [2, 1]
        // and source [9, 7] are passed as 8, 4, 6, 3, 2, 9, 1, 7. A swapped pair would still
        // compile.
        host_standin::CropRecord values{test.first, limit.first,  test.second, limit.second,
                                        crop.first, source.first, crop.second, source.second};
        // The outcome is read from values after the call, not from params, so values has to stay
        // in place until then.
        CropParams params = values.Params();
        context.registry.Execute(&params, UTILS_TYPE_HWL_IFE, HWLIFEUtils::CMD_UPDATE_CROP, context.key);
        NoteChange(record, "crop width", crop.first, values.cropWidth);
        NoteChange(record, "crop height", crop.second, values.cropHeight);
        record.results["crop"] = {values.cropWidth, values.cropHeight};
    });
}

std::unique_ptr<SimCommand> ParseIfeDualIfeCommand(const ScenarioNode& command)
{
    command.AllowOnly({"kind"});
    // Asks the static function directly, without the registry, so there are no inputs or
    // corrections to record. The question is put when the command runs, not when it is parsed.
    return std::make_unique<IfeCommand>(
        [](CommandContext&, CommandRecord& record) { record.results["IsNeedDualIFE"] = HWLIFEUtils::IsNeedDualIFE(); });
}

}  // namespace pa_sim
