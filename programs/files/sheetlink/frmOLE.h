#pragma once
#include <shell.h>

namespace sheetlink {

// The main window: a range of the report sheet of "CPP.ODS" above, its chart below, both
// linked to the file and drawn by the spreadsheet office.
class frmOLE : public shell::Form {
public:
    frmOLE();

    shell::OLE OLE1{*this, "OLE1"};
    shell::OLE OLE2{*this, "OLE2"};

private:
    void Form_Load();
};

} // namespace sheetlink
