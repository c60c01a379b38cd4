// Fixed-size loads and stores for the inline small-size paths. A memcpy of a
// constant size compiles to one load or store of that width and is well defined
// at any alignment.
#ifndef BOUNDS_CHECKED_DETAIL_WORD_ACCESS_H
#define BOUNDS_CHECKED_DETAIL_WORD_ACCESS_H

#include <cstddef>
#include <cstring>

namespace bounds_checked::detail {

// A block of Width bytes moved as one unit.
template <size_t Width>
struct Block {
    unsigned char bytes[Width];
};

template <size_t Width>
inline Block<Width> LoadBlock(const unsigned char* source)
{
    Block<Width> block;
    std::memcpy(block.bytes, source, Width);
    return block;
}

template <size_t Width>
inline void StoreBlock(unsigned char* target, const Block<Width>& block)
{
    std::memcpy(target, block.bytes, Width);
}

}  // namespace bounds_checked::detail

#endif
