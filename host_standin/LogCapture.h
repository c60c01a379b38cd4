// Captures the Android log lines the library writes (priority, tag, text).
//
// While a LogCapture exists every liblog line goes to it (and DEBUG lines are
// let through); lines whose "%s<%d>: " prefix carries a source line can be
// compared with the line number masked as "<line>".
#ifndef HOST_STANDIN_LOGCAPTURE_H
#define HOST_STANDIN_LOGCAPTURE_H

#include <android/log.h>

#include <string>
#include <vector>

namespace host_standin {

struct LogLine {
    int priority;
    std::string tag;
    std::string text;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Lines with "<digits>: " after the operation name replaced by "<line>: ".
    std::vector<LogLine> MaskedLines() const;
    // Number of lines with this priority, tag and masked text.
    size_t Count(int priority, const std::string& tag, const std::string& maskedText) const;
    void Clear();

    static std::string MaskLine(const std::string& text);
    // The tag liblog substitutes for a null tag (the program's name).
    static std::string NullTag();
};

}  // namespace host_standin

#endif
