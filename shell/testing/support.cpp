/*
 * Implements test helpers that swap LC_ALL for a scope, turn a raised RuntimeError into its number
 * and print a QString in quotes.
 */
#include "support.h"
#include "../convert.h"
#include "../errors.h"

#include <cstdlib>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace shell::testing {

LocaleScope::LocaleScope(const char* locale)
{
    const char* old = std::getenv("LC_ALL");
    // Keeps an unset variable apart from an empty one.
    had_ = old != nullptr;
    saved_ = old ? old : "";
    setenv("LC_ALL", locale, 1);
    reloadUserLocale();
}

LocaleScope::~LocaleScope()
{
    if (had_)
        setenv("LC_ALL", saved_.c_str(), 1);
    else
        unsetenv("LC_ALL");
    reloadUserLocale();
}

int errorOf(const std::function<void()>& call)
{
    try {
        // Exceptions of other types pass through.
        call();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

} // namespace shell::testing
