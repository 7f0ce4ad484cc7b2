#pragma once
// The item of a link to a spreadsheet document, as the OLE container takes it:
//   "Отчет!R1C1:R6C5"   a range of the sheet "Отчет", rows 1 to 6, columns 1 to 5
//   "Отчет!R2C3"        one cell
//   "Диаграмма"         a whole sheet (for a chart sheet: its chart)
// A sheet name may be quoted, 'Q1 ''final''!R1C1', the quote doubled inside. Rows and
// columns count from 1 and stay within the office's sheet: 1048576 rows, 1024 columns.
// A range's corners may come in either order. Anything else is no item.

#include <QString>
#include <QStringView>

#include <optional>

namespace shell {

struct LinkItem {
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 1024;

    QString sheet;
    bool isRange = false;                         // false: the whole sheet
    int top = 0, left = 0, bottom = 0, right = 0; // 1-based, inclusive, top <= bottom, left <= right

    // The range in the office's own A1 notation, "A1:E6" ("C2" for one cell).
    QString a1() const;
    bool operator==(const LinkItem&) const = default;
};

// The column's letters: 1 A, 26 Z, 27 AA, 1024 AMJ.
QString columnLetters(int column);

// The parsed item, or nothing with the reason in *why.
std::optional<LinkItem> parseLinkItem(QStringView item, QString* why = nullptr);

} // namespace shell
