#include "dance_e2e.h"

TEST(DancerLoopE2E, AClickOnTheFormDancesInTheBox) { danceAfterAClick("dancerloop"); }
