/*
 * Scopes here save a piece of process-wide state when built, change it, and put it back when
 * destroyed: environment variables, the effective user id, App.Path. Since that state is shared by
 * the whole process, nested scopes must end in reverse order. The free functions turn run-time
 * errors into numbers, choose a repeatable seed, and compare what a widget should show with what
 * the window system holds.
 */
#include "support.h"
#include "convert.h"
#include "errors.h"
#include "paths.h"
#include "runtime.h"
#include "surface.h"

#include <QCoreApplication>
#include <QDir>
#include <QExposeEvent>
#include <QFile>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace shell::testing {

LocaleScope::LocaleScope(const char* locale)
{
    const char* old = std::getenv("LC_ALL");
    // Kept apart from the text, so that an unset variable is unset again rather than left empty.
    had_ = old != nullptr;
    saved_ = old ? old : "";
    setenv("LC_ALL", locale, 1);
    // Must follow setenv, so that the reload meets the new value; the destructor keeps the same
    // order.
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

// Only the pointer to the name is kept, so the name must outlive the scope; a string literal does.
EnvScope::EnvScope(const char* name, const char* value) : name_(name)
{
    if (const char* old = std::getenv(name))
        saved_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
}

EnvScope::~EnvScope()
{
    saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_);
}

namespace {
constexpr uid_t kNobody = 65534;
} // namespace

UnprivilegedScope::UnprivilegedScope()
{
    if (::geteuid() != 0) {
        active_ = true;
        return;
    }
    // Only the effective id changes; the real id stays root, which lets the destructor switch
    // back. A scope nested in this one finds a non-root id and leaves switched_ false, so only the
    // outer one restores.
    switched_ = active_ = ::seteuid(kNobody) == 0;
}

UnprivilegedScope::~UnprivilegedScope()
{
    if (switched_ && ::seteuid(0) != 0)
        std::abort(); // the tests after this one would run with the wrong rights
}

uid_t UnprivilegedScope::account()
{
    return ::geteuid() == 0 ? kNobody : ::geteuid();
}

// Call it before the scope begins: inside, the effective id is no longer root and this returns
// true without changing the owner.
bool UnprivilegedScope::own(const QString& path)
{
    if (::geteuid() != 0)
        return true;
    return ::chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

quint32 testSeed()
{
    bool given = false;
    // given turns false for an unset variable or text that is no 32-bit number: "42" gives seed
    // 42, "abc" a fresh one, and "0" is a valid seed.
    const quint32 fixed = qEnvironmentVariable("FORMSUITE_TEST_SEED").toUInt(&given);
    const quint32 seed = given ? fixed : QRandomGenerator::system()->generate();
    std::printf("random choices from seed %u (FORMSUITE_TEST_SEED=%u repeats them)\n", seed, seed);
    std::fflush(stdout);
    return seed;
}

// Exceptions other than RuntimeError pass through to the caller.
int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

ProgramFolder::ProgramFolder() : saved_(App::Path())
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/programfolder-XXXXXX"));
    // dir dies with this constructor, so the folder must outlast it; the destructor removes it.
    dir.setAutoRemove(false);
    path_ = dir.path();
    App::setPath(path_);
}

ProgramFolder::~ProgramFolder()
{
    App::setPath(saved_);
    QDir(path_).removeRecursively();
}

bool ProgramFolder::copy(const QString& name, const QString& as) const
{
    const QString target = path_ + QLatin1Char('/') + (as.isEmpty() ? name : as);
    // QFile::copy refuses to overwrite, so an earlier copy goes first.
    QFile::remove(target);
    return QFile::copy(saved_ + QLatin1Char('/') + name, target);
}

bool ProgramFolder::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(path_ + QLatin1Char('/') + name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool ProgramFolder::remove(const QString& name) const
{
    return QFile::remove(path_ + QLatin1Char('/') + name);
}

QRect scrollBarPart(QScrollBar* bar, QStyle::SubControl element)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    // Position and value differ while the thumb is dragged with tracking off.
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, element, bar);
}

QImage shown(const QWidget* widget)
{
    const QWidget* window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage shown(Surface& surface)
{
    surface.pixels(); // loads the form
    auto* widget = static_cast<SurfaceWidget*>(surface.surfaceWidget());
    // The grab covers the whole widget; the crop leaves the client area. Without a widget the
    // image is null.
    return widget ? shown(widget).copy(widget->surfaceRect()) : QImage();
}

void uncover(QWidget* window, const QRegion& area)
{
    QExposeEvent expose(area);
    QCoreApplication::sendEvent(window->windowHandle(), &expose);
}

bool RepaintLog::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        painted += static_cast<QPaintEvent*>(event)->region();
    // False lets the widget still handle its paint event.
    return false;
}

} // namespace shell::testing
