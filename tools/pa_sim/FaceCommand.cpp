/*
 * Turns one scenario entry into calls on the face utility and records what went in and what came
 * out. Parsing fills a FaceFrameInput, with defaults resolved, and the command keeps it. Effective
 * updates the zoom and stores zoom and scene mode in members that Run copies into the picture, so
 * it has to be called first. Run issues the requested steps in a fixed order: detected faces, ROI
 * mapping, clamp, then smoothing face by face against the utility's history. Results go both to
 * the JSON record and to the picture of the named sequence.
 */
#include "tools/pa_sim/FaceCommand.h"

#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host_standin/FaceHost.h"
#include "platform_adapter/utils/face/FDParamPacks.h"
#include "platform_adapter/utils/face/FDUtils.h"
#include "tools/pa_sim/FaceSequences.h"
#include "tools/pa_sim/FieldReaders.h"
#include "tools/pa_sim/MetadataReads.h"
#include "tools/pa_sim/TextFormat.h"

namespace pa_sim {

namespace {

using namespace QxNimb::Platform::Utils;

// Keeps only the two settings, so each Make builds an independent host.
class FaceSettings : public InitRecipe {
public:
    FaceSettings(bool hasZoomSource, int zoomSourceMode) : m_hasZoomSource(hasZoomSource), m_mode(zoomSourceMode) {}

    std::shared_ptr<void> Make() const override
    {
        auto host = std::make_shared<host_standin::FaceHost>();
        host->SetZoomSource(m_hasZoomSource, m_mode);
        // The host's own function is passed to RecordingReads and replaced by what that returns,
        // before the record is handed out.
        host->Funcs()->getDataList = RecordingReads(host->Funcs()->getDataList);
        // The record handed to Initialize lives inside the host object.
        return std::shared_ptr<void>(host, host->Funcs());
    }

private:
    bool m_hasZoomSource;
    int m_mode;
};

// The rectangle is given by its four edges, not by width and height as in SmoothFace.
struct DetectedFace {
    int32_t id;
    int32_t race;
    int32_t pitch;
    QxFaceEdges rect;
};

struct SmoothFace {
    int32_t id;
    QxFDRectangle box;
};

// One parsed frame. The has-flags decide which steps Run takes; `faces` needs none, since an empty
// list just skips its loop. `hasDetected` with an empty list is still a step: it hands over zero
// faces.
struct FaceFrameInput {
    std::string sequence;
    CHIDimension reference{};
    CHIDimension stream{};
    CHIDimension source{};
    CHIRectangle crop{};
    bool hasRoi = false;
    CHIRectangle roi{};
    bool hasClamp = false;
    CHIRectangle clamp{};
    uint64_t frame = 0;
    std::vector<SmoothFace> faces;
    bool hasDetected = false;
    std::vector<DetectedFace> detected;
};

// Keeps the [left, top, width, height] order of the scenario, so recorded inputs and results can
// be set side by side with it.
nlohmann::json RectJson(const CHIRectangle& rect)
{
    return {rect.left, rect.top, rect.width, rect.height};
}

nlohmann::json BoxJson(const QxFDRectangle& box)
{
    return {box.left, box.top, box.width, box.height};
}

Box ToBox(const CHIRectangle& rect)
{
    return Box{rect.left, rect.top, rect.width, rect.height};
}

Box ToBox(const QxFDRectangle& box)
{
    return Box{box.left, box.top, box.width, box.height};
}

// The smoothing keeps the counter when it damps a box and otherwise counts up or
// restarts at 0, so the counter before and after the call tells the step apart.
SmoothingStep StepOf(bool seen, int32_t delayBefore, int32_t delayAfter)
{
    // Tested first because an unseen face has no earlier counter; the 0 passed for it is only a
    // filler.
    if (!seen) {
        return SmoothingStep::FirstSeen;
    }
    // Comes before the comparison, so 0 after 0 is a Reset and not Smoothed. Otherwise 3 to 3 is
    // Smoothed and 3 to 4 is Counting.
    if (delayAfter == 0) {
        return SmoothingStep::Reset;
    }
    return delayAfter == delayBefore ? SmoothingStep::Smoothed : SmoothingStep::Counting;
}

class FaceFrameCommand : public SimCommand {
public:
    explicit FaceFrameCommand(FaceFrameInput input) : m_in(std::move(input)) {}

    int UtilityType() const override { return UTILS_TYPE_FD; }

    // ROI mapping takes the zoom after the zoom source (which may fix it at
    // 1.0), smoothing the zoom as read; commands 1 and 2 act only in the
    // face-ROI scenes.
    void Effective(CommandContext& context, CommandRecord& record) override
    {
        // The cast is unchecked: what the registry holds under UTILS_TYPE_FD has to be an FDUtils.
        const auto utility = std::static_pointer_cast<FDUtils>(context.registry.GetIUtils(UTILS_TYPE_FD, context.key));
        const float zoomRead = utility->GetCurrentZoomRatio();
        m_zoomRead = zoomRead;
        // A separate copy for UpdateZoomRatio to work on, so that m_zoomRead keeps the zoom as
        // read.
        m_zoomForRoi = zoomRead;
        utility->UpdateZoomRatio(m_zoomForRoi);
        const bool sceneAdjusts = utility->IsSceneNeedAdjustFaceROI();
        const int sceneMode = utility->GetCameraSceneMode();
        m_sceneMode = static_cast<uint32_t>(sceneMode);
        record.effective["zoomRead"] = ShortFloat(zoomRead);
        record.effective["zoomForRoi"] = ShortFloat(m_zoomForRoi);
        record.effective["sceneMode"] = sceneMode;
        record.effective["sceneAdjustsFaceRoi"] = sceneAdjusts;
        for (const auto& [runs, step] : {std::pair{m_in.hasRoi, "reference-frame ROI mapping (command 1)"},
                                         std::pair{m_in.hasClamp, "clamp into the boundary (command 2)"}}) {
            // This only adds a note to the record. Run still issues both commands, whatever the
            // scene.
            if (runs && !sceneAdjusts) {
                record.skipped.push_back(std::string(step) + ": scene " + std::to_string(sceneMode) +
                                         " is not a face-ROI scene, the rectangle comes back unchanged");
            }
        }
    }

    void Run(CommandContext& context, CommandRecord& record) override
    {
        // Held for the whole of Run, since the history and boundary references below are obtained
        // through this object.
        const auto utility = std::static_pointer_cast<FDUtils>(context.registry.GetIUtils(UTILS_TYPE_FD, context.key));
        FaceFrame& picture = context.faceSequences.Frame(m_in.sequence, context.filePrefix);
        picture.frame = m_in.frame;
        picture.reference = Box{0, 0, m_in.reference.width, m_in.reference.height};
        picture.zoomRead = m_zoomRead;
        picture.zoom = m_zoomForRoi;
        picture.scene = m_sceneMode;
        // Replaces the whole object, so it has to come before the steps add their own keys.
        record.inputs = {{"sequence", m_in.sequence}, {"frame", m_in.frame}};
        // Shared by the steps. Each later one sets it back to null before Execute, so that it
        // cannot mistake an earlier step's output for its own.
        void* out = nullptr;

        if (m_in.hasDetected) {
            qxFaceInfo list{};
            list.faceCount = static_cast<int32_t>(m_in.detected.size());
            // An empty list leaves "detected" out of the inputs, because the array is created by
            // the first push_back.
            for (size_t i = 0; i < m_in.detected.size(); ++i) {
                const DetectedFace& face = m_in.detected[i];
                list.faces[i].faceId = face.id;
                list.faces[i].race = face.race;
                list.faces[i].pitch = face.pitch;
                list.faces[i].faceRect = face.rect;
                record.inputs["detected"].push_back(
                    {{"id", face.id},
                     {"race", face.race},
                     {"pitch", face.pitch},
                     {"rect", {face.rect.left, face.rect.top, face.rect.right, face.rect.bottom}}});
            }
            // The pack is given no faces, so the list has to be set before Execute. The setter is
            // static: it takes the list without reference to a particular host object.
            host_standin::FaceHost::SetFaceList(list);
            auto pack = std::make_unique<FDUnStabilizationPack>();  // large: one face slot is ~3.8 kB
            pack->m_paramType = kParamTypeInput;
            context.registry.Execute(pack.get(), out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_UNSTABILIZATION_ROI,
                                     context.key);
            if (out != nullptr) {
                const FDResults& results = static_cast<const FDUnStabilizationPack*>(out)->payload;
                // Bounded by kMaxFaces as well, so a larger numFaces cannot lead the loop past the
                // array.
                for (int32_t i = 0; i < results.numFaces && i < kMaxFaces; ++i) {
                    const FDFaceBox& box = results.faces[i].faceBox;
                    record.results["faces"].push_back({{"id", results.faces[i].faceId},
                                                       {"center", {box.centerX, box.centerY}},
                                                       {"size", {box.width, box.height}}});
                }
            }
        }
        if (m_in.hasRoi) {
            record.inputs["reference"] = {m_in.reference.width, m_in.reference.height};
            record.inputs["crop"] = RectJson(m_in.crop);
            record.inputs["roi"] = RectJson(m_in.roi);
            FDReferenceFramePack pack{{m_in.reference, m_in.stream, m_in.source, m_in.crop, m_in.roi}, kParamTypeInput};
            out = nullptr;
            context.registry.Execute(&pack, out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_REFERENCE_FRAME_ROI, context.key);
            // Without output the result and the picture's ROI are left out, while the inputs stay
            // in the record.
            if (out != nullptr) {
                const CHIRectangle mapped = static_cast<const FDRectanglePack*>(out)->payload;
                record.results["roi"] = RectJson(mapped);
                picture.hasRoi = true;
                picture.roi = ToBox(mapped);
                NoteChange(record, "roi", RectJson(m_in.roi), RectJson(mapped));
            }
        }
        if (m_in.hasClamp) {
            record.inputs["clamp"] = RectJson(m_in.clamp);
            // Takes the clamp rectangle from the scenario, not the ROI mapped above, so either
            // step can be used without the other.
            FDRectanglePack pack{m_in.clamp, kParamTypeInput};
            out = nullptr;
            context.registry.Execute(&pack, out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_STABILIZATION_ROI, context.key);
            if (out != nullptr) {
                const CHIRectangle clamped = static_cast<const FDRectanglePack*>(out)->payload;
                record.results["clamp"] = RectJson(clamped);
                picture.hasClamp = true;
                picture.clampInput = ToBox(m_in.clamp);
                picture.clamped = ToBox(clamped);
                NoteChange(record, "clamp", RectJson(m_in.clamp), RectJson(clamped));
            }
        }
        // A reference to the manager's own map, not a copy, so a lookup after each call sees what
        // the smoothing did.
        const std::map<int, QxFDFaceROI>& history = utility->GetFDManager().GetFaceROIHistory();
        for (const SmoothFace& face : m_in.faces) {
            FDSmoothFacePack pack{face.box, kParamTypeInput};
            // Parsing leaves the frame number in the box at 0; the command's number is filled in
            // here, the same for each face.
            pack.payload.frameNumber = m_in.frame;
            const auto before = history.find(face.id);
            const bool seen = before != history.end();
            // Copied out before Execute, which may change the entry in place; afterwards the old
            // counter could no longer be read.
            const int32_t delayBefore = seen ? before->second.delay : 0;
            out = nullptr;
            context.registry.Execute(&pack, out, UTILS_TYPE_FD, FDUtils::CMD_UPDATE_SMOOTH_FACE_ROI, context.key);
            record.inputs["faces"].push_back({{"id", face.id}, {"box", BoxJson(face.box)}});
            // Looked up again because a face seen for the first time had no entry before the call.
            const auto after = history.find(face.id);
            // Such a face keeps its entry in the inputs but gets no result and no sample in the
            // picture: there is no box to show or no counter to classify.
            if (out == nullptr || after == history.end()) {
                continue;
            }
            const QxFDRectangle smoothed = static_cast<const FDSmoothFacePack*>(out)->payload;
            record.results["smoothed"].push_back({{"id", face.id}, {"box", BoxJson(smoothed)}});
            picture.faces.push_back(FaceSample{face.id, ToBox(face.box), ToBox(smoothed), after->second.delay,
                                               StepOf(seen, delayBefore, after->second.delay)});
            NoteChange(record, "face " + std::to_string(face.id), BoxJson(face.box), BoxJson(smoothed));
        }
        // Read after all the steps, so this is the boundary the frame ends with. The zoom beside
        // it is the one after the zoom source, not the one first read.
        const CHIRectangle& boundary = utility->GetFDManager().GetStabROIBoundary();
        record.results["boundary"] = RectJson(boundary);
        record.results["zoom"] = picture.zoom;
        picture.boundary = ToBox(boundary);
    }

private:
    FaceFrameInput m_in;
    // These three are set by Effective and read by Run; the initial values are what the picture
    // would show without that call.
    float m_zoomRead = 1.0F;
    float m_zoomForRoi = 1.0F;
    uint32_t m_sceneMode = 0;
};

// The count and range given to ReadIntegers are what the indexing and the narrowing casts below
// rely on.
CHIDimension ReadDimension(const ScenarioNode& node)
{
    const std::vector<int64_t> v = ReadIntegers(node, 2, 0, kUInt32Max, "[width, height]");
    return CHIDimension{static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1])};
}

// Signed, unlike the boxes of `faces`, so left and top may be negative.
CHIRectangle ReadRectangle(const ScenarioNode& node)
{
    const std::vector<int64_t> v = ReadIntegers(node, 4, kInt32Min, kInt32Max, "[left, top, width, height]");
    return CHIRectangle{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                        static_cast<int32_t>(v[3])};
}

}  // namespace

// No settings at all and a zoomSource without its keys lead to the same recipe: no zoom source,
// mode 0.
std::unique_ptr<InitRecipe> ParseFaceSettings(const ScenarioNode* settings)
{
    if (settings == nullptr) {
        return std::make_unique<FaceSettings>(false, 0);
    }
    settings->AllowOnly({"zoomSource"});
    const ScenarioNode zoomSource = settings->At("zoomSource");
    zoomSource.AllowOnly({"has", "mode"});
    return std::make_unique<FaceSettings>(zoomSource.BoolOr("has", false),
                                          static_cast<int>(zoomSource.IntOr("mode", kInt32Min, kInt32Max, 0)));
}

std::unique_ptr<SimCommand> ParseFaceFrameCommand(const ScenarioNode& command)
{
    command.AllowOnly(
        {"kind", "sequence", "frame", "reference", "stream", "source", "crop", "roi", "clamp", "faces", "detected"});
    FaceFrameInput in;
    in.sequence = command.TextOr("sequence", "faces");
    if (const char* fault = NameLengthFault(in.sequence)) {
        command.At("sequence").Fail(std::string("expected a name that fits in file names, found ") + fault);
    }
    in.reference = ReadDimension(command.At("reference"));
    // The order matters: stream and source fall back to the reference, and the crop to the whole
    // source. With just a 4000 x 3000 reference given, the crop becomes {0, 0, 4000, 3000}.
    in.stream = command.Has("stream") ? ReadDimension(command.At("stream")) : in.reference;
    in.source = command.Has("source") ? ReadDimension(command.At("source")) : in.reference;
    in.crop = command.Has("crop")
                  ? ReadRectangle(command.At("crop"))
                  : CHIRectangle{0, 0, static_cast<int32_t>(in.source.width), static_cast<int32_t>(in.source.height)};
    in.hasRoi = command.Has("roi");
    if (in.hasRoi) {
        in.roi = ReadRectangle(command.At("roi"));
    }
    in.hasClamp = command.Has("clamp");
    if (in.hasClamp) {
        in.clamp = ReadRectangle(command.At("clamp"));
    }
    if (command.Has("faces")) {
        // The number is read only together with `faces`; without them it stays 0, in the record
        // and the picture too.
        in.frame = command.At("frame").UInt64();
        for (const ScenarioNode& face : command.At("faces").Items()) {
            face.AllowOnly({"id", "box"});
            const std::vector<int64_t> box =
                ReadIntegers(face.At("box"), 4, 0, kUInt32Max, "[left, top, width, height]");
            SmoothFace smooth{static_cast<int32_t>(face.At("id").Int(kInt32Min, kInt32Max)), QxFDRectangle{}};
            // The id is kept both beside the box and in it: Run looks up the history by the first,
            // while Execute is given only the box. Building `smooth` in two steps makes the
            // converted id available here.
            smooth.box = QxFDRectangle{static_cast<uint32_t>(box[0]),
                                       static_cast<uint32_t>(box[1]),
                                       static_cast<uint32_t>(box[2]),
                                       static_cast<uint32_t>(box[3]),
                                       0,
                                       smooth.id};
            in.faces.push_back(smooth);
        }
    }
    in.hasDetected = command.Has("detected");
    if (in.hasDetected) {
        const ScenarioNode list = command.At("detected");
        for (const ScenarioNode& face : list.Items()) {
            face.AllowOnly({"id", "race", "pitch", "rect"});
            const std::vector<int64_t> rect =
                ReadIntegers(face.At("rect"), 4, kInt32Min, kInt32Max, "[left, top, right, bottom]");
            in.detected.push_back(
                DetectedFace{static_cast<int32_t>(face.At("id").Int(kInt32Min, kInt32Max)),
                             static_cast<int32_t>(face.IntOr("race", kInt32Min, kInt32Max, 0)),
                             static_cast<int32_t>(face.IntOr("pitch", kInt32Min, kInt32Max, 0)),
                             QxFaceEdges{static_cast<int32_t>(rect[0]), static_cast<int32_t>(rect[1]),
                                         static_cast<int32_t>(rect[2]), static_cast<int32_t>(rect[3])}});
        }
        // Run copies the faces into a fixed array without a check of its own, so a longer list has
        // to be refused here.
        if (in.detected.size() > static_cast<size_t>(kMaxFaces)) {
            list.Fail("expected at most " + std::to_string(kMaxFaces) + " faces");
        }
    }
    return std::make_unique<FaceFrameCommand>(std::move(in));
}

}  // namespace pa_sim
