// A stand-in for the office helper (calcagent) for the screen tests: it speaks the helper's
// protocol on its standard input and output and renders every range and chart as the item of
// oleitem.h, at the size the protocol's rules give, so that a test knows each pixel of the
// picture an OLE container is sent. No office is started; the input's end ends it.

#include "oleitem.h"

#include <calcprotocol.h>

#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <string>

namespace protocol = calc::protocol;

namespace {

void answer(const std::vector<std::string>& fields)
{
    const std::string line = protocol::joinLine(fields);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// range <file> <sheet> <A1> <w> <h> <mode> [<ppi>], chart <file> <sheet> <w> <h> <mode> [<ppi>]
std::vector<std::string> render(const std::vector<std::string>& f, size_t sizeField, const QTemporaryDir& folder)
{
    if (f.size() < sizeField + 3)
        return {protocol::kErr, protocol::kCall, "too few fields"};
    int w = std::stoi(f[sizeField]), h = std::stoi(f[sizeField + 1]);
    const std::string& mode = f[sizeField + 2];
    const double ppi = f.size() > sizeField + 3 ? std::stod(f[sizeField + 3]) : protocol::kNaturalPpi;
    protocol::fitItem(mode, screens::oleitem::kWidthTwips, screens::oleitem::kHeightTwips, 1440.0, ppi, &w, &h);
    static int count = 0;
    const QString png = folder.filePath(QStringLiteral("render-%1.png").arg(++count));
    if (!screens::oleitem::rendered(QSize(w, h)).save(png, "PNG"))
        return {protocol::kErr, protocol::kCall, "cannot write " + png.toStdString()};
    return {protocol::kOk, png.toStdString(), std::to_string(w), std::to_string(h)};
}

} // namespace

int main()
{
    QTemporaryDir folder;
    for (std::string line; std::getline(std::cin, line);) {
        const std::vector<std::string> f = protocol::splitLine(line);
        if (f.empty())
            continue;
        if (f[0] == protocol::kStart)
            answer({protocol::kOk, "0", folder.path().toStdString()});
        else if (f[0] == protocol::kRange)
            answer(render(f, 4, folder));
        else if (f[0] == protocol::kChart)
            answer(render(f, 3, folder));
        else
            answer({protocol::kErr, protocol::kCall, "not rendered here: " + f[0]});
    }
    return 0;
}
