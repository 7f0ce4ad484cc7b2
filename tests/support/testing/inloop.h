#pragma once
// Driving a program that never returns from Initialize on its own (a screensaver that loops
// with DoEvents until a key): the test acts from inside the loop. Each DoEvents flushes the
// drawing to the window, and so does a handler that keeps drawing for a while without one, so
// a paint of the window comes at least once a DoEvents; actions run at given paints (at), or
// at given DoEvents (atDoEvents: the handler is between two steps of its loop then, with
// what it drew so far flushed), counted from the start, and a key is posted to end the
// program if nothing else ended it within a time limit.

#include "programrun.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace shell::testing {

template <class F>
class InLoop : public QObject {
public:
    InLoop(QString title, int limitMs) : title_(std::move(title)), limitMs_(limitMs) {}

    std::map<int, std::function<void()>> at;
    std::map<int, std::function<void()>> atDoEvents;
    std::function<void()> everyPaint;
    int paints = 0;
    int doEvents = 0;
    bool timedOut = false;

    // Starts the program; returns once it has ended or its start-up has returned.
    std::unique_ptr<ProgramRun> start()
    {
        qApp->installEventFilter(this);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [this] {
            timedOut = true;
            postKey();
        });
        limit.start(limitMs_);
        // A mark posted now is delivered by the next DoEvents, which posts the next one: the
        // events posted while posted events are delivered wait for the following call.
        if (!atDoEvents.empty())
            QCoreApplication::postEvent(this, new QEvent(doEventsMark));
        auto run = ProgramRun::startForm<F>(title_);
        qApp->removeEventFilter(this);
        return run;
    }

    static F& form() { return static_cast<F&>(*Program::current().forms().front()); }
    static QWidget* window()
    {
        auto* program = dynamic_cast<Program*>(EventFrame::currentOrNull());
        return program && !program->forms().empty() ? program->forms().front()->window() : nullptr;
    }
    static void postKey(int key = Qt::Key_A)
    {
        if (QWidget* w = window())
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    }

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != doEventsMark)
            return;
        ++doEvents;
        if (auto action = atDoEvents.find(doEvents); action != atDoEvents.end())
            action->second();
        if (doEvents < atDoEvents.rbegin()->first)
            QCoreApplication::postEvent(this, new QEvent(doEventsMark));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched && watched == window()) {
            ++paints;
            if (everyPaint)
                everyPaint();
            if (auto action = at.find(paints); action != at.end())
                action->second();
        }
        return false;
    }

private:
    static constexpr QEvent::Type doEventsMark = QEvent::Type(QEvent::User + 71);
    QString title_;
    int limitMs_;
};

} // namespace shell::testing
