#pragma once
// Small helpers of in-process tests: the user's locale, run-time error numbers, readable failures.

#include <QString>

#include <functional>

#include <ostream>
#include <string>

// Failures show texts as texts.
void PrintTo(const QString& s, std::ostream* os);

namespace shell::testing {

// Switches the user's locale (LC_ALL) for one scope and back.
class LocaleScope {
public:
    explicit LocaleScope(const char* locale);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    std::string saved_;
    bool had_ = false;
};

// The number of the run-time error the call raises, or 0 when it raises none.
int errorOf(const std::function<void()>& call);

} // namespace shell::testing
