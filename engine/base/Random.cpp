#include "engine/base/Random.h"

#include <cstdlib>

namespace engine {

long random() { return lrand48(); }

long random(long range) { return range <= 0 ? 0 : lrand48() % range; }

void setRandomSeed(long seed) { srand48(seed); }

}  // namespace engine
