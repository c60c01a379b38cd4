// A small deterministic generator for test sweeps, so that a failing input can
// be replayed from its seed.
#ifndef TESTS_SUPPORT_LCG_H
#define TESTS_SUPPORT_LCG_H

#include <cstddef>
#include <cstdint>

namespace test_support {

class Lcg {
public:
    explicit Lcg(uint64_t seed) : m_state(seed) {}
    uint64_t Next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return m_state ^ (m_state >> 29);
    }
    size_t Below(size_t bound) { return static_cast<size_t>(Next() % bound); }

private:
    uint64_t m_state;
};

}  // namespace test_support

#endif
