/*
 * Lays out the window, then on load gives it its Russian captions and ties four boxes to fields of
 * one table. The handlers copy no field values: they act on the recordset of Data1, and the bound
 * boxes follow its current record, which is the state they all share. A record begun by Command1
 * is stored by Command3 or by moving off it, and dropped if nothing was typed.
 */
#include "Form1.h"

namespace students {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    // Positions and sizes are in twips, 15 to a pixel: 4335 by 3420 gives 289 by 228 pixels.
    design(4335, 3420).caption("Form1");
    Label1.design(120, 120, 1935, 375).caption("Label1");
    Text1.design(2280, 120, 1935, 375).text("Text1").dataSource("Data1");
    Label2.design(120, 600, 1935, 375).caption("Label2");
    Text2.design(2280, 600, 1935, 375).text("Text2").dataSource("Data1");
    Label3.design(120, 1080, 1935, 375).caption("Label3");
    Text3.design(2280, 1080, 1935, 375).text("Text3").dataSource("Data1");
    Label4.design(120, 1560, 1935, 375).caption("Label4");
    Text4.design(2280, 1560, 1935, 375).text("Text4").dataSource("Data1");
    Command1.design(120, 2040, 1335, 405).caption("Command1");
    Command2.design(1440, 2040, 1335, 405).caption("Command2");
    Command3.design(2760, 2040, 1455, 405).caption("Command3");
    Command4.design(120, 2520, 2055, 405).caption("Command4");
    Text5.design(2280, 2520, 1935, 405).text("Text5").accessibleName("Фамилия для поиска");
    Data1.design(120, 3000, 4095, 375)
        .caption("Data1")
        .connect("SQLite")
        .databaseName("")
        .recordSource("")
        .exclusive(false)
        .readOnly(false);

    onLoad = [this] { Form_Load(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
    Command4.onClick = [this] { Command4_Click(); };
}

void Form1::Form_Load()
{
    Data1.setCaption(CStr(Empty{}));
    setCaption("Студенты первого курса");
    Data1.setDatabaseName(App::Path() + "\\СТУДЕНТЫ.db");
    Data1.setRecordSource("ПервыйКурс");
    Label1.setCaption("Фамилия");
    Label2.setCaption("Группа");
    Label3.setCaption("Предмет");
    Label4.setCaption("Оценка");
    Text1.setDataField("Фамилия");
    Text2.setDataField("Группа");
    Text3.setDataField("Предмет");
    Text4.setDataField("Оценка");
    Text5.setText("");
    Command1.setCaption("Создать");
    Command2.setCaption("Удалить");
    Command3.setCaption("Сохранить");
    Command4.setCaption("Поиск по фамилии");
}

void Form1::Command1_Click()
{
    Data1.recordset().addNew();
    Text1.setFocus();
}

void Form1::Command2_Click()
{
    Recordset& rs = Data1.recordset();
    rs.deleteRecord();
    // The deleted record stays current until a move. After the last one is deleted, moveNext
    // leaves no current record and the boxes go blank.
    if (!rs.eof())
        rs.moveNext();
    else
        rs.moveLast();
}

void Form1::Command3_Click()
{
    Data1.updateRecord();
    Recordset& rs = Data1.recordset();
    // Saving a new record does not make it current, so without this jump the boxes would return to
    // the record shown before it.
    rs.setBookmark(rs.lastModified());
}

void Form1::Command4_Click()
{
    // Outer spaces are dropped, so "  Попова " finds "Попова".
    const QString surname = Trim(Text5.text());
    Recordset& rs = Data1.recordset();
    // The surname as a quoted literal: every character of it is compared as it stands.
    rs.findFirst("[Фамилия] = " + criteriaText(surname));
    if (rs.noMatch())
        MsgBox("Запись не найдена", 64, caption());
}

} // namespace students
