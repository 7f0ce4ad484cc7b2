#pragma once
// Driving a program that never returns from Initialize on its own (a screensaver that loops
// with DoEvents until a key): the test acts from inside the loop. Each DoEvents flushes the
// drawing to the window, so every flush is one paint of the window; actions run at given
// paints, counted from the start, and a key is posted to end the program if nothing else
// ended it within a time limit.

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
    std::function<void()> everyPaint;
    int paints = 0;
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
    QString title_;
    int limitMs_;
};

} // namespace shell::testing
