#include "trace.h"

#include <QLocale>

#include <algorithm>
#include <cctype>

namespace gallery {

namespace {

constexpr int DurationRole = Qt::UserRole + 20; // the last run's milliseconds, for a returned handler
constexpr int EndedRole = Qt::UserRole + 21;    // the channel closed before its return came
constexpr int KeyRole = Qt::UserRole + 22;      // what a folded burst has in common
constexpr int ArgsRole = Qt::UserRole + 23;     // the args as shown
constexpr int DepthRole = Qt::UserRole + 24;

// Lines longer than this are no trace lines: a reader must not hold without bound what a
// program sends without a line end.
constexpr qsizetype longestLine = 64 * 1024;
// What a paused log keeps at most; past it the oldest waiting lines go.
constexpr size_t mostWaiting = 200000;

// The events that come in bursts: one entry counts them while nothing else comes between.
bool folds(const QString& name)
{
    return name == QLatin1String("MouseMove") || name == QLatin1String("Timer");
}

QString field(const QByteArray& f)
{
    return f == "-" ? QString() : QString::fromUtf8(f);
}

QString who(const TraceRecord& r)
{
    QString s = r.form.isEmpty() ? QStringLiteral("-") : r.form;
    if (!r.control.isEmpty()) {
        s += u'.' + r.control;
        if (!r.index.isEmpty())
            s += u'(' + r.index + u')';
    }
    return s;
}

QString argsText(const TraceRecord& r)
{
    QStringList parts;
    for (const auto& [key, value] : r.args)
        parts << key + u'=' + value;
    return parts.join(u' ');
}

QString stepText(const TraceRecord& r)
{
    const QString form = r.form.isEmpty() ? QString() : QStringLiteral(" ") + r.form;
    if (r.name == QLatin1String("Load")) {
        const QString by = r.arg(QStringLiteral("by"));
        return QStringLiteral("Загрузка формы%1 %2")
            .arg(form, by.isEmpty() || by == QLatin1String("-") ? QStringLiteral("при запуске")
                                                                : QStringLiteral("при обращении из %1").arg(by));
    }
    if (r.name == QLatin1String("Show"))
        return QStringLiteral("Показ формы%1").arg(form);
    if (r.name == QLatin1String("DoEvents"))
        return QStringLiteral("DoEvents: ожидающие события");
    if (r.name == QLatin1String("DoEventsEnd"))
        return QStringLiteral("Конец DoEvents");
    if (r.name == QLatin1String("MsgBox"))
        return QStringLiteral("MsgBox «%1» ждёт ответа").arg(r.arg(QStringLiteral("prompt")));
    if (r.name == QLatin1String("End"))
        return QStringLiteral("End: программа завершается, код %1").arg(r.arg(QStringLiteral("status")));
    if (r.name == QLatin1String("Error"))
        return QStringLiteral("Ошибка %1: %2 (в %3)")
            .arg(r.arg(QStringLiteral("Number")), r.arg(QStringLiteral("Text")), r.arg(QStringLiteral("handler")));
    if (r.name == QLatin1String("Dropped"))
        return QStringLiteral("Пропущено записей: %1 (журнал не успевал)").arg(r.arg(QStringLiteral("n")));
    const QString args = argsText(r);
    return r.name + form + (args.isEmpty() ? QString() : QStringLiteral("  ") + args);
}

} // namespace

QString TraceRecord::arg(const QString& key) const
{
    for (const auto& [k, v] : args)
        if (k == key)
            return v;
    return {};
}

QString percentDecoded(const QByteArray& value)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A "%" not followed by two hexadecimal digits stands for itself.
        if (value[i] == '%' && i + 2 < value.size() && std::isxdigit(uchar(value[i + 1]))
            && std::isxdigit(uchar(value[i + 2]))) {
            bytes += char(value.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            continue;
        }
        bytes += value[i];
    }
    return QString::fromUtf8(bytes);
}

std::optional<TraceRecord> parseTraceLine(const QByteArray& line)
{
    const QList<QByteArray> f = line.split('\t');
    if (f.size() != 9)
        return std::nullopt;
    TraceRecord r;
    bool timeOk = false, depthOk = false;
    r.time = f[0].toDouble(&timeOk);
    r.depth = f[1].toInt(&depthOk);
    if (!timeOk || !depthOk || r.depth < 0)
        return std::nullopt;
    r.kind = QString::fromLatin1(f[2]);
    if (r.kind != QLatin1String("event") && r.kind != QLatin1String("unanswered") && r.kind != QLatin1String("return")
        && r.kind != QLatin1String("step"))
        return std::nullopt;
    r.form = field(f[3]);
    r.control = field(f[4]);
    r.index = field(f[5]);
    r.name = field(f[6]);
    r.handler = field(f[7]);
    if (r.name.isEmpty())
        return std::nullopt;
    for (const QByteArray& pair : f[8].split(' ')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        if (eq <= 0)
            r.args.append({percentDecoded(pair), QString()});
        else
            r.args.append({QString::fromUtf8(pair.left(eq)), percentDecoded(pair.mid(eq + 1))});
    }
    return r;
}

TraceModel::TraceModel(QObject* parent) : QStandardItemModel(parent) {}

void TraceModel::feed(const QByteArray& bytes)
{
    if (finished_)
        return;
    partial_ += bytes;
    qsizetype start = 0;
    for (qsizetype end; (end = partial_.indexOf('\n', start)) >= 0; start = end + 1) {
        const QByteArray line = partial_.mid(start, end - start);
        if (paused_) {
            waiting_.push_back(line);
            if (waiting_.size() > mostWaiting)
                waiting_.erase(waiting_.begin());
        } else {
            take(line);
        }
    }
    partial_.remove(0, start);
    if (partial_.size() > longestLine)
        partial_.clear();
}

void TraceModel::finish()
{
    // A torn last line is not a record: it is dropped, never read as one.
    partial_.clear();
    setPaused(false);
    finished_ = true;
    for (const Open& o : open_)
        if (!o.doEvents) {
            o.item->setData(false, RunningRole);
            o.item->setData(true, EndedRole);
            refresh(o.item);
        }
    open_.clear();
}

void TraceModel::clearLog()
{
    // The entries go; what is running goes on, and its return is no longer shown.
    clear();
    open_.clear();
}

void TraceModel::setPaused(bool paused)
{
    paused_ = paused;
    if (paused_)
        return;
    std::vector<QByteArray> waiting;
    waiting.swap(waiting_);
    for (const QByteArray& line : waiting)
        take(line);
}

void TraceModel::take(const QByteArray& line)
{
    if (unknownFormat_)
        return;
    if (!header_) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() >= 3 && f[0] == "formsuite-trace") {
            header_ = true;
            program_ = QString::fromUtf8(f[2]);
            if (f[1] != "1") {
                unknownFormat_ = true;
                appendRow(new QStandardItem(
                    QStringLiteral("Журнал событий в неизвестном формате (версия %1)").arg(QString::fromUtf8(f[1]))));
            }
            return;
        }
    }
    if (const std::optional<TraceRecord> r = parseTraceLine(line))
        apply(*r);
}

// Closes what the record ends: a return ends the handler of the last event at its depth, a
// DoEventsEnd the DoEvents at its depth; what was opened inside either goes with it.
void TraceModel::closeUntil(int depth, bool doEvents)
{
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (it->depth == depth && it->doEvents == doEvents) {
            open_.erase(std::next(it).base(), open_.end());
            return;
        }
    }
}

QStandardItem* TraceModel::parentFor(int depth)
{
    // What is open deeper than this record ended without a line saying so (lines dropped).
    while (!open_.empty() && open_.back().childDepth > depth)
        open_.pop_back();
    return open_.empty() ? invisibleRootItem() : open_.back().item;
}

void TraceModel::apply(const TraceRecord& r)
{
    if (r.kind == QLatin1String("return")) {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            if (it->depth == r.depth && !it->doEvents) {
                QStandardItem* item = it->item;
                item->setData(false, RunningRole);
                item->setData(r.arg(QStringLiteral("ms")), DurationRole);
                // Unload's Cancel as the handler left it (the duration is shown on its own).
                TraceRecord after = r;
                after.args.removeIf([](const auto& a) { return a.first == QLatin1String("ms"); });
                if (!after.args.isEmpty())
                    item->setData(argsText(after), ArgsRole);
                refresh(item);
                break;
            }
        }
        closeUntil(r.depth, false);
        return;
    }
    if (r.kind == QLatin1String("step") && r.name == QLatin1String("DoEventsEnd")) {
        closeUntil(r.depth, true);
        return;
    }
    if (!names_.contains(r.name)) {
        names_ << r.name;
        if (onNewName)
            onNewName(r.name);
    }
    QStandardItem* parent = parentFor(r.depth);
    const bool event = r.kind == QLatin1String("event");
    const QString key = r.kind + u'\t' + who(r) + u'\t' + r.name + u'\t' + r.handler;

    // The same event again, right after the last one had ended: one entry counts them. So does
    // a DoEvents in a loop that let nothing run.
    const bool doEvents = r.kind == QLatin1String("step") && r.name == QLatin1String("DoEvents");
    if (((r.kind != QLatin1String("step") && folds(r.name)) || doEvents) && parent->rowCount() > 0) {
        QStandardItem* last = parent->child(parent->rowCount() - 1);
        if (last->data(KeyRole).toString() == key && !last->data(RunningRole).toBool() && !last->hasChildren()) {
            last->setData(last->data(CountRole).toInt() + 1, CountRole);
            last->setData(argsText(r), ArgsRole);
            last->setData(event, RunningRole);
            if (event)
                open_.push_back({last, r.depth, r.depth + 1, false});
            else if (doEvents)
                open_.push_back({last, r.depth, r.depth, true});
            refresh(last);
            return;
        }
    }

    auto* item = new QStandardItem;
    item->setEditable(false);
    item->setData(r.kind, KindRole);
    item->setData(r.name, EventRole);
    item->setData(r.form, FormRole);
    item->setData(r.handler, HandlerRole);
    item->setData(1, CountRole);
    item->setData(event, RunningRole);
    item->setData(key, KeyRole);
    item->setData(r.depth, DepthRole);
    item->setData(argsText(r), ArgsRole);
    const QString time = QLocale::c().toString(r.time, 'f', 1);
    QString line;
    if (r.kind == QLatin1String("step"))
        line = time + QStringLiteral("  ") + stepText(r);
    else
        line = time + QStringLiteral("  ") + who(r) + u' ' + r.name
               + (event ? QStringLiteral(" → ") + r.handler : QStringLiteral(" — без обработчика"));
    item->setData(line, LineRole);
    parent->appendRow(item);
    if (event)
        open_.push_back({item, r.depth, r.depth + 1, false});
    else if (doEvents)
        open_.push_back({item, r.depth, r.depth, true});
    refresh(item);
    trim(parent);
}

bool TraceModel::isOpen(const QStandardItem* item) const
{
    for (const Open& o : open_)
        for (const QStandardItem* i = o.item; i; i = i->parent())
            if (i == item)
                return true;
    return false;
}

// A program that runs for long keeps the latest entries of each level: the oldest go, but never
// one that is still open.
void TraceModel::trim(QStandardItem* parent)
{
    for (int row = 0; parent->rowCount() > mostEntries && row < parent->rowCount();) {
        if (isOpen(parent->child(row)))
            ++row;
        else
            parent->removeRow(row);
    }
}

// The entry's text: what happened, its arguments, how many times, and the handler's state.
void TraceModel::refresh(QStandardItem* item)
{
    QString text = item->data(LineRole).toString();
    const QString kind = item->data(KindRole).toString();
    const QString args = item->data(ArgsRole).toString();
    if (kind != QLatin1String("step") && !args.isEmpty())
        text += QStringLiteral("  ") + args;
    const int count = item->data(CountRole).toInt();
    if (count > 1)
        text += QStringLiteral("  ×%1").arg(count);
    if (kind == QLatin1String("event")) {
        if (item->data(RunningRole).toBool())
            text += QStringLiteral("  ▶ выполняется");
        else if (item->data(EndedRole).toBool())
            text += QStringLiteral("  — не завершился");
        else if (const QString ms = item->data(DurationRole).toString(); !ms.isEmpty())
            text += QStringLiteral("  (%1 мс)").arg(ms);
    }
    item->setText(text);
    QFont font = item->font();
    font.setBold(item->data(RunningRole).toBool());
    item->setFont(font);
    if (kind == QLatin1String("unanswered"))
        item->setForeground(QColor(0x70, 0x70, 0x70));
}

void TraceModel::appendText(QString& out, const QStandardItem* item, int level) const
{
    for (int i = 0; i < item->rowCount(); ++i) {
        const QStandardItem* child = item->child(i);
        out += QString(level * 4, u' ') + child->text() + u'\n';
        appendText(out, child, level + 1);
    }
}

QString TraceModel::text() const
{
    QString out;
    appendText(out, invisibleRootItem(), 0);
    return out;
}

} // namespace gallery
