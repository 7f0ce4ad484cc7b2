#include "runtime.h"
#include "paths.h"
#include "convert.h"
#include "program.h"
#include "trace.h"
#include "units.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QScreen>

#include <random>

namespace shell {

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    Program& program = Program::current();
    program.flush();
    if (trace::on())
        trace::step(nullptr, "MsgBox", {{"prompt", prompt}});
    int answer = 0;
    {
        // The handler waits for the answer: the events that come meanwhile (a timer's tick, a
        // close request) wait with it, where the box's own loop would run them nested. The
        // box itself answers its own input.
        const EventFrame::InputHold hold(program);
        answer = program.messageBoxes().ask(prompt, buttons, title.isEmpty() ? program.title() : title);
    }
    program.checkEnded();
    return answer;
}

void DoEvents()
{
    Program::current().doEvents();
}

void End()
{
    Program::current().end(0);
}

namespace {

std::mt19937& generator()
{
    static std::mt19937 g(0x2545F491u);
    return g;
}

std::function<float()>& randomSource()
{
    static std::function<float()> source;
    return source;
}

} // namespace

void setRandomSource(std::function<float()> next)
{
    randomSource() = std::move(next);
}

void Randomize()
{
    if (randomSource())
        return;
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq seq{uint32_t(now), uint32_t(uint64_t(now) >> 32), uint32_t(QCoreApplication::applicationPid())};
    generator().seed(seq);
}

void Randomize(double seed)
{
    if (randomSource())
        return;
    generator().seed(uint32_t(int64_t(seed)));
}

float Rnd()
{
    if (randomSource())
        return randomSource()();
    // 24 random bits: every value is exact in single precision and below 1.
    return float(generator()() >> 8) * (1.0f / 16777216.0f);
}

namespace Screen {

namespace {
int g_pointer = 0;
} // namespace

float Width()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? float(pixelsToTwips(s->geometry().width())) : 0.0f;
}

float Height()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? float(pixelsToTwips(s->geometry().height())) : 0.0f;
}

int MousePointer()
{
    return g_pointer;
}

void setMousePointer(int pointer)
{
    if (pointer < 0 || (pointer > 15 && pointer != 99))
        raise(ErrorCode::InvalidCall);
    if (g_pointer != 0)
        QApplication::restoreOverrideCursor();
    g_pointer = pointer;
    if (pointer == 11)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (pointer == 2)
        QApplication::setOverrideCursor(Qt::CrossCursor);
    else if (pointer != 0)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

} // namespace Screen

namespace {
std::function<QTime()>& clockOverride()
{
    static std::function<QTime()> clock;
    return clock;
}
} // namespace

QTime Time()
{
    return clockOverride() ? clockOverride()() : QTime::currentTime();
}

void setClock(std::function<QTime()> clock)
{
    clockOverride() = std::move(clock);
}

int Hour(const QTime& t)
{
    return t.hour();
}
int Minute(const QTime& t)
{
    return t.minute();
}
int Second(const QTime& t)
{
    return t.second();
}

QString CStr(const QTime& t)
{
    // The locale's long time format without its time zone ("t"): a time of day carries none,
    // and in a narrow title the zone's name would push the hours out of sight.
    const QString format = userLocale().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            kept += c;
    }
    return userLocale().toString(t, kept.trimmed());
}

QString Space(int count)
{
    if (count < 0)
        raise(ErrorCode::InvalidCall);
    return QString(count, QLatin1Char(' '));
}

QString Trim(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace shell
