// The relation between the library's fixed inner tag ids and the host's tag ids.
//
// Standard camera metadata tags convert through two constant tables. The host's
// private vendor-tag sections and the com.quorvia sections get their run-time
// ids when Instance() creates the singleton: it asks the host for the id of the
// first tag of each known range and records (run-time id, first inner id, count)
// per range. A relation whose lookups all succeeded is kept for the process; one
// with a failed lookup serves only the call that built it, and the next call
// asks the host again. Every other id converts to itself.
#ifndef TAG_RELATION_TAGMAPRELATION_H
#define TAG_RELATION_TAGMAPRELATION_H

#include <memory>
#include <tuple>
#include <vector>

#include "platform_adapter/Export.h"

namespace ZrCamera {

class PA_EXPORT TagMapRelation {
    struct ConstructionKey {};

public:
    // The process-wide relation; the first call creates it and fills the ranges.
    // Until the host has answered every lookup, each call builds a new relation
    // (its failed ranges map from 0). Empty only if the relation cannot be
    // allocated.
    static std::shared_ptr<TagMapRelation> Instance();

    // The host tag id for an inner id. Lock-free: the ranges are complete and
    // fixed once any caller holds the instance.
    unsigned int ConvertInnerEnum2OutEnum(unsigned int innerId) const;

    // Only Instance() can construct (through make_shared).
    explicit TagMapRelation(ConstructionKey);
    TagMapRelation(const TagMapRelation&) = delete;
    TagMapRelation& operator=(const TagMapRelation&) = delete;

private:
    // Asks the host for each range's run-time id and fills the range list; true
    // when every lookup succeeded.
    PA_HIDDEN bool MakeQcomSectionRelation();

    // (outBase, innerStart, count) per range, in record order; fixed once built.
    std::vector<std::tuple<unsigned int, unsigned int, int>> m_sectionRelation;
    bool m_complete = false;
};

}  // namespace ZrCamera

#endif
