#include "gallerywindow.h"

#include "codeview.h"
#include "datareset.h"
#include "eventlog.h"

#include <appicon.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace gallery {

namespace {

constexpr int EntryRole = Qt::UserRole + 1;
constexpr int NameRole = Qt::UserRole + 2;
const QSize thumbnailSize(64, 48);

bool isProgram(const QTreeWidgetItem* item)
{
    return item && item->data(0, EntryRole).isValid();
}

// The picture of a program's window as it was taken; the application icon where there is none.
QPixmap screenshotOf(const QString& folder, const QString& name)
{
    QPixmap shot(QDir(folder).filePath(QStringLiteral("screenshots/%1.png").arg(name)));
    return shot.isNull() ? shell::applicationIcon().pixmap(thumbnailSize.height()) : shot;
}

// The folder a program starts in: the user's home folder (the root where there is none).
QString startFolder()
{
    const QString home = QDir::homePath();
    return QFileInfo(home).isDir() ? home : QDir::rootPath();
}

// A picture within `size`, made smaller where it is larger and never larger than it is.
QSize fitted(QSize picture, QSize size)
{
    if (picture.width() > size.width() || picture.height() > size.height())
        picture.scale(size, Qt::KeepAspectRatio);
    return picture;
}

// A thumbnail centred in the thumbnail size, so that the titles beside the pictures line up.
QPixmap thumbnailOf(const QPixmap& shot)
{
    QPixmap framed(thumbnailSize);
    framed.fill(Qt::transparent);
    const QSize size = fitted(shot.size(), thumbnailSize);
    QPainter painter(&framed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(
        QRect(QPoint((thumbnailSize.width() - size.width()) / 2, (thumbnailSize.height() - size.height()) / 2), size),
        shot);
    return framed;
}

} // namespace

// The list of programs under their group headings. It behaves as a list of programs: the
// headings only divide it, so the arrows, Home, End and type-ahead pass over them and a click on
// one chooses nothing. Type-ahead matches a program's title or its name.
class ProgramList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (action == MoveLeft || action == MoveRight)
            return currentIndex();
        QTreeWidgetItem* landed = itemFromIndex(QTreeWidget::moveCursor(action, modifiers));
        const bool back = action == MoveUp || action == MovePrevious || action == MovePageUp || action == MoveEnd;
        QTreeWidgetItem* item = nearestProgram(landed, back);
        // Past the first or the last program (Home lands on the first heading): the nearest
        // program the other way.
        if (!item)
            item = nearestProgram(landed, !back);
        return item ? indexFromItem(item) : currentIndex();
    }

    void keyboardSearch(const QString& search) override
    {
        if (search.isEmpty())
            return;
        const bool goingOn = typing_.isValid() && typing_.elapsed() < QApplication::keyboardInputInterval();
        typed_ = goingOn ? typed_ + search : search;
        typing_.start();
        QList<QTreeWidgetItem*> programs;
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if (isProgram(*it))
                programs << *it;
        if (programs.isEmpty())
            return;
        // A new search, or one letter typed again and again, goes on from the program after the
        // current one (so that repeating a letter steps through the programs it begins); more
        // letters narrow the search from the current one.
        const bool sameLetter = typed_.count(typed_.front()) == typed_.size();
        const QString wanted = sameLetter ? typed_.left(1) : typed_;
        const qsizetype current = std::max<qsizetype>(0, programs.indexOf(currentItem()));
        const qsizetype from = current + (!goingOn || sameLetter ? 1 : 0);
        for (qsizetype i = 0; i < programs.size(); ++i) {
            QTreeWidgetItem* item = programs[(from + i) % programs.size()];
            if (item->text(0).startsWith(wanted, Qt::CaseInsensitive)
                || item->data(0, NameRole).toString().startsWith(wanted, Qt::CaseInsensitive)) {
                setCurrentItem(item);
                scrollToItem(item);
                return;
            }
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (onHeading(event))
            return;
        QTreeWidget::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (onHeading(event))
            return;
        QTreeWidget::mouseDoubleClickEvent(event);
    }

private:
    QTreeWidgetItem* nearestProgram(QTreeWidgetItem* item, bool back) const
    {
        while (item && !isProgram(item))
            item = back ? itemAbove(item) : itemBelow(item);
        return item;
    }

    bool onHeading(QMouseEvent* event)
    {
        QTreeWidgetItem* item = itemAt(event->position().toPoint());
        if (!item || isProgram(item))
            return false;
        event->accept();
        return true;
    }

    QString typed_;
    QElapsedTimer typing_;
};

// The picture of the chosen program's window at its own size, or made smaller (smoothly) where
// the pane is narrower than it: a picture enlarged past its pixels only blurs. It is as tall as
// the picture is at the pane's width, in a thin frame that shows where the window ends.
class Preview : public QWidget {
public:
    explicit Preview(QWidget* parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMinimumSize(160, 120);
    }

    void setPicture(const QPixmap& picture)
    {
        picture_ = picture;
        scaled_ = {};
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        return picture_.isNull() ? QSize(320, 240) : (picture_.size() + framing).expandedTo(minimumSize());
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (picture_.isNull())
            return minimumHeight();
        return std::max(minimumHeight(),
                        fitted(picture_.size(), QSize(width, QWIDGETSIZE_MAX) - framing).height() + framing.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (picture_.isNull())
            return;
        const QSize size = fitted(picture_.size(), this->size() - framing);
        if (scaled_.size() != size)
            scaled_ = size == picture_.size() ? picture_
                                              : picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QRect at(QPoint((width() - size.width()) / 2, 1), size);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(at.adjusted(-1, -1, 0, 0));
        painter.drawPixmap(at.topLeft(), scaled_);
    }

private:
    static constexpr QSize framing{2, 2};
    QPixmap picture_;
    QPixmap scaled_;
};

GalleryWindow::GalleryWindow(const QString& folder, QWidget* parent)
    : QWidget(parent), folder_(folder), entries_(readCatalogue(QDir(folder).filePath(QStringLiteral("catalogue.tsv")))),
      list_(new ProgramList(this)), side_(new QWidget(this)), picture_(new Preview(side_)), title_(new QLabel(side_)),
      description_(new QLabel(side_)), hints_(new QLabel(side_)),
      startButton_(new QPushButton(QStringLiteral("&Запустить"), side_)),
      restoreButton_(new QPushButton(QStringLiteral("&Восстановить данные"), side_)), notice_(new QLabel(this)),
      code_(new CodeView(this)), log_(new EventLog(this)), starter_(startWatched),
      reporter_([this](const QString& message) {
          QMessageBox box(QMessageBox::Warning, windowTitle(), message, QMessageBox::NoButton, this);
          // What a program wrote is shown as it is, never read as markup.
          box.setTextFormat(Qt::PlainText);
          box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
          box.exec();
      }),
      asker_([this](const QString& question) {
          QMessageBox box(QMessageBox::Question, windowTitle(), question, QMessageBox::NoButton, this);
          box.setTextFormat(Qt::PlainText);
          QPushButton* yes = box.addButton(QStringLiteral("&Да"), QMessageBox::YesRole);
          box.setDefaultButton(box.addButton(QStringLiteral("&Нет"), QMessageBox::NoRole));
          box.exec();
          return box.clickedButton() == yes;
      })
{
    setWindowTitle(QStringLiteral("Учебные программы"));
    setObjectName(QStringLiteral("gallery"));
    // The programs keep the small size their forms were designed in; the launcher is read as
    // any window of the desktop is, at the desktop's own size (in the programs' face).
    QFont desktopSized = font();
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (desktop.pointSizeF() > 0)
        desktopSized.setPointSizeF(desktop.pointSizeF());
    else if (desktop.pixelSize() > 0)
        desktopSized.setPixelSize(desktop.pixelSize());
    setFont(desktopSized);

    list_->setObjectName(QStringLiteral("programs"));
    list_->setAccessibleName(QStringLiteral("Программы"));
    list_->setHeaderHidden(true);
    list_->setColumnCount(2);
    list_->setIconSize(thumbnailSize);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    // One group per subsystem, in the suite's order; programs in the catalogue's order. Each row
    // shows the program's name beside its title: some titles are shared.
    std::map<int, QTreeWidgetItem*> groups;
    int widest = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const int rank = subsystemRank(e.subsystem);
        QTreeWidgetItem*& group = groups[rank];
        if (!group) {
            group = new QTreeWidgetItem({subsystemTitle(e.subsystem)});
            QFont bold = desktopSized;
            bold.setBold(true);
            group->setFont(0, bold);
            group->setFlags(Qt::ItemIsEnabled);
        }
        auto* item = new QTreeWidgetItem(group, {e.title, e.name});
        item->setData(0, EntryRole, int(i));
        item->setData(0, NameRole, e.name);
        item->setIcon(0, thumbnailOf(screenshotOf(folder_, e.name)));
        item->setToolTip(0, e.description);
        item->setToolTip(1, e.description);
        widest = std::max(widest, fontMetrics().horizontalAdvance(e.title) + fontMetrics().horizontalAdvance(e.name));
    }
    for (auto& [rank, group] : groups) {
        list_->addTopLevelItem(group);
        group->setFirstColumnSpanned(true);
    }
    list_->expandAll();
    // Wide enough for the longest title and name beside its picture.
    list_->setMinimumWidth(std::max(340, widest + list_->indentation() + thumbnailSize.width() + 64));

    picture_->setObjectName(QStringLiteral("picture"));
    title_->setObjectName(QStringLiteral("title"));
    QFont big = desktopSized;
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title_->setFont(big);
    title_->setWordWrap(true);
    description_->setObjectName(QStringLiteral("description"));
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    hints_->setObjectName(QStringLiteral("hints"));
    hints_->setWordWrap(true);
    hints_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    hints_->setTextFormat(Qt::PlainText);
    startButton_->setObjectName(QStringLiteral("start"));
    restoreButton_->setObjectName(QStringLiteral("restore"));
    notice_->setObjectName(QStringLiteral("notice"));
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignCenter);

    auto* side = new QVBoxLayout(side_);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(picture_);
    side->addWidget(title_);
    side->addWidget(description_);
    side->addWidget(hints_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(restoreButton_);
    buttons->addWidget(startButton_);
    side->addLayout(buttons);
    // The list and the pane share the window's width by their stretch alone, so that what the
    // chosen program's title and description need never moves the border between them.
    list_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    side_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    side_->setMinimumWidth(240);
    // The code above the events, beside the program's description: the learner reads a handler
    // while its events come.
    auto* workbench = new QSplitter(Qt::Vertical, this);
    workbench->setObjectName(QStringLiteral("workbench"));
    workbench->addWidget(code_);
    workbench->addWidget(log_);
    workbench->setStretchFactor(0, 3);
    workbench->setStretchFactor(1, 2);
    workbench->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 3);
    layout->addWidget(side_, 3);
    layout->addWidget(workbench, 5);
    layout->addWidget(notice_, 1);
    log_->onChosen = [this](const QString& form, const QString& handler) { showHandler(form, handler); };

    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { showCurrent(); });
    // Enter and a double-click both activate an item.
    connect(list_, &QTreeWidget::itemActivated, this, [this] { startCurrent(); });
    connect(startButton_, &QPushButton::clicked, this, [this] { startCurrent(); });
    connect(restoreButton_, &QPushButton::clicked, this, [this] { restoreCurrent(); });

    // A catalogue that is missing or lists nothing is said, rather than shown as an empty list.
    const QString catalogue = QDir(folder).filePath(QStringLiteral("catalogue.tsv"));
    if (entries_.empty()) {
        notice_->setText(QFileInfo::exists(catalogue)
                             ? QStringLiteral("В списке программ (%1) нет ни одной программы.").arg(catalogue)
                             : QStringLiteral("Не найден список программ: нет файла %1.").arg(catalogue));
        list_->hide();
        side_->hide();
        workbench->hide();
    } else {
        notice_->hide();
    }

    // Start on the first program, with the keyboard in the list.
    if (QTreeWidgetItem* first = list_->topLevelItemCount() ? list_->topLevelItem(0)->child(0) : nullptr)
        list_->setCurrentItem(first);
    showCurrent();
    list_->setFocus();
    // As large as the code and the log need, within the screen.
    QSize size(std::max(1280, list_->minimumWidth() + 940), 760);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    resize(size);
}

const Entry* GalleryWindow::entryOf(const QTreeWidgetItem* item) const
{
    if (!isProgram(item))
        return nullptr;
    return &entries_.at(size_t(item->data(0, EntryRole).toInt()));
}

void GalleryWindow::showCurrent()
{
    const Entry* e = entryOf(list_->currentItem());
    startButton_->setEnabled(e != nullptr);
    restoreButton_->setVisible(e && !e->dataFiles.isEmpty());
    if (!e) {
        picture_->setPicture({});
        title_->clear();
        description_->clear();
        hints_->clear();
        return;
    }
    picture_->setPicture(screenshotOf(folder_, e->name));
    picture_->setAccessibleName(QStringLiteral("Окно программы «%1»").arg(e->title));
    title_->setText(e->title);
    description_->setText(QStringLiteral("%1\n\nПрограмма: %2").arg(e->description, e->name));
    QString hints;
    if (!e->hints.isEmpty())
        hints = QStringLiteral("Что попробовать:\n• ") + e->hints.join(QStringLiteral("\n• "));
    hints_->setText(hints);
    code_->showProgram(folder_, e->name);
}

void GalleryWindow::showHandler(const QString& form, const QString& handler)
{
    if (handler.isEmpty() || log_->program().isEmpty()) {
        code_->clearMark();
        return;
    }
    // The handler is in the code of the program whose events these are.
    code_->showProgram(folder_, log_->program());
    if (!code_->showHandler(form, handler))
        code_->clearMark();
}

void GalleryWindow::restoreCurrent()
{
    const Entry* e = entryOf(list_->currentItem());
    if (!e || e->dataFiles.isEmpty())
        return;
    const QString question =
        QStringLiteral("Вернуть данные программы «%1» (%2) к исходным? Все изменения в них будут потеряны: %3.")
            .arg(e->title, e->name, e->dataFiles.join(QStringLiteral(", ")));
    if (!asker_(question))
        return;
    const QStringList failed = restoreData(folder_, e->name, e->dataFiles);
    if (!failed.isEmpty())
        reporter_(QStringLiteral("Не удалось восстановить данные программы «%1» (%2):\n%3")
                      .arg(e->title, e->name, failed.join(u'\n')));
}

void GalleryWindow::startCurrent()
{
    if (const Entry* e = entryOf(list_->currentItem()))
        start(*e);
}

void GalleryWindow::start(const Entry& entry)
{
    const QString executable = QDir(folder_).filePath(entry.name);
    const QFileInfo info(executable);
    // A program that fails at start is told by name, while the launcher is still there to tell it.
    const EarlyEndHandler failed = [window = QPointer<GalleryWindow>(this), entry](const EarlyEnd& end) {
        if (window)
            window->reporter_(earlyEndMessage(entry.title, entry.name, end));
    };
    // From the user's home folder: a program that shows or changes the current folder works
    // on the user's files, never on the suite's own. Its events go to the log.
    const bool runnable = info.isFile() && info.isExecutable();
    const int traceFd = runnable ? log_->attach(entry.name) : -1;
    const bool started = runnable && starter_(executable, startFolder(), failed, traceFd);
    if (runnable)
        log_->started(started);
    if (started)
        code_->showProgram(folder_, entry.name);
    else
        reporter_(QStringLiteral("Не удалось запустить программу «%1» (%2): файл %3 не найден или не запускается.")
                      .arg(entry.title, entry.name, executable));
}

} // namespace gallery
