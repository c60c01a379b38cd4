/*
 * Sets up one utility instance in the adapter's registry for each test, sends commands to it under
 * the same type and instance key, and removes it afterwards. MakeFace builds input records.
 */
#include "tests/support/FaceUtilsFixture.h"

#include "host_standin/MetadataStore.h"
#include "platform_adapter/PlatformAdapter.h"

namespace test_support {

namespace {
QxNimb::Platform::Utils::CommonUtils& Registry()
{
    return *QxNimb::Platform::PlatformAdapter::GetInstance()->GetCommonUtils();
}
}  // namespace

void FaceUtilsFixture::SetUp()
{
    Registry().Initialize(m_host.Funcs(), QxNimb::Platform::Utils::UTILS_TYPE_FD, kInstance);
    m_utils = std::static_pointer_cast<QxNimb::Platform::Utils::FDUtils>(
        Registry().GetIUtils(QxNimb::Platform::Utils::UTILS_TYPE_FD, kInstance));
    ASSERT_NE(m_utils, nullptr);
}

void FaceUtilsFixture::TearDown()
{
    // The fixture gives up its own reference before the registry is told to uninitialise the
    // instance.
    m_utils.reset();
    Registry().UnInitialize(QxNimb::Platform::Utils::UTILS_TYPE_FD, kInstance);
    host_standin::MetadataStore::Instance().Clear();
}

void* FaceUtilsFixture::Run(void* params, int cmd, void* start)
{
    void* out = start;
    Registry().Execute(params, out, QxNimb::Platform::Utils::UTILS_TYPE_FD, cmd, kInstance);
    return out;
}

QxNimb::Platform::Utils::QxFaceRecord MakeFace(int32_t faceId, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    QxNimb::Platform::Utils::QxFaceRecord face{};
    face.faceId = faceId;
    // Id 7 gives 107, 207, 307 and 407, so a mixed-up field shows.
    face.race = 100 + faceId;
    face.faceRect = {left, top, right, bottom};
    face.pitch = 200 + faceId;
    face.pairedFirst = 300 + faceId;
    face.pairedSecond = 400 + faceId;
    face.flag = 1;
    // Uneven offsets make this rectangle 2 wider and 4 taller than faceRect.
    face.secondRect = {left + 1, top + 1, right + 3, bottom + 5};
    return face;
}

}  // namespace test_support
