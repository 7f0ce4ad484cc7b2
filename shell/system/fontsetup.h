#pragma once
// The font configuration (fontconfig's files and the caches of every installed font) is read
// the first time a text is laid out: some 7 ms, which the program's first look would wait for
// (a text box lays out its text as it is made). Read on a thread of its own while the
// application connects to the display, it is ready by the time the first text needs it.

#include <thread>

namespace shell {

class FontConfigurationReader {
public:
    FontConfigurationReader();
    // Waits for the reading (the destructor waits too). Qt must not read the configuration
    // meanwhile: it would read it once more, in parallel.
    void wait();
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

private:
    std::thread reader_;
};

} // namespace shell
