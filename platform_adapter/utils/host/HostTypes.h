// Host types that cross the utility interface by pointer only; their layouts are
// the host's and this library never looks inside them.
#ifndef PLATFORM_ADAPTER_UTILS_HOST_HOSTTYPES_H
#define PLATFORM_ADAPTER_UTILS_HOST_HOSTTYPES_H

class ChiMetadata;
class MetaBuffer;

namespace Nimb::Frameworks {
class DataTableManager;
}

#endif
