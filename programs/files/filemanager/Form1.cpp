#include "Form1.h"

namespace filemanager {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(5235, 3255).caption("Form1");
    Drive1.design(120, 120, 1455, 315).tabIndex(0);
    Dir1.design(120, 480, 1455, 1665).tabIndex(1);
    File1.design(1680, 120, 1575, 2040).tabIndex(2);
    Image1.design(3360, 120, 1815, 2175);
    Command1.design(120, 2280, 1455, 375).caption("Command1").tabIndex(4);
    Text1.design(1680, 2280, 1575, 375).text("Text1").tabIndex(3);
    Label1.design(3360, 2280, 1935, 375).caption("Label1");
    Command2.design(120, 2760, 1455, 375).caption("Command2").tabIndex(5);
    Command3.design(1680, 2760, 1575, 375).caption("Command3").tabIndex(6);

    onLoad = [this] { Form_Load(); };
    Drive1.onChange = [this] { Drive1_Change(); };
    Dir1.onChange = [this] { Dir1_Change(); };
    Command1.onClick = [this] { Command1_Click(); };
    File1.onClick = [this] { File1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
}

void Form1::Form_Load()
{
    setCaption("Работа с файлами");
    Command1.setCaption("Фильтр");
    Command2.setCaption("Удаление");
    Command3.setCaption("Выход");
    // Two of the filters that are on already: the list shows what it shows by default,
    // and files whose names begin with "." (settings, mostly) stay out of reach of Delete.
    File1.setArchive(True);
    File1.setNormal(True);
    Text1.setText("*.*");
    Label1.setCaption("");
}

void Form1::ClearPreview()
{
    Label1.setCaption("");
    Image1.setPicture(LoadPicture(""));
}

QString Form1::FullPath(const QString& name)
{
    QString folder = Dir1.path();
    if (folder.endsWith('/'))
        folder.chop(1); // the root: "/" + name, not "//" + name
    return folder + "/" + name;
}

void Form1::Drive1_Change()
{
    Dir1.setPath(Drive1.drive());
    ClearPreview();
}

void Form1::Dir1_Change()
{
    File1.setPath(Dir1.path());
    File1.setPattern(Text1.text());
    ClearPreview();
}

void Form1::Command1_Click()
{
    // The pattern as typed, and the folder read again.
    File1.applyPattern(Text1.text());
}

void Form1::File1_Click()
{
    const QString N = File1.fileName();
    const int P = N.indexOf('.') + 1; // 1-based, 0 for none
    if (P == 0)
        return;
    const QString E = N.mid(P);
    const QString F = FullPath(N);
    Label1.setCaption("Размер файла " + CStr(FileLen(F)) + " байт");
    if (E.toLower() != "bmp" && E.toLower() != "gif")
        return;
    Image1.setStretch(True);
    Image1.setPicture(LoadPicture(F));
}

void Form1::Command2_Click()
{
    if (!(File1.listCount() > 0))
        return;
    const QString N = File1.fileName();
    // Files listed but none selected: the path would name the folder itself, and nothing
    // is asked or touched.
    if (N.isEmpty())
        return;
    const QString F = FullPath(N);
    // The file the question is about: a file put in its place meanwhile is not deleted.
    const FileIdentity asked = fileIdentity(F);
    if (MsgBox("Удалить файл " + N + "?", 36, "Удаление файла") != vbYes) {
        ClearPreview();
        return;
    }
    const int attributes = GetAttr(F, &asked);
    if (attributes % 2 == 1) {
        if (MsgBox("Файл " + N + " только для чтения." + QChar(13) + "Удалить?", 36, "Удаление файлов") == vbYes) {
            SetAttr(F, vbNormal, &asked);
            try {
                Kill(F, &asked);
            } catch (...) {
                // A file that could not be deleted (its folder is read-only, say) stays as it
                // was, read-only again; the delete's error is the one reported.
                try {
                    SetAttr(F, attributes, &asked);
                } catch (...) {
                }
                throw;
            }
            File1.refresh();
        }
        return;
    }
    Kill(F, &asked);
    File1.refresh();
    ClearPreview();
}

void Form1::Command3_Click()
{
    End();
}

} // namespace filemanager
