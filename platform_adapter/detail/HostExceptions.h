// How the library's entry points keep exceptions that host callables throw (the
// host's own std::bad_alloc, or a type of any kind) from leaving through them.
#ifndef PLATFORM_ADAPTER_DETAIL_HOSTEXCEPTIONS_H
#define PLATFORM_ADAPTER_DETAIL_HOSTEXCEPTIONS_H

#include <exception>
#include <utility>

namespace QxNimb::Platform::detail {

// What an exception not derived from std::exception is called in a log line.
constexpr char kUnknownExceptionText[] = "an exception of unknown type";

// Runs `work`; true when it returned. An exception leaving it is caught, and
// `report` receives its description while it is still caught (what() lives no
// longer than the exception); the caller then answers as for a failed command.
template <typename Work, typename Report>
bool RunContained(Work&& work, Report&& report) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception& exception) {
        const char* pWhat = exception.what();
        std::forward<Report>(report)(pWhat != nullptr ? pWhat : kUnknownExceptionText);
    } catch (...) {
        std::forward<Report>(report)(kUnknownExceptionText);
    }
    return false;
}

}  // namespace QxNimb::Platform::detail

#endif
