// Text for XML and HTML documents: the SVG pictures and the index pages.
#ifndef TOOLS_PA_SIM_MARKUP_H
#define TOOLS_PA_SIM_MARKUP_H

#include <string>

namespace pa_sim {

// `text` with '<', '>', '&' and '"' replaced by their entities, so it can stand
// in an element or a quoted attribute.
std::string MarkupText(const std::string& text);

}  // namespace pa_sim

#endif
