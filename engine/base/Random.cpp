/*
 * Advances a 48-bit state by multiply, add and mask, and takes each number from its high bits.
 */
#include "engine/base/Random.h"

namespace engine {
namespace {
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
}  // namespace

void Random::setSeed(long seed) { m_state = ((static_cast<uint64_t>(seed) & 0xFFFFFFFFULL) << 16) | 0x330E; }

long Random::next() {
    m_state = (kMultiplier * m_state + kIncrement) & kMask;
    // Dropping 17 of 48 bits leaves 31, so the result is never negative.
    return static_cast<long>(m_state >> 17);
}

long Random::next(long range) { return range <= 0 ? 0 : next() % range; }

}  // namespace engine
