// Keeps the nodes of an emptied std::map for reuse, so that refilling the map
// with no more than Capacity entries allocates nothing. The face caches are
// emptied and refilled on every frame with the same handful of faces.
#ifndef PLATFORM_ADAPTER_UTILS_FACE_MAPNODEPOOL_H
#define PLATFORM_ADAPTER_UTILS_FACE_MAPNODEPOOL_H

#include <cstddef>
#include <new>
#include <utility>

namespace QxNimb::Platform::Utils::detail {

template <typename Map, std::size_t Capacity>
class MapNodePool {
public:
    using Key = typename Map::key_type;
    using Mapped = typename Map::mapped_type;

    // Empties the map, keeping up to Capacity of its nodes (the rest are freed).
    void Clear(Map& map) noexcept
    {
        while (!map.empty()) {
            typename Map::node_type node = map.extract(map.begin());
            if (m_count < Capacity) {
                m_nodes[m_count++] = std::move(node);
            }
        }
    }

    // map[key] = value, reusing a kept node for a new key. Should a new node be
    // needed and memory run out, the entry is left out (a lookup then finds the
    // key absent) rather than throwing to the host.
    void Assign(Map& map, const Key& key, const Mapped& value) noexcept
    {
        auto found = map.find(key);
        if (found != map.end()) {
            found->second = value;
            return;
        }
        if (m_count > 0) {
            typename Map::node_type& node = m_nodes[--m_count];
            node.key() = key;
            node.mapped() = value;
            map.insert(std::move(node));
            return;
        }
        try {
            map.emplace(key, value);
        } catch (const std::bad_alloc&) {
        }
    }

private:
    typename Map::node_type m_nodes[Capacity];
    std::size_t m_count = 0;
};

}  // namespace QxNimb::Platform::Utils::detail

#endif
