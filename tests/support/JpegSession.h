// A JPEG utility on the registry, initialised with the host stand-in's callables:
// getDataList over MetadataStore and an ExifRecorder as setEXIFTagInfo. Request
// values are set by tag name; log lines are captured from construction on.
#ifndef TESTS_SUPPORT_JPEGSESSION_H
#define TESTS_SUPPORT_JPEGSESSION_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host_standin/CamxLog.h"
#include "host_standin/ExifRecorder.h"
#include "host_standin/LogCapture.h"
#include "host_standin/MetadataStore.h"
#include "platform_adapter/utils/JPEG/JPEGUtils.h"

namespace test_support {

// Checks a recorded tag's id, type, copy flag and count.
void ExpectTagHeader(const host_standin::RecordedExifTag& tag, uint32_t tagId, uint32_t type, uint8_t copy,
                     uint32_t count);

constexpr char kCaptureSection[] = "com.quorvia.capture.metadata";
constexpr char kCapabilitySection[] = "com.quorvia.device.capabilities";
constexpr char kJpegTag[] = "JPEGUtils";

class JpegSession : public testing::Test {
protected:
    static constexpr unsigned long kInstance = 0x4A50;

    JpegSession();
    ~JpegSession() override;

    // InitializeCmd through the registry with both stand-in callables; clears the log.
    void Initialize();
    // ExecuteCmd through the registry, with a record of its own or one of value1 and value2.
    void ExecuteRecord(int cmd, void* params);
    void Execute(int cmd, void* value1, void* value2 = nullptr);
    // The registry's object for kInstance.
    std::shared_ptr<QxNimb::Platform::Utils::JPEGUtils> Utils();

    // A request value of the capture section.
    template <typename T>
    void SetTag(const std::string& name, const T& value)
    {
        host_standin::MetadataStore::Instance().SetVendorValue(host_standin::Scope::Request, kCaptureSection, name,
                                                               value);
    }
    void SetText(const std::string& name, const std::string& text);
    // A request value of a standard Android tag (id without flags).
    template <typename T>
    void SetAndroidTag(uint32_t tagId, const T& value)
    {
        host_standin::MetadataStore::Instance().SetValue(host_standin::Scope::Request, tagId, value);
    }
    // Empties the request and static metadata, the recorded tags and both logs.
    void ResetRequest();

    std::vector<host_standin::RecordedExifTag> Tags() const { return m_recorder.Tags(); }
    // The masked JPEGUtils log lines as "P text", P one of D, I, W, E.
    std::vector<std::string> JpegLog() const;

    host_standin::ExifRecorder m_recorder;
    host_standin::LogCapture m_log;
};

}  // namespace test_support

#endif
