#include "program.h"
#include "runtime.h"
#include "style.h"
#include "appicon.h"
#include "form.h"
#include "surface.h"
#include "startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QStyleFactory>

#include <cstdio>
#include <optional>

namespace shell {

Program::Program(QString title) : title_(std::move(title))
{
    if (outermost())
        trace::open(title_);
}

Program::~Program()
{
    closeAllWindows();
    forms_.clear();
    // The hourglass over all windows belongs to this program: a program that ends with it on
    // (a run-time error during a long start-up) leaves the ordinary pointer behind.
    if (Screen::MousePointer() != 0)
        Screen::setMousePointer(0);
    if (outermost())
        trace::close();
}

namespace {

// The error step names the handler as the source does, and an element's index apart.
void traceError(const RuntimeError& error)
{
    const QString marker = QStringLiteral(" (Index = ");
    const QString& procedure = error.procedure();
    const qsizetype at = procedure.indexOf(marker);
    const QString handler = procedure.isEmpty() ? QStringLiteral("-") : procedure.left(at);
    const QString number = QString::number(error.number());
    if (at < 0)
        return trace::step(nullptr, "Error", {{"Number", number}, {"Text", error.name()}, {"handler", handler}});
    const QString index = procedure.mid(at + marker.size()).chopped(1);
    trace::step(nullptr, "Error", {{"Number", number}, {"Text", error.name()}, {"handler", handler}, {"Index", index}});
}

} // namespace

Program& Program::current()
{
    // Program is the only frame there is: every other implementation of EventFrame is a test's.
    auto* program = dynamic_cast<Program*>(EventFrame::currentOrNull());
    Q_ASSERT(program);
    return *program;
}

void Program::adopt(std::unique_ptr<Form> form)
{
    forms_.push_back(std::move(form));
    Form& f = *forms_.back();
    f.initialize();
}

Form* Program::formNamed(const QString& name) const
{
    for (const auto& f : forms_)
        if (f->name() == name)
            return f.get();
    return nullptr;
}

std::vector<Form*> Program::forms() const
{
    std::vector<Form*> all;
    for (const auto& f : forms_)
        all.push_back(f.get());
    return all;
}

void Program::start(const std::function<void()>& startup, const QString& procedure)
{
    started_ = true;
    dispatch(startup, procedure);
}

int Program::exec()
{
    if (ended_)
        return exitCode_;
    const int status = QApplication::exec();
    return ended_ ? exitCode_ : status;
}

void Program::dispatch(const std::function<void()>& handler, const QString& procedure)
{
    if (ending_ || !handler)
        return;
    if (holds_ > 0) {
        heldBack_.push_back({nullptr, handler, procedure});
        return;
    }
    ++depth_;
    try {
        handler();
    } catch (const EndProgram&) {
        // End or a reported error: the program is ending, nothing more to do here.
    } catch (const RuntimeError& error) {
        report(error, procedure);
    } catch (const std::bad_alloc&) {
        report(RuntimeError(ErrorCode::OutOfMemory), procedure);
    }
    --depth_;
    if (depth_ == 0 && !ending_) {
        runHeldBack();
        flush();
        finishIfNoFormLeft();
    }
}

void Program::dispatchEvent(const trace::Site& site, const std::function<void()>& handler, const QString& procedure,
                            const trace::Args& args)
{
    if (!trace::on())
        return dispatch(handler, procedure);
    // Held back, the event runs after this call has returned: with copies of its own. The site
    // names the form's and the control's own names, which live as long as they do.
    if (holds_ > 0)
        return dispatch([site, handler, args] { trace::run(site, args, handler); }, procedure);
    // Run now, it needs no copies: the reference to the call fits into the function itself,
    // so that a traced event allocates nothing.
    const auto traced = [&] { trace::run(site, args, handler); };
    dispatch(std::cref(traced), procedure);
}

void Program::dispatchTick(const void* source, const std::function<void()>& handler, const QString& procedure)
{
    if (ending_ || !handler)
        return;
    if (holds_ > 0) {
        for (const HeldBack& held : heldBack_)
            if (held.tickSource == source)
                return;
        heldBack_.push_back({source, handler, procedure});
        return;
    }
    dispatch(handler, procedure);
}

void Program::runHeldBack()
{
    while (!heldBack_.empty() && holds_ == 0 && !ending_) {
        const HeldBack next = heldBack_.front();
        heldBack_.erase(heldBack_.begin());
        dispatch(next.handler, next.procedure);
    }
}

void Program::holdInput()
{
    ++holds_;
}

void Program::releaseInput()
{
    if (--holds_ == 0 && depth_ == 0 && !ending_)
        runHeldBack();
}

void Program::end(int exitCode)
{
    if (!ending_) {
        if (trace::on())
            trace::step(nullptr, "End", {{"status", QString::number(exitCode)}});
        ending_ = true;
        exitCode_ = exitCode;
        closeAllWindows();
        ended_ = true;
        QCoreApplication::exit(exitCode);
    }
    throw EndProgram{};
}

void Program::doEvents()
{
    flush();
    if (trace::on())
        trace::step(nullptr, "DoEvents");
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    checkEnded();
    // Input held back while a window was being shown is waiting too.
    runHeldBack();
    checkEnded();
    if (trace::on())
        trace::step(nullptr, "DoEventsEnd");
}

void Program::checkEnded() const
{
    if (ending_)
        throw EndProgram{};
}

void Program::setMessageBoxes(MessageBoxes* boxes)
{
    boxes_ = boxes ? boxes : &windowBoxes_;
}

void Program::report(RuntimeError error, const QString& procedure)
{
    if (ending_)
        return;
    // No handler runs while the message is on screen, and the program ends after it.
    ending_ = true;
    flush();
    error.passOutOf(procedure);
    if (trace::on())
        traceError(error);
    const QString message = error.message();
    // Standard error has the same lines, each with the program's name, as a log reads them.
    for (const QString& line : message.split(QLatin1Char('\n')))
        std::fprintf(stderr, "%s: %s\n", qPrintable(title_), qPrintable(line));
    boxes_->ask(message, 16, title_);
    if (trace::on())
        trace::step(nullptr, "End", {{"status", QStringLiteral("1")}});
    closeAllWindows();
    exitCode_ = 1;
    ended_ = true;
    QCoreApplication::exit(1);
}

void Program::formUnloaded()
{
    if (depth_ == 0 && !ending_)
        finishIfNoFormLeft();
}

void Program::formClosed()
{
    finishIfNoFormLeft();
}

void Program::finishIfNoFormLeft()
{
    if (!started_ || ended_ || finishing_)
        return;
    for (const auto& f : forms_)
        if (f->isLoaded())
            return;
    // The last form is gone: each form object is released and hears Terminate last.
    finishing_ = true;
    for (const auto& f : forms_)
        f->terminate();
    if (trace::on())
        trace::step(nullptr, "End", {{"status", QStringLiteral("0")}});
    ending_ = true;
    ended_ = true;
    exitCode_ = 0;
    QCoreApplication::exit(0);
}

void Program::closeAllWindows()
{
    for (const auto& f : forms_)
        f->closeWindow();
}

void Program::noteDirty(Surface* s)
{
    if (s->enqueue())
        dirty_.push_back(s);
    if (!sinceFlush_.isValid())
        sinceFlush_.start();
    else if (sinceFlush_.elapsed() >= 15)
        flush();
}

void Program::forgetSurface(Surface* surface)
{
    std::erase(dirty_, surface);
}

void Program::flush()
{
    std::vector<Surface*> pending;
    pending.swap(dirty_);
    for (Surface* c : pending)
        c->flushSurface();
    sinceFlush_.restart();
}

void setUpApplication(QApplication& app)
{
    // Qt's own texts (a text box's context menu, say) in Russian, like everything else.
    static QTranslator translator;
    if (translator.isEmpty()
        && translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);
    app.setQuitOnLastWindowClosed(false);
    // The interface's own face: the form tables were drawn for a narrow 8-point face, so the
    // captions and the texts the programs write fit their controls only in one as narrow
    // (Liberation Sans Narrow; it covers Cyrillic, and its bold is as narrow).
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setPointSizeF(8.25);
    applyShellLook(app, font);
    app.setWindowIcon(applicationIcon());
}

int runProgram(const QString& title, const std::function<void()>& startup, const QString& procedure, int argc,
               char** argv)
{
    // No program takes a command line, Qt's own options (-platform, -display, -stylesheet, ...)
    // included: the application object sees the program's name alone.
    (void)argc;
    static char* qtArgv[] = {argv && argv[0] ? argv[0] : const_cast<char*>("program"), nullptr};
    static int qtArgc = 1;
    const QByteArray name = title.toUtf8();
    prepareSession();
    std::optional<PlatformGuard> guard(std::in_place, name.constData());
    QApplication app(qtArgc, qtArgv);
    guard.reset();
    app.setApplicationName(title);
    setUpApplication(app);
    Program program(title);
    program.start(startup, procedure);
    return program.exec();
}

} // namespace shell
