#pragma once
// The chosen program's own source, read-only, in a code view: a tab for each file of
// sources/<program>/ (its header before its code), C++ highlighting and line numbers, and a
// handler's lines marked when the log asks for them (from sources/<program>/handlers.tsv).

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QsciScintilla;
class QTabBar;

namespace gallery {

// Where a handler is defined in a program's source.
struct HandlerLines {
    QString form;    // the class: "Form1", "frmOLE"
    QString handler; // "Command1_Click"
    QString file;    // "Form1.cpp"
    int first = 0;   // the line of its definition, from 1
    int last = 0;    // the line of its closing brace
};

std::vector<HandlerLines> readHandlers(const QString& path);

class CodeView : public QWidget {
public:
    explicit CodeView(QWidget* parent = nullptr);

    // Shows the sources of `program` in `folder`/sources/<program>/; an empty program shows none.
    void showProgram(const QString& folder, const QString& program);
    // Shows the file that defines the handler (of the class named `form`, else the one of that
    // name) with its lines marked; false where the program's sources define no such handler.
    bool showHandler(const QString& form, const QString& handler);
    void clearMark();

    QString program() const { return program_; }
    QStringList files() const { return files_; }
    QString currentFile() const;
    // The lines marked, from 1 (empty for none).
    std::pair<int, int> markedLines() const { return marked_; }
    QsciScintilla* editor() const { return editor_; }

private:
    void showFile(int index);

    QTabBar* tabs_;
    QsciScintilla* editor_;
    QString folder_;
    QString program_;
    QStringList files_;
    std::vector<HandlerLines> handlers_;
    std::pair<int, int> marked_{0, 0};
    int marker_ = 0;
};

} // namespace gallery
