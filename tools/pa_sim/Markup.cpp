/*
 * Escapes text for markup in one pass over the input, so the ampersand of an inserted entity is
 * not escaped again; single quotes stay, so attributes need double quotes.
 */
#include "tools/pa_sim/Markup.h"

namespace pa_sim {

std::string MarkupText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace pa_sim
