#pragma once

namespace engine {

// The platform's 48-bit linear congruential generator: a non-negative value in [0, 2^31).
long random();
// A value in [0, range) taken as random() modulo range; 0 when range <= 0.
long random(long range);
void setRandomSeed(long seed);

}  // namespace engine
