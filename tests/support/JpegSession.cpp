/*
 * Drives one JPEG utility instance through the registry and records what it writes and logs. Tests
 * fill the request, call Initialize and then Execute, and read Tags() and JpegLog(). The metadata
 * store, host settings and registry outlast a test, so the constructor empties the first and the
 * destructor undoes all three.
 */
#include "tests/support/JpegSession.h"

#include "host_standin/HostProxy.h"
#include "host_standin/VendorTagRegistry.h"
#include "platform_adapter/PlatformAdapter.h"
#include "platform_adapter/utils/JPEG/JPEGParams.h"

namespace test_support {

using QxNimb::Platform::PlatformAdapter;
using QxNimb::Platform::Utils::JPEGCmdParams;
using QxNimb::Platform::Utils::JPEGInitParams;
using QxNimb::Platform::Utils::JPEGUtils;
using QxNimb::Platform::Utils::UTILS_TYPE_JPEG;

namespace {

std::string PriorityLetter(int priority)
{
    switch (priority) {
    case ANDROID_LOG_DEBUG:
        return "D";
    case ANDROID_LOG_INFO:
        return "I";
    case ANDROID_LOG_WARN:
        return "W";
    case ANDROID_LOG_ERROR:
        return "E";
    default:
        return std::to_string(priority);
    }
}

}  // namespace

void ExpectTagHeader(const host_standin::RecordedExifTag& tag, uint32_t tagId, uint32_t type, uint8_t copy,
                     uint32_t count)
{
    EXPECT_EQ(tag.tagId, tagId);
    EXPECT_EQ(tag.type, type);
    EXPECT_EQ(tag.copy, copy);
    EXPECT_EQ(tag.count, count);
}

JpegSession::JpegSession()
{
    ResetRequest();
}

JpegSession::~JpegSession()
{
    // Runs before the members are destroyed, so m_recorder still exists while the utility holding
    // its callable is shut down.
    PlatformAdapter::GetInstance()->GetCommonUtils()->UnInitialize(UTILS_TYPE_JPEG, kInstance);
    host_standin::Proxy::SetCustomEntryFiller(true);
    host_standin::Proxy::SetLensFacing(0);
    host_standin::VendorTagRegistry::Instance().SetAllLookupsFail(false);
    host_standin::MetadataStore::Instance().Clear();
}

void JpegSession::Initialize()
{
    JPEGInitParams params{m_recorder.Callable(), host_standin::MakeGetDataList()};
    PlatformAdapter::GetInstance()->GetCommonUtils()->Initialize(&params, UTILS_TYPE_JPEG, kInstance);
    // Drops the lines logged by initialisation, so JpegLog() starts with the first command.
    m_log.Clear();
}

void JpegSession::ExecuteRecord(int cmd, void* params)
{
    PlatformAdapter::GetInstance()->GetCommonUtils()->Execute(params, UTILS_TYPE_JPEG, cmd, kInstance);
}

void JpegSession::Execute(int cmd, void* value1, void* value2)
{
    // The record lives on this stack frame, so its address is valid only until Execute returns.
    JPEGCmdParams params{value1, value2};
    ExecuteRecord(cmd, &params);
}

std::shared_ptr<JPEGUtils> JpegSession::Utils()
{
    return std::static_pointer_cast<JPEGUtils>(
        PlatformAdapter::GetInstance()->GetCommonUtils()->GetIUtils(UTILS_TYPE_JPEG, kInstance));
}

void JpegSession::SetText(const std::string& name, const std::string& text)
{
    host_standin::MetadataStore::Instance().SetVendorText(host_standin::Scope::Request, kCaptureSection, name, text);
}

void JpegSession::ResetRequest()
{
    // These stores are shared by the whole process; values left by an earlier test would otherwise
    // show up in this one.
    host_standin::MetadataStore::Instance().Clear();
    host_standin::CamxLog::Clear();
    m_recorder.Clear();
    m_log.Clear();
}

std::vector<std::string> JpegSession::JpegLog() const
{
    std::vector<std::string> lines;
    for (const host_standin::LogLine& line : m_log.MaskedLines()) {
        // Lines of other tags are left out, so logging elsewhere does not disturb an exact
        // comparison.
        if (line.tag == kJpegTag) {
            lines.push_back(PriorityLetter(line.priority) + " " + line.text);
        }
    }
    return lines;
}

}  // namespace test_support
