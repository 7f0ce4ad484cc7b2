#include "fontsetup.h"

#ifdef SHELL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace shell {

FontConfigurationReader::FontConfigurationReader()
{
#ifdef SHELL_HAVE_FONTCONFIG
    // The configuration fontconfig keeps as its current one, which Qt's font database then
    // takes as it is.
    reader_ = std::thread([] { FcInit(); });
#endif
}

void FontConfigurationReader::wait()
{
    if (reader_.joinable())
        reader_.join();
}

FontConfigurationReader::~FontConfigurationReader()
{
    wait();
}

} // namespace shell
