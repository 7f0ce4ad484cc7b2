// calcagent: the helper process through which a program drives its private spreadsheet
// office. The program starts it, talks to it by lines on its standard input and output, and
// ends it by closing its input. The helper keeps the office's UNO libraries out of the
// program's own link, and it outlives a program that was killed just long enough to kill
// the office and remove its folder.
//
// The requests and their answers are in calcprotocol.h.

#include "../calcprotocol.h"
#include "leftovers.h"
#include "office.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XExporter.hpp>
#include <com/sun/star/document/XFilter.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/sheet/XFunctionAccess.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace css;
using calc::Error;
using calc::Failure;
using calc::ou;
using calc::utf8;
namespace protocol = calc::protocol;

namespace {

calc::Office g_office;

void answer(const std::vector<std::string>& fields)
{
    const std::string line = protocol::joinLine(fields);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

beans::PropertyValue prop(const char* name, const uno::Any& value)
{
    beans::PropertyValue p;
    p.Name = ::rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

uno::Sequence<beans::PropertyValue> props(std::initializer_list<beans::PropertyValue> list)
{
    uno::Sequence<beans::PropertyValue> seq(sal_Int32(list.size()));
    std::copy(list.begin(), list.end(), seq.getArray());
    return seq;
}

// A size in pixels, or (with the bounds given) a time in milliseconds.
int toInt(const std::string& s, long most = 20000, const char* what = "size")
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end || v < 1 || v > most)
        throw Error(Failure::Call, std::string("bad ") + what + ": " + s);
    return int(v);
}

// The pixel size to render an item of the given size (1/100 mm) at, for the mode and the
// pixel density the request names, if it names one (the field after the mode).
void fit(const std::vector<std::string>& f, size_t modeField, const awt::Size& size, int* w, int* h)
{
    const int ppi = f.size() > modeField + 1 ? toInt(f[modeField + 1], 9600, "pixel density") : protocol::kNaturalPpi;
    protocol::fitItem(f[modeField], size.Width, size.Height, 2540.0, ppi, w, h);
}

// The documents loaded so far, each with the file's identity when it was loaded: a file
// written again or replaced is loaded anew.
struct Loaded {
    uno::Reference<lang::XComponent> doc;
    struct timespec mtime {};
    off_t size = 0;
    ino_t inode = 0;
};
std::map<std::string, Loaded> g_docs;

void closeDoc(Loaded& l)
{
    try {
        uno::Reference<util::XCloseable> c(l.doc, uno::UNO_QUERY);
        if (c.is())
            c->close(true);
        else if (l.doc.is())
            l.doc->dispose();
    } catch (const uno::Exception&) {
    }
    l.doc.clear();
}

bool isUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// The office names files by Unicode text, so a path that is not UTF-8 (a folder named in
// another encoding) is handed to it as a link of its own in the scratch folder.
int links = 0;
std::string officePath(const std::string& path)
{
    if (isUtf8(path))
        return path;
    // The link keeps the file's extension, by which the office also tells its type.
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    std::string extension = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(dot)
                                                                                                    : "";
    if (!isUtf8(extension) || extension.size() > 16)
        extension.clear();
    const std::string link = g_office.scratchFile("book-" + std::to_string(++links) + extension);
    if (symlink(path.c_str(), link.c_str()) != 0)
        throw Error(Failure::NoFile, "нет файла " + path);
    return link;
}

uno::Reference<lang::XComponent> document(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw Error(Failure::NoFile, "нет файла " + path);
    auto it = g_docs.find(path);
    if (it != g_docs.end()) {
        const Loaded& l = it->second;
        if (l.inode == st.st_ino && l.size == st.st_size && l.mtime.tv_sec == st.st_mtim.tv_sec
            && l.mtime.tv_nsec == st.st_mtim.tv_nsec)
            return l.doc;
        closeDoc(it->second);
        g_docs.erase(it);
    }
    uno::Sequence<beans::PropertyValue> args = props(
        {prop("Hidden", uno::Any(true)), prop("ReadOnly", uno::Any(true))});
    uno::Reference<lang::XComponent> doc;
    try {
        doc = g_office.desktop()->loadComponentFromURL(calc::fileUrl(officePath(path)), "_blank", 0, args);
    } catch (const uno::Exception& e) {
        throw Error(Failure::Call, "не удаётся загрузить документ " + path + ": " + utf8(e.Message));
    }
    // There, but not a document the office can read (empty, cut short, something else).
    if (!doc.is())
        throw Error(Failure::Call, "не удаётся загрузить документ " + path);
    Loaded l;
    l.doc = doc;
    l.mtime = st.st_mtim;
    l.size = st.st_size;
    l.inode = st.st_ino;
    g_docs[path] = l;
    return doc;
}

uno::Reference<sheet::XSpreadsheet> sheetOf(const uno::Reference<lang::XComponent>& doc, const std::string& name)
{
    uno::Reference<sheet::XSpreadsheetDocument> sd(doc, uno::UNO_QUERY);
    if (!sd.is())
        throw Error(Failure::NoItem, "документ не является электронной таблицей");
    uno::Reference<container::XNameAccess> sheets(sd->getSheets(), uno::UNO_QUERY_THROW);
    if (!sheets->hasByName(ou(name)))
        throw Error(Failure::NoItem, "нет листа «" + name + "»");
    return uno::Reference<sheet::XSpreadsheet>(sheets->getByName(ou(name)), uno::UNO_QUERY_THROW);
}

int counter = 0;
std::string nextPng()
{
    return g_office.scratchFile("render-" + std::to_string(++counter) + ".png");
}

std::vector<std::string> renderRange(const std::vector<std::string>& f)
{
    if (f.size() != 7 && f.size() != 8)
        throw Error(Failure::Call, "range takes six or seven fields");
    auto doc = document(f[1]);
    auto sheet = sheetOf(doc, f[2]);
    uno::Reference<table::XCellRange> range;
    try {
        range = sheet->getCellRangeByName(ou(f[3]));
    } catch (const uno::Exception&) {
    }
    if (!range.is())
        throw Error(Failure::NoItem, "нет диапазона " + f[3]);
    int w = toInt(f[4]), h = toInt(f[5]);
    awt::Size size;
    uno::Reference<beans::XPropertySet>(range, uno::UNO_QUERY_THROW)->getPropertyValue("Size") >>= size;
    fit(f, 6, size, &w, &h);
    uno::Reference<frame::XModel> model(doc, uno::UNO_QUERY_THROW);
    uno::Reference<view::XSelectionSupplier> sel(model->getCurrentController(), uno::UNO_QUERY_THROW);
    sel->select(uno::Any(range));
    const std::string out = nextPng();
    // The selection's export comes out one pixel wider and higher than asked for.
    uno::Sequence<beans::PropertyValue> data = props({prop("PixelWidth", uno::Any(sal_Int32(std::max(1, w - 1)))),
                                                      prop("PixelHeight", uno::Any(sal_Int32(std::max(1, h - 1))))});
    uno::Sequence<beans::PropertyValue> args = props({prop("FilterName", uno::Any(ou("calc_png_Export"))),
                                                      prop("FilterData", uno::Any(data)),
                                                      prop("SelectionOnly", uno::Any(true))});
    uno::Reference<frame::XStorable>(doc, uno::UNO_QUERY_THROW)->storeToURL(calc::fileUrl(out), args);
    return {protocol::kOk, out, std::to_string(w), std::to_string(h)};
}

std::vector<std::string> renderChart(const std::vector<std::string>& f)
{
    if (f.size() != 6 && f.size() != 7)
        throw Error(Failure::Call, "chart takes five or six fields");
    auto doc = document(f[1]);
    auto sheet = sheetOf(doc, f[2]);
    int w = toInt(f[3]), h = toInt(f[4]);
    uno::Reference<drawing::XDrawPageSupplier> dps(sheet, uno::UNO_QUERY_THROW);
    uno::Reference<container::XIndexAccess> page(dps->getDrawPage(), uno::UNO_QUERY_THROW);
    uno::Reference<drawing::XShape> chart;
    for (sal_Int32 i = 0; i < page->getCount() && !chart.is(); ++i) {
        uno::Reference<drawing::XShape> shape(page->getByIndex(i), uno::UNO_QUERY);
        if (shape.is() && shape->getShapeType() == "com.sun.star.drawing.OLE2Shape")
            chart = shape;
    }
    if (!chart.is())
        throw Error(Failure::NoItem, "на листе «" + f[2] + "» нет диаграммы");
    fit(f, 5, chart->getSize(), &w, &h);
    auto factory = g_office.context()->getServiceManager();
    uno::Reference<document::XExporter> exporter(
        factory->createInstanceWithContext("com.sun.star.drawing.GraphicExportFilter", g_office.context()),
        uno::UNO_QUERY_THROW);
    exporter->setSourceDocument(uno::Reference<lang::XComponent>(chart, uno::UNO_QUERY_THROW));
    const std::string out = nextPng();
    uno::Sequence<beans::PropertyValue> data = props(
        {prop("PixelWidth", uno::Any(sal_Int32(w))), prop("PixelHeight", uno::Any(sal_Int32(h)))});
    uno::Sequence<beans::PropertyValue> args = props({prop("URL", uno::Any(calc::fileUrl(out))),
                                                      prop("MediaType", uno::Any(ou("image/png"))),
                                                      prop("FilterData", uno::Any(data))});
    uno::Reference<document::XFilter>(exporter, uno::UNO_QUERY_THROW)->filter(args);
    return {protocol::kOk, out, std::to_string(w), std::to_string(h)};
}

std::vector<std::string> pi()
{
    auto factory = g_office.context()->getServiceManager();
    uno::Reference<sheet::XFunctionAccess> fa(
        factory->createInstanceWithContext("com.sun.star.sheet.FunctionAccess", g_office.context()),
        uno::UNO_QUERY_THROW);
    double v = 0;
    if (!(fa->callFunction("PI", {}) >>= v))
        throw Error(Failure::Call, "PI gave no number");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return {protocol::kOk, buf};
}

std::vector<std::string> handle(const std::vector<std::string>& f)
{
    const std::string& cmd = f[0];
    // The connect timeout the program asked for holds for the office started again too.
    static int connectTimeoutMs = protocol::kConnectTimeoutMs;
    if (cmd == protocol::kStart) {
        if (f.size() > 1)
            connectTimeoutMs = toInt(f[1], 600000, "timeout");
        if (!g_office.running())
            g_office.start(connectTimeoutMs);
        return {protocol::kOk, std::to_string(g_office.pid()), g_office.folder()};
    }
    if (g_office.lost()) {
        // A link stays live: an office that died is started again for the next picture.
        g_docs.clear();
        if (cmd == protocol::kQuit)
            return {protocol::kOk};
        g_office.start(connectTimeoutMs);
    }
    if (!g_office.running())
        throw Error(Failure::Call, "the office is not running");
    if (cmd == protocol::kPi)
        return pi();
    if (cmd == protocol::kRange)
        return renderRange(f);
    if (cmd == protocol::kChart)
        return renderChart(f);
    if (cmd == protocol::kQuit) {
        for (auto& [path, l] : g_docs)
            closeDoc(l);
        g_docs.clear();
        g_office.terminate();
        return {protocol::kOk};
    }
    throw Error(Failure::Call, "unknown request " + cmd);
}

const char* failureName(Failure f)
{
    switch (f) {
    case Failure::NoOffice: return protocol::kNoOffice;
    case Failure::NoFile: return protocol::kNoFile;
    case Failure::NoItem: return protocol::kNoItem;
    case Failure::Call: return protocol::kCall;
    }
    return protocol::kCall;
}

// The end however it comes: the program closed our input (it ends or lets go of the office),
// or died (its death signal), or someone asked us to stop. The office is asked to quit and
// goes first, then we leave without running the UNO libraries' own teardown. At the input's
// end the main thread asks through UNO; on a signal the main thread may be inside a call to
// the office, so the office is asked by a signal of its own.
// The input's end and the death signal usually come together: the first to come does the
// work, the other waits here for the process to end. An office that hangs as it quits holds
// that work up: a signal that waits for it in vain kills the office's group and leaves, and
// the janitor clears its files.
std::timed_mutex g_finishing;

[[noreturn]] void finish(int status, bool throughUno)
{
    // The work through UNO takes 5 s at most where the office answers (see Office::terminate).
    if (throughUno) {
        g_finishing.lock();
    } else if (!g_finishing.try_lock_for(std::chrono::seconds(6))) {
        if (const pid_t office = g_office.pid(); office > 0) {
            ::kill(-office, SIGKILL);
            ::kill(office, SIGKILL);
        }
        _exit(status);
    }
    if (throughUno) {
        for (auto& [path, l] : g_docs)
            closeDoc(l);
        g_office.terminate();
    } else {
        g_office.stop();
    }
    std::fflush(stdout);
    _exit(status);
}

} // namespace

// A small process of our own that outlives us only to clear up should we be killed: it waits
// for the end of a pipe whose other end only we hold, then removes our office's folder and
// pipes (the office dies with us, by its death signal). It is started before anything else,
// while this process has one thread, and holds none of the program's pipes, so that the
// program sees our end as soon as it comes.
void startJanitor()
{
    int guard[2];
    if (pipe(guard) != 0)
        return;
    const pid_t helper = getpid();
    const pid_t janitor = fork();
    if (janitor != 0) {
        close(guard[0]);
        if (janitor < 0)
            close(guard[1]);
        else
            fcntl(guard[1], F_SETFD, FD_CLOEXEC); // not for the office
        return;
    }
    close(guard[1]);
    const int devnull = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd)
        dup2(devnull, fd);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != guard[0])
            close(fd);
    char c;
    while (read(guard[0], &c, 1) < 0 && errno == EINTR) {
    }
    // The office gets its death signal only after our end shows here: what it was still
    // writing then is cleared by a second pass.
    calc::clearUpAfter(helper);
    usleep(100000);
    calc::clearUpAfter(helper);
    _exit(0);
}

int main()
{
    startJanitor();
    // Block the stop signals in every thread (UNO's included); one thread waits for them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // The program that started us may die without a word: then we stop too.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1)
        finish(0, false);
    std::thread([stops] {
        int sig = 0;
        sigwait(&stops, &sig);
        finish(0, false);
    }).detach();

    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> fields = protocol::splitLine(line);
        if (fields.empty())
            continue;
        try {
            answer(handle(fields));
        } catch (const Error& e) {
            answer({protocol::kErr, failureName(e.failure), e.what()});
        } catch (const uno::Exception& e) {
            answer({protocol::kErr, protocol::kCall, utf8(e.Message)});
        } catch (const std::exception& e) {
            answer({protocol::kErr, protocol::kCall, e.what()});
        }
    }
    finish(0, true);
}
