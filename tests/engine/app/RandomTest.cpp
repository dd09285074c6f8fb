/*
 * Holds Random to the sequence of the C library's srand48 and lrand48 for equal seeds, bounded
 * draws included.
 */
#include "engine/base/Random.h"

#include <cstdlib>

#include <gtest/gtest.h>

using engine::Random;

// The sequences recorded runs and golden values were made with: those of srand48 and lrand48.
TEST(Random, DrawsTheSequenceOfTheLibcGeneratorForTheSameSeed) {
    for (long seed : {0L, 1L, 7L, 42L, -1L, 1735084800L, 0x1234567890L}) {
        SCOPED_TRACE(seed);
        Random random(seed);
        srand48(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(random.next(), lrand48()) << "draw " << i;
        // Reseeding must restart the sequence even after 1000 draws.
        random.setSeed(seed);
        srand48(seed);
        // A range of 1 can only give 0 but still uses up a draw, as the reference does.
        for (long range : {1L, 2L, 3L, 10L, 20L, 1000L, 2147483647L}) {
            EXPECT_EQ(random.next(range), lrand48() % range) << "range " << range;
        }
    }
}

TEST(Random, AnEmptyRangeGivesZeroAndDrawsNothing) {
    Random random(3);
    Random reference(3);
    EXPECT_EQ(random.next(0), 0);
    EXPECT_EQ(random.next(-5), 0);
    EXPECT_EQ(random.next(), reference.next()) << "the sequence did not move";
}
