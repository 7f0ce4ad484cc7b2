/*
 * Shows a program's source files in a read-only editor under a row of tabs and marks a handler's
 * lines on request. showProgram rebuilds the file list, the handler table and the tabs, and
 * showFile then loads one file's text; a tab chosen by the user reaches showFile through the tab
 * bar's signal. A tab's index is also its file's position in files_, so the two must change
 * together. showHandler searches the table that showProgram loaded, so a program has to be shown
 * first.
 */
#include "codeview.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace gallery {

namespace {

// The background of a marked handler's lines.
const QColor markColour(0xff, 0xf0, 0xa0);

QString sourcesOf(const QString& folder, const QString& program)
{
    return QDir(folder).filePath(QStringLiteral("sources/") + program);
}

} // namespace

std::vector<HandlerLines> readHandlers(const QString& path)
{
    std::vector<HandlerLines> handlers;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return handlers;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 5)
            continue;
        HandlerLines h{QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), f[3].toInt(),
                       f[4].toInt()};
        // toInt gives 0 for text that is not a number, so a damaged line number is dropped here,
        // as a reversed range is. Code that marks lines can then subtract 1 without going below
        // zero.
        if (h.first > 0 && h.last >= h.first)
            handlers.push_back(std::move(h));
    }
    return handlers;
}

CodeView::CodeView(QWidget* parent) : QWidget(parent), tabs_(new QTabBar(this)), editor_(new QsciScintilla(this))
{
    tabs_->setObjectName(QStringLiteral("sourceFiles"));
    tabs_->setAccessibleName(QStringLiteral("Файлы программы"));
    tabs_->setDocumentMode(true);
    tabs_->setExpanding(false);
    editor_->setObjectName(QStringLiteral("code"));
    editor_->setAccessibleName(QStringLiteral("Код программы"));
    editor_->setReadOnly(true);
    editor_->setUtf8(true);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The editor deletes the lexer as its parent; setLexer does not take ownership.
    auto* lexer = new QsciLexerCPP(editor_);
    lexer->setDefaultFont(mono);
    // Given no style, setFont applies to all of the lexer's styles, so keywords and comments keep
    // the fixed width too.
    lexer->setFont(mono);
    editor_->setLexer(lexer);
    editor_->setMarginType(0, QsciScintilla::NumberMargin);
    editor_->setMarginLineNumbers(0, true);
    editor_->setMarginsFont(mono);
    // The width is measured from this text, room for five digits, so the margin font is set before
    // it.
    editor_->setMarginWidth(0, QStringLiteral("00000"));
    // Margin 1 is for symbols; the Background marker colours the line itself and does not need it.
    editor_->setMarginWidth(1, 0);
    editor_->setCaretLineVisible(false);
    editor_->setWrapMode(QsciScintilla::WrapNone);
    marker_ = editor_->markerDefine(QsciScintilla::Background);
    editor_->setMarkerBackgroundColor(markColour, marker_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    layout->addWidget(editor_, 1);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { showFile(index); });
}

void CodeView::showProgram(const QString& folder, const QString& program)
{
    // Asking for the same program again keeps the open tab and the mark, and does not read the
    // folder again.
    if (folder == folder_ && program == program_)
        return;
    folder_ = folder;
    program_ = program;
    files_.clear();
    handlers_.clear();
    const QString sources = sourcesOf(folder, program);
    if (!program.isEmpty()) {
        files_ = QDir(sources).entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
        // Each header before its code, the files by name.
        std::sort(files_.begin(), files_.end(), [](const QString& a, const QString& b) {
            // The stem ends at the first dot. Form1.cpp, Module1.cpp and Form1.h have the stems
            // Form1, Module1 and Form1, and come out as Form1.h, Form1.cpp, Module1.cpp.
            const QString stemA = a.section(u'.', 0, 0), stemB = b.section(u'.', 0, 0);
            if (stemA != stemB)
                return stemA.compare(stemB, Qt::CaseInsensitive) < 0;
            return a.endsWith(QLatin1String(".h")) && !b.endsWith(QLatin1String(".h"));
        });
        handlers_ = readHandlers(QDir(sources).filePath(QStringLiteral("handlers.tsv")));
    }
    // Removing and adding tabs changes the current one, and each change would run showFile on
    // half-built tabs. Signals stay blocked to the end of the function, and the last line loads
    // the text once.
    const QSignalBlocker blocker(tabs_);
    while (tabs_->count())
        tabs_->removeTab(0);
    for (const QString& f : files_)
        tabs_->addTab(f);
    // The handlers first: the first file of code where there is one.
    int shown = 0;
    // Form1.h and Form1.cpp give 1; a program with headers alone stays at 0.
    for (int i = 0; i < int(files_.size()); ++i)
        if (files_[i].endsWith(QLatin1String(".cpp"))) {
            shown = i;
            break;
        }
    tabs_->setCurrentIndex(files_.isEmpty() ? -1 : shown);
    showFile(files_.isEmpty() ? -1 : shown);
}

QString CodeView::currentFile() const
{
    const int i = tabs_->currentIndex();
    return i >= 0 && i < files_.size() ? files_[i] : QString();
}

void CodeView::showFile(int index)
{
    // The mark belongs to the text being replaced, so marked_ must not outlive it.
    clearMark();
    if (index < 0 || index >= files_.size()) {
        editor_->setText(program_.isEmpty() ? QString()
                                            : QStringLiteral("// Исходный код программы %1 не найден.").arg(program_));
        return;
    }
    QFile file(QDir(sourcesOf(folder_, program_)).filePath(files_[index]));
    editor_->setText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
}

bool CodeView::showHandler(const QString& form, const QString& handler)
{
    // The form's own handler; where no class of that name defines it, the one handler of that
    // name in the program.
    auto h = std::find_if(handlers_.begin(), handlers_.end(),
                          [&](const HandlerLines& l) { return l.handler == handler && l.form == form; });
    if (h == handlers_.end())
        h = std::find_if(handlers_.begin(), handlers_.end(),
                         [&](const HandlerLines& l) { return l.handler == handler; });
    if (h == handlers_.end())
        return false;
    // The handler table may name a file that is not among the tabs; it cannot be shown, so the
    // answer is false.
    const int index = int(files_.indexOf(h->file));
    if (index < 0)
        return false;
    // A file already open keeps its text. Otherwise the tab's signal is blocked and showFile is
    // called directly, which loads the file once.
    if (tabs_->currentIndex() != index) {
        const QSignalBlocker blocker(tabs_);
        tabs_->setCurrentIndex(index);
        showFile(index);
    }
    clearMark();
    for (int line = h->first; line <= h->last; ++line)
        editor_->markerAdd(line - 1, marker_);
    marked_ = {h->first, h->last};
    // The whole handler in sight where it fits, its first line at least.
    editor_->ensureLineVisible(h->last - 1);
    // Comes second so that the first line wins when the handler is taller than the view.
    editor_->ensureLineVisible(h->first - 1);
    editor_->setCursorPosition(h->first - 1, 0);
    return true;
}

void CodeView::clearMark()
{
    editor_->markerDeleteAll(marker_);
    marked_ = {0, 0};
}

} // namespace gallery
