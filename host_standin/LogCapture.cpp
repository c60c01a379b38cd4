#include "host_standin/LogCapture.h"

#include <android/log.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <new>

namespace host_standin {

namespace {

std::mutex g_mutex;
std::vector<LogLine>* g_lines = nullptr;

void CaptureLogger(const struct __android_logger_data* pData, const char* pMessage)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_lines == nullptr) {
        return;
    }
    // liblog calls this under its own lock: nothing may escape, not even a
    // failed allocation (the line is then lost).
    try {
        g_lines->push_back(
            LogLine{pData->priority, pData->tag != nullptr ? pData->tag : "", pMessage != nullptr ? pMessage : ""});
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

// liblog holds its own lock while it calls the logger, so the logger is swapped
// outside g_mutex to keep one lock order (liblog's, then ours).
LogCapture::LogCapture()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_lines = new std::vector<LogLine>();
    }
    __android_log_set_logger(&CaptureLogger);
    __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
}

LogCapture::~LogCapture()
{
    __android_log_set_logger(&__android_log_stderr_logger);
    std::lock_guard<std::mutex> lock(g_mutex);
    delete g_lines;
    g_lines = nullptr;
}

std::vector<LogLine> LogCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return *g_lines;
}

std::vector<LogLine> LogCapture::MaskedLines() const
{
    std::vector<LogLine> lines = Lines();
    for (LogLine& line : lines) {
        line.text = MaskLine(line.text);
    }
    return lines;
}

size_t LogCapture::Count(int priority, const std::string& tag, const std::string& maskedText) const
{
    size_t count = 0;
    for (const LogLine& line : MaskedLines()) {
        if (line.priority == priority && line.tag == tag && line.text == maskedText) {
            ++count;
        }
    }
    return count;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines->clear();
}

std::string LogCapture::MaskLine(const std::string& text)
{
    const size_t open = text.find('<');
    if (open == std::string::npos) {
        return text;
    }
    size_t close = open + 1;
    while (close < text.size() && std::isdigit(static_cast<unsigned char>(text[close])) != 0) {
        ++close;
    }
    if (close == open + 1 || text.compare(close, 3, ">: ") != 0) {
        return text;
    }
    return text.substr(0, open) + "<line>" + text.substr(close + 1);
}

std::string LogCapture::NullTag()
{
    return program_invocation_short_name;
}

}  // namespace host_standin
