// The lines between a program and its office helper: every field comes back byte for byte,
// whatever it holds, and a line is one line.

#include <calcprotocol.h>
#include <paths.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace protocol = calc::protocol;

TEST(CalcProtocol, FieldsComeBackByteForByteInOneLine)
{
    const std::vector<std::vector<std::string>> requests = {
        {"range", "/home/u/100% отчёт.ods", "Отчет", "A1:E6", "300", "200", "zoom"},
        {"err", "call", "a tab\there, a newline\nthere, a return\r, and a %0A that is text"},
        {"range", "/tmp/\xff\xfe папка/CPP.ODS", "\x80", "%", "%%", "%2", "%zz"},
        {"ok", "", "", ""},
        {"start"},
    };
    for (const auto& fields : requests) {
        SCOPED_TRACE(fields[1 % fields.size()]);
        const std::string line = protocol::joinLine(fields);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\n');
        const std::string_view body(line.data(), line.size() - 1);
        EXPECT_EQ(body.find('\n'), std::string_view::npos);
        EXPECT_EQ(body.find('\r'), std::string_view::npos);
        EXPECT_EQ(size_t(std::count(body.begin(), body.end(), '\t')), fields.size() - 1);
        EXPECT_EQ(protocol::splitLine(body), fields);
    }
    EXPECT_TRUE(protocol::splitLine("").empty());
}

TEST(CalcProtocol, APathThatIsNotUtf8KeepsItsBytesThroughTheProgramsText)
{
    // The program holds paths as text; a name's bytes that are not UTF-8 go out and come back
    // as they were.
    const QByteArray bytes("/tmp/\xff\xfe \xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0/%09\t.ods");
    const QString path = shell::decodePath(bytes);
    const std::string line = protocol::joinLine({"ok", shell::encodePath(path).toStdString()});
    const auto fields = protocol::splitLine(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(shell::decodePath(QByteArray::fromStdString(fields[1])), path);
    EXPECT_EQ(QByteArray::fromStdString(fields[1]), bytes);
}
