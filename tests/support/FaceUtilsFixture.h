// A face ROI utility reached through the registry the way the host reaches it,
// initialised with a FaceHost record; the metadata store is cleared afterwards.
#ifndef TESTS_SUPPORT_FACEUTILSFIXTURE_H
#define TESTS_SUPPORT_FACEUTILSFIXTURE_H

#include <gtest/gtest.h>

#include <memory>

#include "host_standin/FaceHost.h"
#include "platform_adapter/utils/face/FDUtils.h"

namespace test_support {

class FaceUtilsFixture : public testing::Test {
protected:
    static constexpr unsigned long kInstance = 0xFACE;

    void SetUp() override;
    void TearDown() override;

    // Execute(params, out, 2, cmd, kInstance); returns what `out` became, starting from `start`.
    void* Run(void* params, int cmd, void* start = nullptr);
    // The answer of a command as the pack type it is.
    template <typename Pack>
    const Pack& RunForAnswer(void* params, int cmd)
    {
        void* out = Run(params, cmd);
        EXPECT_NE(out, nullptr);
        return *static_cast<const Pack*>(out);
    }

    host_standin::FaceHost m_host;
    std::shared_ptr<QxNimb::Platform::Utils::FDUtils> m_utils;
};

// A face of the published face list with the given edges; the other values are
// derived from the id so that each field is recognisable.
QxNimb::Platform::Utils::QxFaceRecord MakeFace(int32_t faceId, int32_t left, int32_t top, int32_t right,
                                               int32_t bottom);

}  // namespace test_support

#endif
