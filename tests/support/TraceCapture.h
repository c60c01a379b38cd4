// Interposes the Android trace facility for the test executable: the enabled
// tags are set by the test and every section opened and closed is counted, per
// thread (tests run their own threads).
#ifndef TESTS_SUPPORT_TRACECAPTURE_H
#define TESTS_SUPPORT_TRACECAPTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

namespace TraceCapture {
void SetEnabledTags(uint64_t tags);
// Sections begun and ended on the calling thread since the last Reset.
std::vector<std::string> BegunOnThisThread();
int EndedOnThisThread();
void Reset();
}  // namespace TraceCapture

}  // namespace test_support

#endif
