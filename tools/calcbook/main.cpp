// calcbook OUT.ods [changed]: builds the workbook "CPP.ODS" that sheetlink links to, through a
// private office: the sheet "Отчет" with a small sales report in rows 1 to 6 and columns 1 to
// 5, and the sheet "Диаграмма" whose only content is a chart of that report. "changed" makes
// the same workbook with the next year's figures and other colours, for the tests that change
// the linked file under a running program.

#include "office.h"

#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableCharts.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <cstdio>
#include <string>

#include <unistd.h>

using namespace css;

namespace {

// The name must be plain ASCII, as createFromAscii requires; Handle and State keep their default
// values.
beans::PropertyValue prop(const char* name, const uno::Any& value)
{
    beans::PropertyValue p;
    p.Name = ::rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// Asks the object for its property interface and throws if the reference is null or lacks one, so
// a failed step leaves build() as an exception that main reports.
void set(const uno::Reference<uno::XInterface>& object, const char* name, const uno::Any& value)
{
    uno::Reference<beans::XPropertySet>(object, uno::UNO_QUERY_THROW)
        ->setPropertyValue(::rtl::OUString::createFromAscii(name), value);
}

const char* const header[5] = {"Филиал", "I квартал", "II квартал", "III квартал", "IV квартал"};
const char* const branches[5] = {"Москва", "Санкт-Петербург", "Новосибирск", "Екатеринбург", "Казань"};
// Row r belongs to branches[r] and column c to header[c + 1], since header[0] heads the branch
// names. The three tables must keep matching sizes and order.
const int sales[5][4] = {
    {120, 135, 150, 170}, {95, 102, 110, 125}, {60, 64, 71, 80}, {55, 61, 66, 74}, {40, 46, 52, 58}};

// All that differs between the two editions of the workbook; the colours are 0xRRGGBB.
struct Look {
    int growth; // added to every figure
    sal_Int32 headColour;
    sal_Int32 chartColour;
};

// Needs an office that has been started. The cells are filled before the chart is made over them,
// and the file gets its final name only once it is completely stored and closed.
void build(calc::Office& office, const std::string& out, const Look& look)
{
    uno::Sequence<beans::PropertyValue> args(1);
    args.getArray()[0] = prop("Hidden", uno::Any(true));
    auto doc = office.desktop()->loadComponentFromURL("private:factory/scalc", "_blank", 0, args);
    uno::Reference<sheet::XSpreadsheetDocument> sd(doc, uno::UNO_QUERY_THROW);
    uno::Reference<sheet::XSpreadsheets> sheets = sd->getSheets();
    uno::Reference<container::XIndexAccess> byIndex(sheets, uno::UNO_QUERY_THROW);
    uno::Reference<sheet::XSpreadsheet> report(byIndex->getByIndex(0), uno::UNO_QUERY_THROW);
    uno::Reference<container::XNamed>(report, uno::UNO_QUERY_THROW)->setName(calc::ou("Отчет"));
    // Position 1 puts this sheet after the report, which keeps index 0; source.Sheet below relies
    // on that.
    sheets->insertNewByName(calc::ou("Диаграмма"), 1);
    uno::Reference<sheet::XSpreadsheet> chartSheet(sheets->getByName(calc::ou("Диаграмма")), uno::UNO_QUERY_THROW);

    for (int c = 0; c < 5; ++c)
        uno::Reference<text::XText>(report->getCellByPosition(c, 0), uno::UNO_QUERY_THROW)
            ->setString(calc::ou(header[c]));
    // Cell positions are zero-based, column first, and the + 1 steps over the heading row and the
    // name column. With r = 1 and c = 2, the figure 110 goes to column 3, row 2, which is D3; with
    // a growth of 30 it becomes 140.
    for (int r = 0; r < 5; ++r) {
        uno::Reference<text::XText>(report->getCellByPosition(0, r + 1), uno::UNO_QUERY_THROW)
            ->setString(calc::ou(branches[r]));
        for (int c = 0; c < 4; ++c)
            report->getCellByPosition(c + 1, r + 1)->setValue(sales[r][c] + look.growth);
    }

    // A grid of thin lines, a shaded bold header, a wide first column.
    auto table = report->getCellRangeByName("A1:E6");
    // Line widths are in hundredths of a millimetre, so 26 is about a quarter of a millimetre.
    table::BorderLine2 line;
    line.Color = 0x404040;
    line.OuterLineWidth = 26;
    line.LineWidth = 26;
    for (const char* side : {"TopBorder", "BottomBorder", "LeftBorder", "RightBorder"})
        set(table, side, uno::Any(line));
    auto head = report->getCellRangeByName("A1:E1");
    set(head, "CharWeight", uno::Any(float(150)));
    set(head, "CellBackColor", uno::Any(look.headColour));
    uno::Reference<table::XColumnRowRange> cr(report, uno::UNO_QUERY_THROW);
    // Column widths use the same unit: 42 mm for the names, 24 mm for each quarter.
    uno::Reference<container::XIndexAccess> columns(cr->getColumns(), uno::UNO_QUERY_THROW);
    set(uno::Reference<uno::XInterface>(columns->getByIndex(0), uno::UNO_QUERY), "Width", uno::Any(sal_Int32(4200)));
    for (int c = 1; c < 5; ++c)
        set(uno::Reference<uno::XInterface>(columns->getByIndex(c), uno::UNO_QUERY), "Width",
            uno::Any(sal_Int32(2400)));

    uno::Reference<table::XTableChartsSupplier> tcs(chartSheet, uno::UNO_QUERY_THROW);
    auto charts = tcs->getCharts();
    // Both ends are inclusive, so columns 0 to 4 and rows 0 to 5 cover A1:E6, headings included.
    table::CellRangeAddress source;
    source.Sheet = 0;
    source.StartColumn = 0;
    source.StartRow = 0;
    source.EndColumn = 4;
    source.EndRow = 5;
    uno::Sequence<table::CellRangeAddress> ranges(1);
    ranges.getArray()[0] = source;
    // The chart sits 5 mm from the left and top and measures 160 x 90 mm. The two true flags take
    // the first row and first column of the range as labels, not as data.
    charts->addNewByName(calc::ou("Диаграмма1"), awt::Rectangle(500, 500, 16000, 9000), ranges, true, true);
    uno::Reference<document::XEmbeddedObjectSupplier> eos(charts->getByName(calc::ou("Диаграмма1")),
                                                          uno::UNO_QUERY_THROW);
    uno::Reference<chart::XChartDocument> cd(eos->getEmbeddedObject(), uno::UNO_QUERY_THROW);
    set(cd, "HasMainTitle", uno::Any(true));
    set(cd->getTitle(), "String", uno::Any(calc::ou("Продажи по кварталам, тыс. руб.")));
    set(cd->getArea(), "FillStyle", uno::Any(drawing::FillStyle_SOLID));
    set(cd->getArea(), "FillColor", uno::Any(look.chartColour));

    // The filter is named explicitly because the temporary name ends in .part, which says nothing
    // of the format; calc8 is the OpenDocument spreadsheet.
    uno::Sequence<beans::PropertyValue> store(1);
    store.getArray()[0] = prop("FilterName", uno::Any(calc::ou("calc8")));
    // The temporary file lies beside the target, so the rename stays within one folder and
    // replaces an existing file in one step: a program watching it finds the old workbook or the
    // whole new one.
    const std::string tmp = out + ".part";
    uno::Reference<frame::XStorable>(doc, uno::UNO_QUERY_THROW)->storeToURL(calc::fileUrl(tmp), store);
    uno::Reference<util::XCloseable>(doc, uno::UNO_QUERY_THROW)->close(true);
    if (std::rename(tmp.c_str(), out.c_str()) != 0)
        throw std::runtime_error("cannot rename " + tmp);
}

} // namespace

int main(int argc, char** argv)
{
    // A third argument other than "changed" leaves this false and ends in the usage message with
    // status 2.
    const bool changed = argc == 3 && std::string(argv[2]) == "changed";
    if (argc != 2 && !changed) {
        std::fprintf(stderr, "usage: calcbook OUT.ods [changed]\n");
        return 2;
    }
    const Look look = changed ? Look{30, 0xC6EFCE, 0xDDEBF7} : Look{0, 0xBDD7EE, 0xFFF2CC};
    calc::Office office;
    int status = 0;
    // UNO exceptions do not derive from std::exception, hence two handlers; either one sets status
    // 1 and still goes on to terminate the office.
    try {
        office.start();
        build(office, argv[1], look);
    } catch (const uno::Exception& e) {
        std::fprintf(stderr, "calcbook: %s\n", calc::utf8(e.Message).c_str());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "calcbook: %s\n", e.what());
        status = 1;
    }
    office.terminate();
    // _exit runs no destructors or exit handlers and flushes no streams, so the office is
    // terminated and stderr flushed explicitly first.
    std::fflush(stderr);
    _exit(status);
}
