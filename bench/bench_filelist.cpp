// The file list on a folder of 100 000 files, against three plain listings of the same folder
// with the same filters in the same run: regular files, no hidden ones, sorted by name
// without regard to case; once every file ("*.*"), once a pattern ("*.bmp", a tenth of them).
// The plain listings are QDir::entryList with its own sort, QDirIterator with one sort of
// the names by their case-folded keys, and readdir with the same sort (the names matched by
// fnmatch, the kind taken from the entry, a status only for links). The shell's side is
// its folder reading alone, and the file list control's Refresh (reading, the model and the
// view's repaint). Scrolling the shown list a page at a time, repainted, shows that the view
// stays responsive.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_filelist
//
// It prints Google Benchmark's table, then the shell's time as a multiple of each plain
// listing's (medians of the repetitions). The folder is made under $TMPDIR and removed at
// the end.

#include <shell.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "timings.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFiles = 100000;
QString g_folder;

void makeFolder(const QString& folder)
{
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray name = QFile::encodeName(
            folder
            + (i % 10 == 0 ? QStringLiteral("/Рисунок %1.bmp") : QStringLiteral("/file%1.txt"))
                  .arg(i, 6, 10, QLatin1Char('0')));
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    // And what the filters leave out: hidden files and folders.
    for (int i = 0; i < 100; ++i) {
        const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/.hidden%1").arg(i)).constData(),
                              O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
        QDir(folder).mkdir(QStringLiteral("folder%1").arg(i));
    }
}

class Lists : public shell::Form {
public:
    Lists() : Form("Form1")
    {
        design(5235, 3255).caption("Form1");
        File1.design(1680, 120, 1575, 2040);
    }
    shell::FileListBox File1{*this, "File1"};
};

void listAllQDir(benchmark::State& state)
{
    for (auto _ : state) {
        const QStringList names = QDir(g_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        benchmark::DoNotOptimize(names.size());
    }
}

// Names sorted once, as the lists show them: by the case-folded name, then the exact name.
QStringList sortedOnce(QStringList names)
{
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        keys.emplace_back(names[i].toCaseFolded(), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        return c != 0 ? c < 0 : names[a.second] < names[b.second];
    });
    QStringList out;
    out.reserve(names.size());
    for (const auto& k : keys)
        out.push_back(names[k.second]);
    return out;
}

QStringList iteratorListing(const QStringList& filters)
{
    QStringList names;
    QDirIterator it(g_folder, filters, QDir::Files);
    while (it.hasNext()) {
        it.next();
        names.push_back(it.fileName());
    }
    return sortedOnce(std::move(names));
}

QStringList readdirListing(const char* pattern)
{
    QStringList names;
    DIR* d = ::opendir(QFile::encodeName(g_folder).constData());
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.' || (pattern && ::fnmatch(pattern, e->d_name, FNM_CASEFOLD) != 0))
            continue;
        if (e->d_type != DT_REG) {
            struct stat st {};
            if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
                continue;
            if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
        }
        names.push_back(QFile::decodeName(e->d_name));
    }
    ::closedir(d);
    return sortedOnce(std::move(names));
}

void listAllIterator(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(iteratorListing({}).size());
}

void listBmpIterator(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(iteratorListing({QStringLiteral("*.bmp")}).size());
}

void listAllReaddir(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readdirListing(nullptr).size());
}

void listBmpReaddir(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readdirListing("*.bmp").size());
}

void listAllShell(benchmark::State& state)
{
    const shell::NamePattern all(u"*.*");
    for (auto _ : state) {
        const QStringList names = shell::listFiles(g_folder, all);
        benchmark::DoNotOptimize(names.size());
    }
}

void listBmpQDir(benchmark::State& state)
{
    for (auto _ : state) {
        const QStringList names = QDir(g_folder).entryList({QStringLiteral("*.bmp")}, QDir::Files,
                                                           QDir::Name | QDir::IgnoreCase);
        benchmark::DoNotOptimize(names.size());
    }
}

void listBmpShell(benchmark::State& state)
{
    const shell::NamePattern bmp(u"*.bmp");
    for (auto _ : state) {
        const QStringList names = shell::listFiles(g_folder, bmp);
        benchmark::DoNotOptimize(names.size());
    }
}

// The control shown on a form: Refresh reads the folder and resets the view's model; the
// view is repainted as it would be after the handler.
void refreshFileList(benchmark::State& state)
{
    shell::Program program("bench");
    Lists* form = nullptr;
    program.start([&] {
        form = &program.form<Lists>();
        form->show();
    });
    form->File1.setPath(g_folder);
    auto* view = static_cast<QListView*>(form->File1.widget());
    for (auto _ : state) {
        form->File1.refresh();
        view->viewport()->repaint();
    }
    if (form->File1.listCount() != kFiles)
        state.SkipWithError("not every file listed");
}

// A page down the shown list, repainted, as the scroll bar's track is clicked.
void scrollFileList(benchmark::State& state)
{
    shell::Program program("bench");
    Lists* form = nullptr;
    program.start([&] {
        form = &program.form<Lists>();
        form->show();
    });
    form->File1.setPath(g_folder);
    auto* view = static_cast<QListView*>(form->File1.widget());
    QScrollBar* bar = view->verticalScrollBar();
    for (auto _ : state) {
        bar->triggerAction(bar->value() >= bar->maximum() ? QAbstractSlider::SliderToMinimum
                                                          : QAbstractSlider::SliderPageStepAdd);
        view->viewport()->repaint();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shell::setUpApplication(app);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_folder = dir.path();
    makeFolder(g_folder);

    const std::pair<const char*, void (*)(benchmark::State&)> listings[] = {
        {"list_all/qdir", listAllQDir},         {"list_all/qdiriterator", listAllIterator},
        {"list_all/readdir", listAllReaddir},   {"list_all/shell", listAllShell},
        {"list_bmp/qdir", listBmpQDir},         {"list_bmp/qdiriterator", listBmpIterator},
        {"list_bmp/readdir", listBmpReaddir},   {"list_bmp/shell", listBmpShell},
        {"list_all/filelist", refreshFileList},
    };
    for (const auto& [name, fn] : listings)
        benchmark::RegisterBenchmark(name, fn)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->Repetitions(5);
    benchmark::RegisterBenchmark("scroll_page/filelist", scrollFileList)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(200)
        ->Repetitions(3);
    bench::Timings timings;
    bench::runBenchmarks(argc, argv, timings, {"--benchmark_enable_random_interleaving=true"});

    std::printf("\n%d files, platform %s\n", kFiles, qPrintable(QGuiApplication::platformName()));
    const std::pair<const char*, const char*> pairs[] = {
        {"list_all/shell", "list_all"},
        {"list_bmp/shell", "list_bmp"},
        {"list_all/filelist", "list_all"},
    };
    for (const auto& [shellName, group] : pairs) {
        for (const char* plain : {"/qdir", "/qdiriterator", "/readdir"}) {
            double s, q;
            if (bench::Timings::pair(timings.median, shellName, std::string(group) + plain, s, q))
                std::printf("%-18s %8.1f ms, %-13s %8.1f ms: %.2f times its time\n", shellName, s, plain + 1, q, s / q);
        }
    }
    if (const auto s = timings.median.find("scroll_page/filelist"); s != timings.median.end())
        std::printf("%-18s %8.1f us a page, repainted\n", "scroll_page", s->second);
    return 0;
}
