/*
 * Turns the EIS parts of a scenario into objects that call the library through the registry. The
 * parse functions check the scenario fields and copy them into a settings or command object, so
 * nothing is read from the scenario when a command runs. Run then notes its inputs in the command
 * record, executes the library command under the context's key and notes what came back. Frame and
 * clear commands work on state the library holds between calls, so their order in the scenario
 * matters; an offset command sets up its own files and configuration first.
 */
#include "tools/pa_sim/EisCommand.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "host_standin/EisConfig.h"
#include "host_standin/NodeCallbacks.h"
#include "host_standin/SysfsScratch.h"
#include "platform_adapter/utils/eis/EISUtils.h"
#include "tools/pa_sim/FieldReaders.h"
#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

namespace {

using QxNimb::Platform::Utils::EISInitParams;
using QxNimb::Platform::Utils::EisMarginInfo;
using QxNimb::Platform::Utils::EISOffsetCommandPack;
using QxNimb::Platform::Utils::EISOffsetPack;
using QxNimb::Platform::Utils::EISUtils;
using QxNimb::Platform::Utils::kEISMaxCameras;
using QxNimb::Platform::Utils::kParamTypeInput;
using QxNimb::Platform::Utils::kSatShiftXElement;
using QxNimb::Platform::Utils::kSatShiftYElement;
using QxNimb::Platform::Utils::SatTransformWarpHead;
using QxNimb::Platform::Utils::UTILS_TYPE_EIS;

constexpr size_t kMatrixElements = 9;

// Keeps the camera's settings and builds a fresh EISInitParams from them on each Make. The record
// points into the strings of m_sensors, so that vector must stay unchanged, and this object alive,
// for as long as the record is used.
class EisSettings : public InitRecipe {
public:
    EisSettings(uint32_t lookahead, std::vector<std::string> sensors, uint32_t primary)
        : m_lookahead(lookahead), m_sensors(std::move(sensors)), m_primary(primary)
    {}

    std::shared_ptr<void> Make() const override
    {
        auto record = std::make_shared<EISInitParams>();
        // Zeroes the whole record, so fields not set below and the camera slots beyond the listed
        // sensors read as 0 or null.
        std::memset(record.get(), 0, sizeof(EISInitParams));
        record->nodeCallbacks = host_standin::NodeCallbacks::Table();
        record->metadataHandle = host_standin::NodeCallbacks::kMetadataHandle;
        record->m_lookahead = m_lookahead;
        record->m_numOfLinkedCameras = static_cast<uint32_t>(m_sensors.size());
        record->m_primarySensorIdx = m_primary;
        // There is no bound check here: ParseEisSettings has already limited the sensors to
        // kEISMaxCameras.
        for (size_t i = 0; i < m_sensors.size(); ++i) {
            record->cameraInfo[i].pSensorName = m_sensors[i].c_str();  // the settings outlive the camera
        }
        return record;
    }

private:
    uint32_t m_lookahead;
    std::vector<std::string> m_sensors;
    uint32_t m_primary;
};

// Narrows the two numbers to float, the type of the margin fields and the matrix elements.
std::pair<float, float> ParsePair(const ScenarioNode& node)
{
    const std::vector<double> values = ReadNumbers(node, 2, "[x, y]");
    return {static_cast<float>(values[0]), static_cast<float>(values[1])};
}

// Holds one frame's margin, shift or both. The two flags tell an absent field from one given as
// [0, 0], which is still sent to the library.
class EisFrameCommand : public SimCommand {
public:
    EisFrameCommand(bool hasMargin, std::pair<float, float> margin, bool hasShift, std::pair<float, float> shift)
        : m_hasMargin(hasMargin), m_margin(margin), m_hasShift(hasShift), m_shift(shift)
    {}

    int UtilityType() const override { return UTILS_TYPE_EIS; }

    void Run(CommandContext& context, CommandRecord& record) override
    {
        // The margin goes first so that it is already cached when the matrix command of the same
        // frame runs. A command with a shift alone leaves the cached margin as earlier commands
        // set it.
        if (m_hasMargin) {
            record.inputs["margin"] = {ShortFloat(m_margin.first), ShortFloat(m_margin.second)};
            EisMarginInfo margin{m_margin.first, m_margin.second};
            context.registry.Execute(&margin, UTILS_TYPE_EIS, EISUtils::CMD_CACHE_EIS_MARGIN, context.key);
        }
        if (!m_hasShift) {
            return;
        }
        record.inputs["shift"] = {ShortFloat(m_shift.first), ShortFloat(m_shift.second)};
        // An identity warp with the frame's shift in its translation column.
        float matrix[kMatrixElements] = {1.0F, 0.0F, 0.0F, 0.0F, 1.0F, 0.0F, 0.0F, 0.0F, 1.0F};
        matrix[kSatShiftXElement] = m_shift.first;
        matrix[kSatShiftYElement] = m_shift.second;
        // The head is built as zeroed raw bytes with only its matrix pointer filled in, so its
        // other fields reach the library as 0. The buffer needs the alignment because the library
        // gets it as a structure.
        alignas(8) uint8_t warp[sizeof(SatTransformWarpHead)] = {};
        // The head holds the address of the local matrix, not a copy, so changes the library makes
        // through it show up in the matrix after the call.
        float* pMatrix = matrix;
        std::memcpy(warp + offsetof(SatTransformWarpHead, pMatrix), &pMatrix, sizeof(pMatrix));
        context.registry.Execute(warp, UTILS_TYPE_EIS, EISUtils::CMD_UPDATE_MATRIX, context.key);
        // m_shift still holds the requested values while the matrix holds the outcome: if 40 went
        // in and the call left 25, the pair passed on is 40 and 25.
        NoteChange(record, "shift x", ShortFloat(m_shift.first), ShortFloat(matrix[kSatShiftXElement]));
        NoteChange(record, "shift y", ShortFloat(m_shift.second), ShortFloat(matrix[kSatShiftYElement]));
        record.results["shift"] = {ShortFloat(matrix[kSatShiftXElement]), ShortFloat(matrix[kSatShiftYElement])};
    }

private:
    bool m_hasMargin;
    std::pair<float, float> m_margin;
    bool m_hasShift;
    std::pair<float, float> m_shift;
};

// Takes no input and leaves the record untouched; its effect shows in later frames of the same
// key.
class EisClearCommand : public SimCommand {
public:
    int UtilityType() const override { return UTILS_TYPE_EIS; }

    void Run(CommandContext& context, CommandRecord&) override
    {
        context.registry.Execute(nullptr, UTILS_TYPE_EIS, EISUtils::CMD_CLEAR_CACHE, context.key);
    }
};

struct S3dOffset {
    std::string sensor;
    std::string accInfo;
    int offset;
};

// Like S3dOffset, but the OIS vendor id is part of what identifies the entry.
struct OisOffset {
    std::string sensor;
    std::string accInfo;
    int vendorId;
    int offset;
};

// Runs one offset request against files and configured offsets of its own, then records both the
// lookups made and the answer, so a report shows which names led to the result.
class EisOffsetCommand : public SimCommand {
public:
    EisOffsetCommand(uint32_t cameraIndex, std::vector<std::pair<std::string, std::string>> sysfs,
                     std::vector<S3dOffset> s3d, std::vector<OisOffset> ois)
        : m_cameraIndex(cameraIndex), m_sysfs(std::move(sysfs)), m_s3d(std::move(s3d)), m_ois(std::move(ois))
    {}

    int UtilityType() const override { return UTILS_TYPE_EIS; }

    void Run(CommandContext& context, CommandRecord& record) override
    {
        record.inputs["cameraIndex"] = m_cameraIndex;
        // The library reads its sysfs files by relative paths: they live in a
        // scratch directory that is the working directory during the call.
        host_standin::SysfsScratch sysfs;
        for (const auto& [path, text] : m_sysfs) {
            sysfs.Write(path, text);
            record.inputs["sysfs"][path] = text;
        }
        // The configuration is reached through static functions and so is shared between commands.
        // The reset has to precede the Set calls, or it would discard this command's offsets.
        host_standin::EisConfig::Reset();
        for (const S3dOffset& entry : m_s3d) {
            host_standin::EisConfig::SetS3dOffset(entry.sensor, entry.accInfo, entry.offset);
            // push_back turns the missing entry into an array, so without offsets the key does not
            // appear in the inputs at all.
            record.inputs["s3dOffsets"].push_back(
                {{"sensor", entry.sensor}, {"accInfo", entry.accInfo}, {"offset", entry.offset}});
        }
        for (const OisOffset& entry : m_ois) {
            host_standin::EisConfig::SetOisOffset(entry.sensor, entry.accInfo, entry.vendorId, entry.offset);
            record.inputs["oisOffsets"].push_back({{"sensor", entry.sensor},
                                                   {"accInfo", entry.accInfo},
                                                   {"vendorId", entry.vendorId},
                                                   {"offset", entry.offset}});
        }
        EISOffsetCommandPack pack{m_cameraIndex, kParamTypeInput};
        // Starts as null so that a call that sets no answer can be told apart below.
        void* out = nullptr;
        context.registry.Execute(&pack, out, UTILS_TYPE_EIS, EISUtils::CMD_GET_OFFSET, context.key);
        // Recorded before the null check, so the lookups are reported even when no answer came
        // back.
        for (const host_standin::EisConfig::Lookup& lookup : host_standin::EisConfig::Lookups()) {
            nlohmann::json row = {{"kind", lookup.kind == host_standin::EisConfig::LookupKind::S3d ? "s3d" : "ois"},
                                  {"sensor", lookup.sensorName},
                                  {"accInfo", lookup.accInfo}};
            if (lookup.kind == host_standin::EisConfig::LookupKind::Ois) {
                row["vendorId"] = lookup.oisVendorId;
            }
            record.results["lookups"].push_back(row);
        }
        if (out == nullptr) {
            record.results["answer"] = nullptr;
            return;
        }
        EISOffsetPack answer;
        // Copies the answer by size out of the untyped pointer, which must therefore lead to a
        // full EISOffsetPack.
        std::memcpy(&answer, out, sizeof(answer));
        // The valid flags are reported next to the offsets, so an offset of 0 can be told from one
        // that was not found.
        record.results["answer"] = {{"s3dOffsetValid", answer.payload.s3dOffsetValid},
                                    {"s3dOffset", answer.payload.s3dOffset},
                                    {"oisOffsetValid", answer.payload.oisOffsetValid},
                                    {"oisOffset", answer.payload.oisOffset}};
    }

private:
    uint32_t m_cameraIndex;
    std::vector<std::pair<std::string, std::string>> m_sysfs;
    std::vector<S3dOffset> m_s3d;
    std::vector<OisOffset> m_ois;
};

}  // namespace

// Without settings the camera still gets a recipe, with no sensors and zeros for lookahead and
// primary sensor.
std::unique_ptr<InitRecipe> ParseEisSettings(const ScenarioNode* settings)
{
    if (settings == nullptr) {
        return std::make_unique<EisSettings>(0, std::vector<std::string>{}, 0);
    }
    settings->AllowOnly({"lookahead", "sensors", "primarySensor"});
    std::vector<std::string> sensors;
    if (settings->Has("sensors")) {
        const ScenarioNode list = settings->At("sensors");
        for (const ScenarioNode& sensor : list.Items()) {
            sensors.push_back(sensor.Text());
        }
        // Make fills one cameraInfo slot per sensor and relies on this limit.
        if (sensors.size() > kEISMaxCameras) {
            list.Fail("expected at most " + std::to_string(kEISMaxCameras) + " sensors");
        }
    }
    return std::make_unique<EisSettings>(static_cast<uint32_t>(settings->IntOr("lookahead", 0, kUInt32Max, 0)),
                                         std::move(sensors),
                                         static_cast<uint32_t>(settings->IntOr("primarySensor", 0, kUInt32Max, 0)));
}

// At least one of the two fields is required. The {0, 0} given for an absent one is a filler that
// Run skips because its flag is false.
std::unique_ptr<SimCommand> ParseEisFrameCommand(const ScenarioNode& command)
{
    command.AllowOnly({"kind", "margin", "shift"});
    if (!command.Has("margin") && !command.Has("shift")) {
        command.Fail("missing field \"margin\" or \"shift\"");
    }
    const bool hasMargin = command.Has("margin");
    const bool hasShift = command.Has("shift");
    return std::make_unique<EisFrameCommand>(hasMargin,
                                             hasMargin ? ParsePair(command.At("margin")) : std::pair{0.F, 0.F},
                                             hasShift, hasShift ? ParsePair(command.At("shift")) : std::pair{0.F, 0.F});
}

std::unique_ptr<SimCommand> ParseEisClearCommand(const ScenarioNode& command)
{
    command.AllowOnly({"kind"});
    return std::make_unique<EisClearCommand>();
}

// Only cameraIndex is required; an absent list or file set stays empty, and the request then runs
// without those entries.
std::unique_ptr<SimCommand> ParseEisOffsetCommand(const ScenarioNode& command)
{
    command.AllowOnly({"kind", "cameraIndex", "sysfs", "s3dOffsets", "oisOffsets"});
    std::vector<std::pair<std::string, std::string>> sysfs;
    if (command.Has("sysfs")) {
        for (const ScenarioNode& file : command.At("sysfs").Members()) {
            const std::string path = file.Name();
            // rfind with position 0 tests only the start of the path. "sys/class/x" passes, while
            // "/sys/x" and "sys/../x" are refused, which keeps the files below the scratch
            // directory.
            if (path.rfind("sys/", 0) != 0 || path.find("..") != std::string::npos) {
                file.FailAtKey("expected a sysfs path \"sys/...\" without \"..\", found \"" + path + "\"");
            }
            sysfs.emplace_back(path, file.Text());
        }
    }
    std::vector<S3dOffset> s3d;
    if (command.Has("s3dOffsets")) {
        for (const ScenarioNode& entry : command.At("s3dOffsets").Items()) {
            entry.AllowOnly({"sensor", "accInfo", "offset"});
            // The 32-bit range passed to Int matches the cast to int, so no accepted value
            // changes.
            s3d.push_back(S3dOffset{entry.At("sensor").Text(), entry.At("accInfo").Text(),
                                    static_cast<int>(entry.At("offset").Int(kInt32Min, kInt32Max))});
        }
    }
    std::vector<OisOffset> ois;
    if (command.Has("oisOffsets")) {
        for (const ScenarioNode& entry : command.At("oisOffsets").Items()) {
            entry.AllowOnly({"sensor", "accInfo", "vendorId", "offset"});
            ois.push_back(OisOffset{entry.At("sensor").Text(), entry.At("accInfo").Text(),
                                    static_cast<int>(entry.At("vendorId").Int(kInt32Min, kInt32Max)),
                                    static_cast<int>(entry.At("offset").Int(kInt32Min, kInt32Max))});
        }
    }
    return std::make_unique<EisOffsetCommand>(static_cast<uint32_t>(command.At("cameraIndex").Int(0, kUInt32Max)),
                                              std::move(sysfs), std::move(s3d), std::move(ois));
}

}  // namespace pa_sim
