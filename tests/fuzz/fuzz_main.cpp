// One libFuzzer executable per entry function: FUZZ_ENTRY names it (see CMakeLists.txt).
#include "targets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::FUZZ_ENTRY(data, size);
}
