/*
 * Shows a running program's events as a filtered tree that can be paused, cleared and saved.
 * attach prepares a new model and channel and returns the channel's write end for the program;
 * started must follow with the outcome of the launch. Bytes from the channel go into the model,
 * through the filtering proxy and on to the tree, and the current entry's form and handler go out
 * through onChosen. The proxy, the view and the filter box last as long as the widget, while the
 * model and the channel are replaced for each program.
 */
#include "eventlog.h"

#include "launch.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QShortcut>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace gallery {

EventLog::EventLog(QWidget* parent)
    : QWidget(parent), model_(new TraceModel(this)), filtered_(new QSortFilterProxyModel(this)),
      view_(new QTreeView(this)), filter_(new QComboBox(this)), pause_(new QPushButton(QStringLiteral("&Пауза"), this)),
      clear_(new QPushButton(QStringLiteral("Очис&тить"), this)),
      save_(new QPushButton(QStringLiteral("Со&хранить…"), this)), state_(new QLabel(this))
{
    filtered_->setSourceModel(model_);
    // An entry shows when it or anything nested in it is the chosen event.
    filtered_->setRecursiveFilteringEnabled(true);
    filtered_->setFilterRole(TraceModel::EventRole);
    view_->setObjectName(QStringLiteral("events"));
    view_->setAccessibleName(QStringLiteral("Журнал событий"));
    view_->setModel(filtered_);
    view_->setHeaderHidden(true);
    // Lets the tree skip measuring each row, which counts in a long log.
    view_->setUniformRowHeights(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setTextElideMode(Qt::ElideRight);
    filter_->setObjectName(QStringLiteral("eventFilter"));
    filter_->setAccessibleName(QStringLiteral("Показывать события"));
    // Item 0 stands for all events; attach keeps it and removes the names from index 1 on.
    filter_->addItem(QStringLiteral("Все события"), QString());
    pause_->setObjectName(QStringLiteral("pause"));
    pause_->setCheckable(true);
    clear_->setObjectName(QStringLiteral("clear"));
    save_->setObjectName(QStringLiteral("save"));
    state_->setObjectName(QStringLiteral("logState"));
    state_->setText(QStringLiteral("Запустите программу: здесь появятся её события."));
    state_->setWordWrap(true);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Со&бытия:"), this);
    label->setBuddy(filter_);
    bar->addWidget(label);
    bar->addWidget(filter_, 1);
    bar->addWidget(pause_);
    bar->addWidget(clear_);
    bar->addWidget(save_);
    // The log is reached from the keyboard by its own access key, as the filter is.
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    auto* logLabel = new QLabel(QStringLiteral("&Журнал:"), this);
    logLabel->setBuddy(view_);
    heading->addWidget(logLabel);
    heading->addWidget(state_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addLayout(heading);
    layout->addWidget(view_, 1);

    // Keys of their own as well, with whatever keyboard layout is on: Ctrl+S saves the log,
    // Ctrl+E goes to the filter by event, Ctrl+L to the log.
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, [this] { save(); });
    auto* filterKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    connect(filterKey, &QShortcut::activated, filter_, [this] { filter_->setFocus(Qt::ShortcutFocusReason); });
    auto* logKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(logKey, &QShortcut::activated, view_, [this] { view_->setFocus(Qt::ShortcutFocusReason); });
    save_->setToolTip(QStringLiteral("Сохранить журнал в текстовый файл (Ctrl+S)"));
    filter_->setToolTip(QStringLiteral("Показывать только выбранное событие (Ctrl+E)"));
    view_->setToolTip(QStringLiteral("Выберите запись, чтобы увидеть её обработчик в коде (Ctrl+L)"));

    connect(filter_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setFilter(filter_->itemData(i).toString()); });
    connect(pause_, &QPushButton::toggled, this, [this](bool on) { model_->setPaused(on); });
    connect(clear_, &QPushButton::clicked, this, [this] { model_->clearLog(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    // The selection model came with setModel above, so this must stay after it. attach changes
    // only the proxy's source, not the view's model, so the connection holds from program to
    // program.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { chosen(); });
    // Nested entries show as they come; new entries keep the latest in sight unless the
    // learner has scrolled up to read.
    connect(filtered_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar* bar = view_->verticalScrollBar();
        // Read before the rows go in: afterwards the maximum may have grown, and a view that was
        // at its end would look scrolled up.
        following_ = bar->value() >= bar->maximum();
    });
    connect(filtered_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (parent.isValid())
            view_->expand(parent);
        if (following_)
            view_->scrollToBottom();
    });
}

EventLog::~EventLog() = default;

int EventLog::attach(const QString& program)
{
    // The old channel goes before the model is replaced: its callbacks use whatever model_ points
    // to, so late bytes from the previous program would land in the new log.
    channel_.reset();
    program_ = program;
    TraceModel* last = std::exchange(model_, new TraceModel(this));
    model_->onNewName = [this](const QString& name) { filter_->addItem(name, name); };
    // The proxy moves to the new model before the old one is deleted, so it passes from one live
    // source to another.
    filtered_->setSourceModel(model_);
    delete last;
    {
        // With signals on, removing the chosen item would set the filter to its neighbour on the
        // way. The blocked box cannot report its reset either, so setFilter is called directly.
        const QSignalBlocker blocker(filter_);
        while (filter_->count() > 1)
            filter_->removeItem(1);
        filter_->setCurrentIndex(0);
        setFilter(QString());
    }
    // The pause button keeps its state from one program to the next, and a new model has to be
    // told of it.
    model_->setPaused(pause_->isChecked());
    state_->setText(QStringLiteral("События программы %1:").arg(program));
    channel_ = std::make_unique<TraceChannel>([this](const QByteArray& bytes) { model_->feed(bytes); },
                                              [this] {
                                                  model_->finish();
                                                  state_->setText(
                                                      QStringLiteral("Программа %1 завершилась.").arg(program_));
                                              });
    // The caller passes this on to the program and leaves closing it to started.
    return channel_->writeEnd();
}

void EventLog::started(bool ok)
{
    if (!channel_)
        return;
    // A pipe's reader sees the end only when all write ends are closed. Keeping this one open
    // would hold back the message that the program has ended.
    channel_->closeWriteEnd();
    if (!ok) {
        // Dropped at once, so that its end callback cannot later replace this message with the one
        // for a program that ended.
        channel_.reset();
        state_->setText(QStringLiteral("Программа %1 не запустилась.").arg(program_));
    }
}

void EventLog::setFilter(const QString& name)
{
    // Escaped and anchored, the name matches whole event names only: choosing Click does not show
    // DblClick. An empty expression lets every row through.
    filtered_->setFilterRegularExpression(
        name.isEmpty() ? QRegularExpression() : QRegularExpression(u'^' + QRegularExpression::escape(name) + u'$'));
    // Rows that a filter change brings back arrive collapsed, so the tree is opened again.
    view_->expandAll();
}

void EventLog::chosen()
{
    const QModelIndex i = view_->currentIndex();
    // With no current entry, as after clearing, the index is invalid and both strings are empty;
    // onChosen is still called.
    if (onChosen)
        onChosen(i.data(TraceModel::FormRole).toString(), i.data(TraceModel::HandlerRole).toString());
}

bool EventLog::saveTo(const QString& path) const
{
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed save
    // leaves an earlier file as it was. A failed write makes commit return false, which covers the
    // unchecked write below.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Taken from the model, not the proxy, so the saved log is not cut by the filter.
    file.write(model_->text().toUtf8());
    return file.commit();
}

void EventLog::save()
{
    // For pressme the suggested name is pressme-события.txt; before the first attach it is
    // журнал-события.txt.
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить журнал событий"),
        QDir::home().filePath(
            QStringLiteral("%1-события.txt").arg(program_.isEmpty() ? QStringLiteral("журнал") : program_)),
        QStringLiteral("Текст (*.txt)"));
    // An empty path means the dialog was cancelled, which is not reported as a failure.
    if (!path.isEmpty() && !saveTo(path))
        state_->setText(QStringLiteral("Не удалось сохранить журнал в %1.").arg(path));
}

} // namespace gallery
