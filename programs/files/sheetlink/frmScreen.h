#pragma once
#include <shell.h>

namespace sheetlink {

// The splash window shown while the spreadsheet office starts.
class frmScreen : public shell::Form {
public:
    frmScreen();

    shell::Label Label1{*this, "Label1"};

private:
    void Form_Load();
};

} // namespace sheetlink
