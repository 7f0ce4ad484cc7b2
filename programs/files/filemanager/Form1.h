#pragma once
#include <shell.h>

namespace filemanager {

// A small file browser: a drive, a folder and a file list working together, a pattern typed
// into a text box, the size and (for BMP and GIF pictures) a preview of the clicked file, and
// deleting a file after a question, with a second one for read-only files.
class Form1 : public shell::Form {
public:
    Form1();

    shell::DriveListBox Drive1{*this, "Drive1"};
    shell::DirListBox Dir1{*this, "Dir1"};
    shell::FileListBox File1{*this, "File1"};
    shell::Image Image1{*this, "Image1"};
    shell::CommandButton Command1{*this, "Command1"};
    shell::TextBox Text1{*this, "Text1"};
    shell::Label Label1{*this, "Label1"};
    shell::CommandButton Command2{*this, "Command2"};
    shell::CommandButton Command3{*this, "Command3"};

    // The selected file's full path: the folder list's folder, then "/" and the name.
    QString FullPath(const QString& name);

private:
    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void Command1_Click();
    void File1_Click();
    void Command2_Click();
    void Command3_Click();
    void ClearPreview();
};

} // namespace filemanager
