#pragma once

#include <cstdint>

namespace engine {

// The 48-bit linear congruential generator of the POSIX lrand48 family, held by one run instead of
// the process: a seed gives exactly the sequence srand48(seed) and lrand48() give, so recordings and
// golden values keep their meaning, while two runs in one process never draw from each other.
class Random {
public:
    explicit Random(long seed = 1) { setSeed(seed); }

    // As srand48: the low 32 bits of the seed become the high bits of the state.
    void setSeed(long seed);
    // A non-negative value in [0, 2^31).
    long next();
    // A value in [0, range) taken as next() modulo range; 0 when range <= 0, and then nothing is drawn.
    long next(long range);

private:
    uint64_t m_state = 0;
};

}  // namespace engine
