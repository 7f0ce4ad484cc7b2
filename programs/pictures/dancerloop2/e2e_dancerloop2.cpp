// dancerloop2 is dancerloop under a second name: the same test.
#include "dance_e2e.h"

TEST(DancerLoop2E2E, AClickOnTheFormDancesInTheBox)
{
    danceAfterAClick("dancerloop2");
}
