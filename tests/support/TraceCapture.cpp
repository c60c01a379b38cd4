/*
 * Records trace calls in thread-local state, so threads need no lock and do not see each other's
 * sections. The enabled tags are one atomic for all threads, and Reset() leaves them as they are.
 */
#include "tests/support/TraceCapture.h"

#include <atomic>

namespace test_support {

namespace {
std::atomic<uint64_t> g_enabledTags{0};
thread_local std::vector<std::string> t_begun;
thread_local int t_ended = 0;
}  // namespace

void TraceCapture::SetEnabledTags(uint64_t tags)
{
    g_enabledTags = tags;
}

std::vector<std::string> TraceCapture::BegunOnThisThread()
{
    return t_begun;
}

int TraceCapture::EndedOnThisThread()
{
    return t_ended;
}

void TraceCapture::Reset()
{
    t_begun.clear();
    t_ended = 0;
}

}  // namespace test_support

// These definitions take the place of libcutils' for the whole process.
extern "C" uint64_t atrace_get_enabled_tags()
{
    return test_support::g_enabledTags.load();
}

extern "C" void atrace_begin_body(const char* name)
{
    // A null name is kept as an empty text, since std::string cannot be built from null.
    test_support::t_begun.emplace_back(name != nullptr ? name : "");
}

extern "C" void atrace_end_body()
{
    ++test_support::t_ended;
}
