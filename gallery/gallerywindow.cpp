#include "gallerywindow.h"

#include <appicon.h>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace gallery {

namespace {

constexpr int EntryRole = Qt::UserRole + 1;
const QSize thumbnailSize(64, 48);
const QSize pictureSize(320, 240);

// The picture of a program's window scaled into `size` and centred there, so that the titles
// beside the pictures line up; the application icon where there is no picture.
QPixmap screenshotOf(const QString& folder, const QString& name, QSize size)
{
    QPixmap shot(QDir(folder).filePath(QStringLiteral("screenshots/%1.png").arg(name)));
    shot = shot.isNull() ? shell::applicationIcon().pixmap(std::min(size.width(), size.height()))
                         : shot.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap framed(size);
    framed.fill(Qt::transparent);
    QPainter painter(&framed);
    painter.drawPixmap((size.width() - shot.width()) / 2, (size.height() - shot.height()) / 2, shot);
    return framed;
}

} // namespace

bool startDetached(const QString& executable, const QString& folder)
{
    return QProcess::startDetached(executable, {}, folder);
}

GalleryWindow::GalleryWindow(const QString& folder, QWidget* parent)
    : QWidget(parent)
    , folder_(folder)
    , entries_(readCatalogue(QDir(folder).filePath(QStringLiteral("catalogue.tsv"))))
    , list_(new QTreeWidget(this))
    , picture_(new QLabel(this))
    , title_(new QLabel(this))
    , description_(new QLabel(this))
    , startButton_(new QPushButton(QStringLiteral("&Запустить"), this))
    , starter_(startDetached)
    , reporter_([this](const QString& message) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), message, QMessageBox::NoButton, this);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
    })
{
    setWindowTitle(QStringLiteral("Учебные программы"));
    setObjectName(QStringLiteral("gallery"));

    list_->setObjectName(QStringLiteral("programs"));
    list_->setAccessibleName(QStringLiteral("Программы"));
    list_->setHeaderHidden(true);
    list_->setIconSize(thumbnailSize);
    list_->setRootIsDecorated(true);
    list_->setMinimumWidth(340);

    // One group per subsystem, in the suite's order; programs in the catalogue's order.
    std::map<int, QTreeWidgetItem*> groups;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const int rank = subsystemRank(e.subsystem);
        QTreeWidgetItem*& group = groups[rank];
        if (!group) {
            group = new QTreeWidgetItem({subsystemTitle(e.subsystem)});
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            group->setFlags(Qt::ItemIsEnabled);
        }
        auto* item = new QTreeWidgetItem(group, {e.title});
        item->setData(0, EntryRole, int(i));
        item->setIcon(0, screenshotOf(folder_, e.name, thumbnailSize));
        item->setToolTip(0, e.description);
    }
    for (auto& [rank, group] : groups)
        list_->addTopLevelItem(group);
    list_->expandAll();

    picture_->setObjectName(QStringLiteral("picture"));
    picture_->setFixedSize(pictureSize);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameShape(QFrame::StyledPanel);
    title_->setObjectName(QStringLiteral("title"));
    QFont big = title_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title_->setFont(big);
    title_->setWordWrap(true);
    description_->setObjectName(QStringLiteral("description"));
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    startButton_->setObjectName(QStringLiteral("start"));

    auto* side = new QVBoxLayout;
    side->addWidget(picture_);
    side->addWidget(title_);
    side->addWidget(description_, 1);
    side->addWidget(startButton_, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(side);

    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { showCurrent(); });
    // Enter and a double-click both activate an item.
    connect(list_, &QTreeWidget::itemActivated, this, [this] { startCurrent(); });
    connect(startButton_, &QPushButton::clicked, this, [this] { startCurrent(); });

    // Start on the first program, with the keyboard in the list.
    if (QTreeWidgetItem* first = list_->topLevelItemCount() ? list_->topLevelItem(0)->child(0) : nullptr)
        list_->setCurrentItem(first);
    showCurrent();
    list_->setFocus();
    resize(760, 560);
}

const Entry* GalleryWindow::entryOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const QVariant index = item->data(0, EntryRole);
    if (!index.isValid())
        return nullptr;
    return &entries_.at(size_t(index.toInt()));
}

void GalleryWindow::showCurrent()
{
    const Entry* e = entryOf(list_->currentItem());
    startButton_->setEnabled(e != nullptr);
    if (!e) {
        picture_->clear();
        title_->clear();
        description_->clear();
        return;
    }
    picture_->setPixmap(screenshotOf(folder_, e->name, pictureSize));
    picture_->setAccessibleName(QStringLiteral("Окно программы «%1»").arg(e->title));
    title_->setText(e->title);
    description_->setText(QStringLiteral("%1\n\nПрограмма: %2").arg(e->description, e->name));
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
    if (!info.isFile() || !info.isExecutable() || !starter_(executable, folder_))
        reporter_(QStringLiteral("Не удалось запустить программу «%1»: файл %2 не найден или не запускается.")
                      .arg(entry.title, executable));
}

} // namespace gallery
