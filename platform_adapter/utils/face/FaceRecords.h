// The face records exchanged with the host camera framework. Their byte layouts
// are the host's; every offset and size is pinned below.
#ifndef PLATFORM_ADAPTER_UTILS_FACE_FACERECORDS_H
#define PLATFORM_ADAPTER_UTILS_FACE_FACERECORDS_H

#include <cstddef>
#include <cstdint>

namespace QxNimb::Platform::Utils {

// Face slots of FDResults and entries of each FaceROIInformation list; longer face
// lists are bounded to this many faces.
constexpr int32_t kMaxFaces = 10;

// One face rectangle to smooth (command 3).
struct QxFDRectangle {
    uint32_t left;
    uint32_t top;
    uint32_t width;
    uint32_t height;
    uint64_t frameNumber;
    int32_t faceId;
};
static_assert(offsetof(QxFDRectangle, left) == 0, "host layout");
static_assert(offsetof(QxFDRectangle, top) == 4, "host layout");
static_assert(offsetof(QxFDRectangle, width) == 8, "host layout");
static_assert(offsetof(QxFDRectangle, height) == 12, "host layout");
static_assert(offsetof(QxFDRectangle, frameNumber) == 16, "host layout");
static_assert(offsetof(QxFDRectangle, faceId) == 24, "host layout");
static_assert(sizeof(QxFDRectangle) == 32, "host layout");

// Bytes of the geometry (left, top, width, height) at the start of QxFDRectangle.
constexpr size_t kQxFDRectangleGeometryBytes = offsetof(QxFDRectangle, frameNumber);

// A rectangle of the published face list, by its edges.
struct QxFaceEdges {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(QxFaceEdges) == 16, "host layout");

// One face of the published face list.
struct QxFaceRecord {
    int32_t faceId;
    int32_t race;
    QxFaceEdges faceRect;
    int32_t pitch;
    int32_t pairedFirst;
    int32_t pairedSecond;
    int32_t flag;  // 1 = set
    QxFaceEdges secondRect;
};
static_assert(offsetof(QxFaceRecord, faceId) == 0, "host layout");
static_assert(offsetof(QxFaceRecord, race) == 4, "host layout");
static_assert(offsetof(QxFaceRecord, faceRect) == 8, "host layout");
static_assert(offsetof(QxFaceRecord, pitch) == 24, "host layout");
static_assert(offsetof(QxFaceRecord, pairedFirst) == 28, "host layout");
static_assert(offsetof(QxFaceRecord, pairedSecond) == 32, "host layout");
static_assert(offsetof(QxFaceRecord, flag) == 36, "host layout");
static_assert(offsetof(QxFaceRecord, secondRect) == 40, "host layout");
static_assert(sizeof(QxFaceRecord) == 56, "host layout");

// The face list the host publishes in vendor tag "taviqFaceRects". The host's
// record may hold fewer faces than declared here: only the first faceCount
// faces (at most kMaxFaces) are ever read.
struct qxFaceInfo {
    int32_t faceCount;
    uint8_t reserved4[4];
    QxFaceRecord faces[kMaxFaces];
};
static_assert(offsetof(qxFaceInfo, faceCount) == 0, "host layout");
static_assert(offsetof(qxFaceInfo, faces) == 8, "host layout");

// Centre and size of a face rectangle as FDResults holds it.
struct FDFaceBox {
    int32_t centerX;
    int32_t centerY;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(FDFaceBox) == 16, "host layout");

// One face slot of FDResults; the reserved bytes are the host's and are kept.
struct FDFaceSlot {
    int32_t faceId;
    int32_t present;  // written as 1
    uint8_t reserved8[4];
    FDFaceBox faceBox;
    int32_t pairedSecond;
    int32_t pairedFirst;
    uint8_t reserved36[76];
    int32_t flag;  // 1 when the face list's flag is 1, else 0
    uint8_t reserved116[4];
    FDFaceBox secondBox;
    uint8_t reserved136[3724];
};
static_assert(offsetof(FDFaceSlot, faceId) == 0, "host layout");
static_assert(offsetof(FDFaceSlot, present) == 4, "host layout");
static_assert(offsetof(FDFaceSlot, faceBox) == 12, "host layout");
static_assert(offsetof(FDFaceSlot, pairedSecond) == 28, "host layout");
static_assert(offsetof(FDFaceSlot, pairedFirst) == 32, "host layout");
static_assert(offsetof(FDFaceSlot, flag) == 112, "host layout");
static_assert(offsetof(FDFaceSlot, secondBox) == 120, "host layout");
static_assert(sizeof(FDFaceSlot) == 3860, "host layout");

// The host's face-detection result record.
struct FDResults {
    uint8_t numFaces;
    uint8_t reserved1[3];
    FDFaceSlot faces[kMaxFaces];
};
static_assert(offsetof(FDResults, numFaces) == 0, "host layout");
static_assert(offsetof(FDResults, faces) == 4, "host layout");
static_assert(sizeof(FDResults) == 38604, "host layout");

// One entry of the ROI lists of FaceROIInformation.
struct FaceROIEntry {
    int32_t faceId;
    uint8_t reserved4[28];
    int32_t pitch;
    int32_t race;
};
static_assert(offsetof(FaceROIEntry, faceId) == 0, "host layout");
static_assert(offsetof(FaceROIEntry, pitch) == 32, "host layout");
static_assert(offsetof(FaceROIEntry, race) == 36, "host layout");
static_assert(sizeof(FaceROIEntry) == 40, "host layout");

// The host's per-request face ROI record; numFaces applies to both lists.
struct FaceROIInformation {
    uint64_t header;  // kept when the record is cleared
    uint8_t reserved8[8];
    uint32_t numFaces;
    FaceROIEntry unstabilizedROI[kMaxFaces];
    FaceROIEntry stabilizedROI[kMaxFaces];
    uint8_t reserved820[1044];
};
static_assert(offsetof(FaceROIInformation, header) == 0, "host layout");
static_assert(offsetof(FaceROIInformation, numFaces) == 16, "host layout");
static_assert(offsetof(FaceROIInformation, unstabilizedROI) == 20, "host layout");
static_assert(offsetof(FaceROIInformation, stabilizedROI) == 420, "host layout");
static_assert(offsetof(FaceROIInformation, reserved820) == 820, "host layout");
static_assert(sizeof(FaceROIInformation) == 1864, "host layout");

}  // namespace QxNimb::Platform::Utils

#endif
