// filemanager on a folder tree of its own: the lists at the current folder, the size and
// preview of a clicked file, deleting with both questions answered from a script, and the
// run-time errors for files that changed behind the list's back.

#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using shell::testing::ProgramRun;

namespace {

// A 1 x 1 red GIF and a 2 x 1 blue BMP.
const QByteArray kRedGif = QByteArray::fromHex("4749463839610100010080000"
                                               "0ff000000000021f90401000000002c00000000010001000002024401003b");

QByteArray blueBmp()
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    return shell::encodeBmp24(image);
}

// The mount point that holds path, found by device numbers rather than by the mount table:
// the highest folder above path that is on path's device.
QString mountPointOf(QString path)
{
    struct stat here {};
    if (::stat(QFile::encodeName(path).constData(), &here) != 0)
        return {};
    while (path != "/") {
        const QString parent = QFileInfo(path).path();
        struct stat up {};
        if (::stat(QFile::encodeName(parent).constData(), &up) != 0 || up.st_dev != here.st_dev)
            break;
        path = parent;
    }
    return path;
}

const QString kLongName = QString(200, QChar(u'д')).left(120) + ".txt"; // 240 bytes in UTF-8

// The tree:  README, PHOTO.GIF, pic.Bmp, archive.tar.bmp, notes.txt, "мой файл.txt", a
// read-only ro.txt, a hidden .secret, a link to a file outside the tree, broken.gif, the
// long name, and the folders sub (with inner.txt) and "Вторая папка".
class FileManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = std::make_unique<QTemporaryDir>();
        outside = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(tree->isValid() && outside->isValid());
        root = tree->path();
        write("README", "read me\n");
        write("PHOTO.GIF", kRedGif);
        write("pic.Bmp", blueBmp());
        write("archive.tar.bmp", blueBmp());
        write("notes.txt", QByteArray(1234, 'n'));
        write("мой файл.txt", "12345");
        write("ro.txt", "readonly");
        ::chmod(QFile::encodeName(root + "/ro.txt").constData(), 0444);
        write(".secret", "hidden");
        write("broken.gif", "GIF89a, but not really");
        write(kLongName, "long");
        ASSERT_TRUE(QDir(root).mkpath("sub"));
        ASSERT_TRUE(QDir(root).mkpath("Вторая папка"));
        write("sub/inner.txt", "inside");
        QFile target(outside->path() + "/target.txt");
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("the target");
        target.close();
        ASSERT_TRUE(QFile::link(outside->path() + "/target.txt", root + "/link.txt"));
        saved = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(root));
        root = QDir::currentPath();
        run = ProgramRun::startForm<filemanager::Form1>("filemanager");
    }
    void TearDown() override
    {
        run.reset();
        QDir::setCurrent(saved);
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(root + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
    }
    bool exists(const QString& name)
    {
        return QFileInfo::exists(root + "/" + name) || QFileInfo(root + "/" + name).isSymLink();
    }

    filemanager::Form1& form() { return run->form<filemanager::Form1>(); }
    QListView* view(const char* name) { return qobject_cast<QListView*>(run->control(name).widget()); }
    QStringList rows(const char* name)
    {
        QStringList all;
        QAbstractItemModel* m = view(name)->model();
        for (int i = 0; i < m->rowCount(); ++i)
            all << m->index(i, 0).data().toString();
        return all;
    }
    QString label() { return qobject_cast<QLabel*>(run->control("Label1").widget())->text(); }
    QImage preview() { return form().Image1.picture().image(); }
    // Clicks the row of that text, as a user does.
    void clickRow(const char* list, const QString& text, bool twice = false)
    {
        QListView* v = view(list);
        const int row = int(rows(list).indexOf(text));
        ASSERT_GE(row, 0) << text.toStdString();
        const QModelIndex index = v->model()->index(row, 0);
        v->scrollTo(index);
        const QPoint at = v->visualRect(index).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        run->settle();
    }
    void clickFile(const QString& name) { clickRow("File1", name); }
    void typePattern(const QString& pattern)
    {
        auto* edit = qobject_cast<QLineEdit*>(run->control("Text1").widget());
        edit->selectAll();
        run->type("Text1", pattern);
    }
    QString size(qint64 bytes) { return QString("Размер файла %1 байт").arg(bytes); }

    std::unique_ptr<QTemporaryDir> tree, outside;
    QString root, saved;
    std::unique_ptr<ProgramRun> run;
};

const QStringList kListed = {"archive.tar.bmp", "broken.gif", "link.txt", "notes.txt", "PHOTO.GIF",
                             "pic.Bmp",         "README",     "ro.txt",   kLongName,   "мой файл.txt"};

} // namespace

TEST_F(FileManager, LoadSetsTheTextsAndTheListsStartAtTheCurrentFolder)
{
    ASSERT_NE(run->window(), nullptr);
    EXPECT_EQ(run->window()->windowTitle(), "Работа с файлами");
    const char* buttons[][2] = {{"Command1", "Фильтр"}, {"Command2", "Удаление"}, {"Command3", "Выход"}};
    for (const auto& b : buttons)
        EXPECT_EQ(qobject_cast<QPushButton*>(run->control(b[0]).widget())->text(), b[1]);
    EXPECT_EQ(form().Text1.text(), "*.*");
    EXPECT_EQ(label(), "");
    EXPECT_TRUE(form().Image1.picture().isNull());

    EXPECT_EQ(form().Drive1.drive(), mountPointOf(root));
    EXPECT_EQ(qobject_cast<QComboBox*>(run->control("Drive1").widget())->currentText(), mountPointOf(root));
    EXPECT_EQ(form().Dir1.path(), root);
    EXPECT_EQ(form().File1.path(), root);
    EXPECT_EQ(form().File1.pattern(), "*.*");
    // Archive and normal switched on, as they were: hidden files stay out of the list.
    EXPECT_TRUE(form().File1.archive() && form().File1.normal() && form().File1.readOnly());
    EXPECT_FALSE(form().File1.hidden() || form().File1.system());
    EXPECT_EQ(rows("File1"), kListed);
    EXPECT_EQ(form().File1.listCount(), kListed.size());
    EXPECT_EQ(form().File1.listIndex(), -1);
    EXPECT_EQ(form().File1.fileName(), "");
    // The folder list: the way down to the tree, then its folders.
    const QStringList dirs = rows("Dir1");
    ASSERT_GE(dirs.size(), 3);
    EXPECT_EQ(dirs.first(), "/");
    EXPECT_EQ(dirs.mid(dirs.size() - 3), QStringList({QFileInfo(root).fileName(), "sub", "Вторая папка"}));
    EXPECT_EQ(form().Dir1.listCount(), 2);
    EXPECT_EQ(form().Dir1.list(0), root + "/sub");
}

TEST_F(FileManager, TabGoesThroughTheListsThenTheTextBoxThenTheButtons)
{
    QStringList order;
    QWidget* w = QApplication::focusWidget();
    for (int i = 0; i < 7 && w; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w && w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, QStringList({"Drive1", "Dir1", "File1", "Text1", "Command1", "Command2", "Command3"}));
}

TEST_F(FileManager, AClickShowsTheSizeAndPreviewsOnlyBmpAndGif)
{
    struct Step {
        QString click;
        QString label;
        QRgb preview; // 0: no picture
    } steps[] = {
        {"README", "", 0}, // no "." in the name: nothing changes
        {"PHOTO.GIF", size(kRedGif.size()), qRgb(255, 0, 0)},
        {"notes.txt", size(1234), qRgb(255, 0, 0)},                   // the previous picture stays
        {"archive.tar.bmp", size(blueBmp().size()), qRgb(255, 0, 0)}, // extension tar.bmp
        {"pic.Bmp", size(blueBmp().size()), qRgb(0, 0, 255)},
        {"README", size(blueBmp().size()), qRgb(0, 0, 255)},
        {"link.txt", size(10), qRgb(0, 0, 255)}, // the target's size
        {"мой файл.txt", size(5), qRgb(0, 0, 255)},
        {kLongName, size(4), qRgb(0, 0, 255)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click.toStdString());
        clickFile(s.click);
        EXPECT_EQ(form().File1.fileName(), s.click);
        EXPECT_EQ(label(), s.label);
        if (s.preview == 0) {
            EXPECT_TRUE(form().Image1.picture().isNull());
        } else {
            ASSERT_FALSE(form().Image1.picture().isNull());
            EXPECT_EQ(preview().pixel(0, 0) & 0xFFFFFF, s.preview & 0xFFFFFF);
            EXPECT_TRUE(form().Image1.stretch());
        }
    }
    // Stretched into the frame: the frame keeps its size and is filled.
    EXPECT_EQ(run->control("Image1").widget()->size(), QSize(1815 / 15, 2175 / 15));
    EXPECT_FALSE(run->ended());
}

TEST_F(FileManager, TheFullPathHasOneSeparatorAlsoAtTheRoot)
{
    EXPECT_EQ(form().FullPath("a.txt"), root + "/a.txt");
    form().Dir1.setPath("/");
    EXPECT_EQ(form().FullPath("a.txt"), "/a.txt");
    form().Dir1.setPath(root + "/Вторая папка");
    EXPECT_EQ(form().FullPath("б в.bmp"), root + "/Вторая папка/б в.bmp");
}

TEST_F(FileManager, ThePatternTakesEffectOnFilterAndOnTheNextFolder)
{
    typePattern("*.bmp; *.GIF");
    EXPECT_EQ(rows("File1"), kListed); // typed, not applied yet
    run->click("Command1");
    EXPECT_EQ(rows("File1"), QStringList({"archive.tar.bmp", "broken.gif", "PHOTO.GIF", "pic.Bmp"}));
    typePattern("*.txt");
    clickRow("Dir1", "sub", true); // opening a folder takes the typed pattern without Фильтр
    EXPECT_EQ(form().Dir1.path(), root + "/sub");
    EXPECT_EQ(form().File1.path(), root + "/sub");
    EXPECT_EQ(rows("File1"), QStringList({"inner.txt"}));
    typePattern("nothing-like-this");
    run->click("Command1");
    EXPECT_EQ(form().File1.listCount(), 0);
}

// Where the folder list and the file list show the same folder, it is read once: at the
// start, on Фильтр (with a new pattern or the same one) and on opening a folder. A Refresh
// still reads: a file written meanwhile shows.
TEST_F(FileManager, AFolderBothListsShowIsReadOnce)
{
    run.reset();
    int before = shell::folderReadings();
    run = ProgramRun::startForm<filemanager::Form1>("filemanager");
    EXPECT_EQ(shell::folderReadings() - before, 1) << "at the start";
    EXPECT_EQ(rows("File1"), kListed);
    EXPECT_EQ(form().Dir1.listCount(), 2);

    typePattern("*.txt");
    before = shell::folderReadings();
    run->click("Command1");
    EXPECT_EQ(shell::folderReadings() - before, 1) << "on Фильтр with a new pattern";
    EXPECT_EQ(rows("File1"), QStringList({"link.txt", "notes.txt", "ro.txt", kLongName, "мой файл.txt"}));
    write("new.txt", "new");
    before = shell::folderReadings();
    run->click("Command1");
    EXPECT_EQ(shell::folderReadings() - before, 1) << "on Фильтр with the same pattern";
    EXPECT_TRUE(rows("File1").contains("new.txt"));

    before = shell::folderReadings();
    clickRow("Dir1", "sub", true);
    EXPECT_EQ(shell::folderReadings() - before, 1) << "on opening a folder";
    EXPECT_EQ(rows("File1"), QStringList({"inner.txt"}));
    EXPECT_EQ(form().Dir1.listCount(), 0);
}

TEST_F(FileManager, OpeningAFolderOrADriveMovesTheListsAndClearsThePreview)
{
    clickFile("PHOTO.GIF");
    ASSERT_FALSE(label().isEmpty());
    clickRow("Dir1", "sub", true);
    EXPECT_EQ(form().File1.path(), root + "/sub");
    EXPECT_EQ(label(), "");
    EXPECT_TRUE(form().Image1.picture().isNull());
    // Enter on the folder above goes back up.
    const int up = int(rows("Dir1").indexOf(QFileInfo(root).fileName()));
    view("Dir1")->setCurrentIndex(view("Dir1")->model()->index(up, 0));
    run->key(view("Dir1"), Qt::Key_Return);
    EXPECT_EQ(form().Dir1.path(), root);
    EXPECT_EQ(rows("File1"), kListed);
    // The drive list's Change (as choosing another drive raises it; this machine may have
    // one drive only): the folder list goes to the drive, the file list follows with the
    // typed pattern, the preview is cleared.
    clickFile("pic.Bmp");
    typePattern("*.no-such-extension");
    form().Drive1.onChange();
    EXPECT_EQ(form().Dir1.path(), form().Drive1.drive());
    EXPECT_EQ(form().File1.path(), form().Drive1.drive());
    EXPECT_EQ(form().File1.pattern(), "*.no-such-extension");
    EXPECT_EQ(form().File1.listCount(), 0);
    EXPECT_EQ(label(), "");
    EXPECT_TRUE(form().Image1.picture().isNull());
    EXPECT_FALSE(run->ended());
}

TEST_F(FileManager, DeleteWithNothingToDeleteAsksNothing)
{
    run->click("Command2"); // files listed, none selected
    typePattern("*.none");
    run->click("Command1");
    ASSERT_EQ(form().File1.listCount(), 0);
    run->click("Command2"); // an empty list
    EXPECT_TRUE(run->boxes().shown.empty());
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_TRUE(QFileInfo(root).isWritable());
    EXPECT_FALSE(run->ended());
}

TEST_F(FileManager, DeleteAsksAndDeletesExactlyTheChosenFile)
{
    struct Case {
        const char* what;
        QString file;
        std::vector<int> answers;
        bool gone;
        bool keepsPreview; // label and preview as before the question
    } cases[] = {
        {"No to the question", "PHOTO.GIF", {shell::vbNo}, false, false},
        {"Yes", "PHOTO.GIF", {shell::vbYes}, true, false},
        {"read-only, Yes twice", "ro.txt", {shell::vbYes, shell::vbYes}, true, true},
        {"read-only, then No", "ro.txt", {shell::vbYes, shell::vbNo}, false, true},
        {"a link", "link.txt", {shell::vbYes}, true, false},
        {"Cyrillic with a blank", "мой файл.txt", {shell::vbYes}, true, false},
        {"a very long name", kLongName, {shell::vbYes}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        clickFile("pic.Bmp");
        clickFile(c.file);
        const QString labelBefore = label();
        for (int a : c.answers)
            run->boxes().answer(a);
        run->click("Command2");
        ASSERT_EQ(run->boxes().shown.size(), c.answers.size());
        EXPECT_EQ(run->boxes().shown[0].prompt, "Удалить файл " + c.file + "?");
        EXPECT_EQ(run->boxes().shown[0].title, "Удаление файла");
        EXPECT_EQ(run->boxes().shown[0].buttons, 36);
        if (c.answers.size() == 2) {
            EXPECT_EQ(run->boxes().shown[1].prompt, "Файл " + c.file + " только для чтения.\rУдалить?");
            EXPECT_EQ(run->boxes().shown[1].title, "Удаление файлов");
            EXPECT_EQ(run->boxes().shown[1].buttons, 36);
        }
        EXPECT_EQ(exists(c.file), !c.gone);
        EXPECT_EQ(rows("File1").contains(c.file), !c.gone);
        EXPECT_EQ(label(), c.keepsPreview ? labelBefore : QString());
        EXPECT_EQ(form().Image1.picture().isNull(), !c.keepsPreview);
        // Nothing else in the tree changed.
        QStringList others = kListed;
        others.removeAll(c.file);
        for (const QString& other : others)
            EXPECT_TRUE(exists(other)) << other.toStdString();
        EXPECT_TRUE(exists(".secret") && exists("sub/inner.txt"));
        EXPECT_TRUE(QFile::exists(outside->path() + "/target.txt"));
        EXPECT_FALSE(run->ended());
    }
    // No to the read-only question left the file read-only.
    EXPECT_FALSE(QFileInfo(root + "/ro.txt").permission(QFile::WriteOwner));
}

// Names from another encoding (here Windows-1251, as old archives bring them) are not UTF-8:
// they are listed with U+FFFD for each odd byte, and the file behind each is the one measured,
// previewed, deleted or opened.
TEST_F(FileManager, NamesInAnotherEncodingAreListedMeasuredPreviewedDeletedAndOpened)
{
    const QByteArray base = QFile::encodeName(root) + "/";
    const auto create = [&](const QByteArray& name, const QByteArray& bytes) {
        const int fd = ::open((base + name).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    };
    const QByteArray text = "\xcf\xf0\xe8\xe2\xe5\xf2.txt";            // "Привет.txt"
    const QByteArray picture = "\xea\xe0\xf0\xf2\xe8\xed\xea\xe0.bmp"; // "картинка.bmp"
    const QByteArray folder = "\xcf\xe0\xef\xea\xe0";                  // "Папка"
    create(text, "привет");
    create(picture, blueBmp());
    ASSERT_EQ(::mkdir((base + folder).constData(), 0755), 0);
    create(folder + "/inner.txt", "inner");
    const auto shown = [](int odd, const char* rest) {
        return QString(odd, QChar(QChar::ReplacementCharacter)) + rest;
    };
    run.reset();
    run = ProgramRun::startForm<filemanager::Form1>("filemanager");

    ASSERT_TRUE(rows("File1").contains(shown(6, ".txt")));
    clickFile(shown(6, ".txt"));
    EXPECT_EQ(label(), size(QByteArray("привет").size()));
    clickFile(shown(8, ".bmp"));
    EXPECT_EQ(label(), size(blueBmp().size()));
    EXPECT_EQ(preview().pixel(0, 0) & 0xFFFFFF, 0x0000FFu);

    clickFile(shown(6, ".txt"));
    run->boxes().answer(shell::vbYes);
    run->click("Command2");
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    EXPECT_NE(::access((base + text).constData(), F_OK), 0) << "the file is still there";
    EXPECT_EQ(::access((base + picture).constData(), F_OK), 0) << "the other file went too";
    EXPECT_FALSE(rows("File1").contains(shown(6, ".txt")));

    clickRow("Dir1", shown(5, ""), true);
    EXPECT_EQ(rows("File1"), QStringList({"inner.txt"}));
    EXPECT_FALSE(run->ended());
}

// The list raises Click for a click on the row that is selected already, not only when the
// selection moves: after "Нет" cleared the label, the same file can be measured again.
TEST_F(FileManager, ClickingTheSelectedFileAgainShowsItsSizeAgain)
{
    clickFile("notes.txt");
    ASSERT_EQ(label(), size(1234));
    run->boxes().answer(shell::vbNo);
    run->click("Command2");
    ASSERT_EQ(label(), "");
    clickFile("notes.txt");
    EXPECT_EQ(label(), size(1234));
    EXPECT_TRUE(exists("notes.txt"));
}

TEST_F(FileManager, AFileReplacedWhileTheQuestionIsOpenIsNotDeleted)
{
    clickFile("notes.txt");
    run->boxes().whileOpen = [&](const auto&) {
        QFile::remove(root + "/notes.txt");
        write("notes.txt", "another file of the same name");
    };
    run->click("Command2");
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 1);
    ASSERT_EQ(run->boxes().shown.size(), 2u);
    EXPECT_TRUE(run->boxes().shown[1].prompt.startsWith("Ошибка 53: файл не найден"));
    QFile f(root + "/notes.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "another file of the same name");
}

TEST_F(FileManager, FilesThatChangedBehindTheListEndTheProgramWithTheError)
{
    // clang-format off
    struct Case {
        const char* what;
        std::function<void()> steps;
        int error;
    } cases[] = {
        {"click on a file deleted since the list was read",
         [&] { QFile::remove(root + "/notes.txt"); clickFile("notes.txt"); }, 53},
        {"delete of a file deleted since the list was read",
         [&] { clickFile("notes.txt"); QFile::remove(root + "/notes.txt"); run->click("Command2"); }, 53},
        {"a damaged picture", [&] { clickFile("broken.gif"); }, 481},
        {"a folder removed since the list was read",
         [&] { QDir(root + "/sub").removeRecursively(); clickRow("Dir1", "sub", true); }, 76},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.steps();
        EXPECT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        ASSERT_FALSE(run->boxes().shown.empty());
        EXPECT_TRUE(run->boxes().shown.back().prompt.startsWith(QString("Ошибка %1:").arg(c.error)))
            << run->boxes().shown.back().prompt.toStdString();
        EXPECT_EQ(run->boxes().shown.back().title, "filemanager");
        for (const QString& other : {QString("PHOTO.GIF"), QString("ro.txt"), QString("README")})
            EXPECT_TRUE(exists(other));
    }
}

TEST_F(FileManager, ExitEndsAtOnceWithStatusZero)
{
    run->click("Command3");
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_TRUE(run->boxes().shown.empty());
}

TEST_F(FileManager, AHiddenFileListedByItsFilterIsMeasuredAndDeletedLikeAnyOther)
{
    EXPECT_FALSE(rows("File1").contains(".secret"));
    form().File1.setHidden(shell::True);
    ASSERT_EQ(rows("File1").first(), ".secret");
    clickFile(".secret"); // the first "." is the first character: the extension is "secret"
    EXPECT_EQ(label(), size(6));
    run->click("Command2");
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    EXPECT_EQ(run->boxes().shown[0].prompt, "Удалить файл .secret?");
    EXPECT_FALSE(exists(".secret"));
    EXPECT_FALSE(rows("File1").contains(".secret"));
    EXPECT_EQ(label(), "");
}

// A read-only file in a read-only folder: the second Yes clears its read-only attribute, the
// delete fails with "permission denied" and ends the program, and the file stays as it was,
// read-only. The folder and the file belong to the account the program then works as
// (root may delete in any folder).
TEST_F(FileManager, AFileThatCannotBeDeletedStaysReadOnly)
{
    using shell::testing::UnprivilegedScope;
    const QString folder = root + "/locked";
    const QByteArray file = QFile::encodeName(folder + "/ro.txt");
    ASSERT_TRUE(QDir(root).mkpath("locked"));
    write("locked/ro.txt", "readonly");
    ASSERT_TRUE(UnprivilegedScope::own(folder) && UnprivilegedScope::own(folder + "/ro.txt"));
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
    ASSERT_EQ(::chmod(file.constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    {
        UnprivilegedScope account;
        ASSERT_TRUE(account.active());
        // Started again, so that the folder list shows the new folder.
        run.reset();
        run = ProgramRun::startForm<filemanager::Form1>("filemanager");
        clickRow("Dir1", "locked", true);
        clickFile("ro.txt");
        run->boxes().answer(shell::vbYes);
        run->boxes().answer(shell::vbYes);
        run->click("Command2");
        EXPECT_TRUE(run->ended());
        ASSERT_EQ(run->boxes().shown.size(), 3u);
        EXPECT_TRUE(run->boxes().shown.back().prompt.startsWith("Ошибка 70:"))
            << run->boxes().shown.back().prompt.toStdString();
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    ::chmod(QFile::encodeName(folder).constData(), 0755); // for the clean-up
}
