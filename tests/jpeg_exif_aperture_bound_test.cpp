// The F-number command (3): what the high-dynamic-range AEC aperture replaces,
// and which call fixes the highest aperture index for the process. The index is
// process-wide state, so each of its cases runs in a fresh process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/utils/JPEG/JPEGMetadataRecords.h"
#include "tests/support/JpegSession.h"

namespace {

using QxNimb::Platform::Utils::AECApertureInfo;
using QxNimb::Platform::Utils::JPEGUtils;

class JpegApertureBoundTest : public test_support::JpegSession {
protected:
    // A request whose scene selects the aperture step `index`.
    void SetStepRequest(int32_t index)
    {
        SetTag<int32_t>("cameraSceneMode", 19);
        SetTag<int32_t>("apertureMode", 1);
        SetTag<int32_t>("cameraFaingMode", 1);
        SetTag<int32_t>("portraitMode", 1);
        SetTag<int32_t>("apertureValue", index);
    }
    void SetCapability(std::optional<uint8_t> newApertureValues)
    {
        auto& store = host_standin::MetadataStore::Instance();
        if (newApertureValues.has_value()) {
            store.SetVendorValue<uint8_t>(host_standin::Scope::Static, test_support::kCapabilitySection,
                                          "newApertureValueSupported", *newApertureValues);
        } else {
            store.EraseVendor(host_standin::Scope::Static, test_support::kCapabilitySection,
                              "newApertureValueSupported");
        }
    }
    float RunAperture(float fNumber = 1.7f)
    {
        Execute(JPEGUtils::CMD_UPDATE_APERTURE, &fNumber);
        return fNumber;
    }
};

TEST_F(JpegApertureBoundTest, HaecKeepsTheCallersFNumberWithoutTheAecAperture)
{
    Initialize();
    struct Row {
        const char* name;
        bool aecAperture;
        float expected;
    };
    const Row rows[] = {
        {"AEC aperture present", true, 1.8f},
        {"AEC aperture absent", false, 1.7f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetRequest();
        SetTag<uint8_t>("aecHAECEnable", 1);
        SetTag<int32_t>("cameraSceneMode", 5);  // no aperture step: the HAEC value is the result
        if (row.aecAperture) {
            SetTag<AECApertureInfo>("AECApertureInfo", AECApertureInfo{0, 1.8f, 0});
        }
        EXPECT_FLOAT_EQ(RunAperture(), row.expected);
    }
}

// After a first call of each kind, a capture on a device with the new aperture
// values asks for step 20 (F13 in the 23-entry table). Only a first call that
// read the capability fixes the highest index; a capability read as false fixes
// the 17-entry table's bound, 16, and step 20 becomes step 16 (F8). A call whose
// lookup of the capability failed fixes neither the index nor the capability's id.
TEST_F(JpegApertureBoundTest, OnlyACallThatReadTheCapabilityFixesTheHighestIndex)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class FirstCall { BeforeInitialisation, WithoutCapability, CapabilityFalse, CapabilityTrue, LookupFails };
    struct Row {
        const char* name;
        FirstCall first;
        float expected;
    };
    const Row rows[] = {
        {"before initialisation", FirstCall::BeforeInitialisation, 13.0f},
        {"without the capability", FirstCall::WithoutCapability, 13.0f},
        {"capability false", FirstCall::CapabilityFalse, 8.0f},
        {"capability true", FirstCall::CapabilityTrue, 13.0f},
        // The fault pinned: a failed lookup of the capability fixing its preset
        // id for the process, so no later capture reads it (step 20 gives F16).
        {"capability lookup failed", FirstCall::LookupFails, 13.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EXIT(
            {
                if (row.first != FirstCall::BeforeInitialisation) {
                    Initialize();
                }
                SetStepRequest(3);
                if (row.first == FirstCall::CapabilityFalse || row.first == FirstCall::CapabilityTrue) {
                    SetCapability(row.first == FirstCall::CapabilityTrue ? 1 : 0);
                }
                auto& tags = host_standin::VendorTagRegistry::Instance();
                if (row.first == FirstCall::LookupFails) {
                    SetCapability(1);
                    tags.SetLookupFails(test_support::kCapabilitySection, "newApertureValueSupported", true);
                }
                RunAperture();
                tags.SetLookupFails(test_support::kCapabilitySection, "newApertureValueSupported", false);
                Initialize();
                SetStepRequest(20);
                SetCapability(1);
                const float fNumber = RunAperture();
                std::fprintf(stderr, "F-number %.2f", static_cast<double>(fNumber));
                std::exit(fNumber == row.expected ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
