// One libFuzzer executable per entry function: FUZZ_ENTRY names it (see CMakeLists.txt).
#include "targets.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's decoders warn about every broken file (a seek past the end, a bad header): millions
    // of lines that would only slow the run. Crashes and sanitizer reports still come through.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            std::abort();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::FUZZ_ENTRY(data, size);
}
