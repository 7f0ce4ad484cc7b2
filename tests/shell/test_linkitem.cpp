// The item of a link to a spreadsheet: R1C1 references read into a sheet and an A1 range
// that always lies inside the office's sheet, or no item at all.

#include <linkitem.h>

#include <gtest/gtest.h>

using shell::LinkItem;
using shell::parseLinkItem;

TEST(LinkItem, ReadsRangesCellsAndWholeSheets)
{
    struct Case {
        const char* item;
        const char* sheet;
        const char* a1; // nullptr: the whole sheet
    };
    const Case cases[] = {
        {"Отчет!R1C1:R6C5", "Отчет", "A1:E6"},
        {"Отчет!r1c1:r6c5", "Отчет", "A1:E6"},
        {"Отчет!R6C5:R1C1", "Отчет", "A1:E6"}, // corners in either order
        {"Отчет!R1C5:R6C1", "Отчет", "A1:E6"},
        {"Отчет!R2C3", "Отчет", "C2"},
        {"Отчет!R7C7:R7C7", "Отчет", "G7"},
        {"Sheet 1!R1C26:R1C27", "Sheet 1", "Z1:AA1"},
        {"Лист!R1048576C1024", "Лист", "AMJ1048576"}, // the last cell of the sheet
        {"a!b!R1C1", "a!b", "A1"},                    // the last "!" separates
        {"'Q1 ''final'''!R1C1:R2C2", "Q1 'final'", "A1:B2"},
        {"'Лист!1'!R3C2", "Лист!1", "B3"},
        {"Диаграмма", "Диаграмма", nullptr},
        {"'Диаграмма 2'", "Диаграмма 2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto item = parseLinkItem(QString::fromUtf8(c.item));
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->sheet, QString::fromUtf8(c.sheet));
        EXPECT_EQ(item->isRange, c.a1 != nullptr);
        if (c.a1) {
            EXPECT_EQ(item->a1(), QString::fromUtf8(c.a1));
            EXPECT_GE(item->top, 1);
            EXPECT_LE(item->bottom, LinkItem::maxRows);
            EXPECT_GE(item->left, 1);
            EXPECT_LE(item->right, LinkItem::maxColumns);
        }
    }
}

TEST(LinkItem, RefusesWhatIsNoItemOrLiesOutsideTheSheet)
{
    // clang-format off
    const char* const bad[] = {
        "", "!", "!R1C1", "Отчет!", "Отчет!R1", "Отчет!C1", "Отчет!R0C1", "Отчет!R1C0",
        "Отчет!R1048577C1", "Отчет!R1C1025", "Отчет!R99999999999999999999C1",
        "Отчет!R1C1:", "Отчет!R1C1:R2", "Отчет!R1C1:R2C2:R3C3", "Отчет!R1C1 ", "Отчет! R1C1",
        "Отчет!R-1C1", "Отчет!R+1C1", "Отчет!R[1]C[1]", "Отчет!A1:E6", "Отчет!R1C1R2C2",
        "'Отчет", "'Отчет'R1C1", "''!R1C1", "''", "Лист[1]", "a/b!R1C1", "a:b", "Лист*", "Лист?",
        "'Лист\\1'!R1C1", "x'",
    };
    // clang-format on
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        QString why;
        EXPECT_FALSE(parseLinkItem(QString::fromUtf8(text), &why).has_value());
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_FALSE(parseLinkItem(QStringLiteral("Лист\n1")).has_value());
    // A quoted name is held to the same rules, whole sheet or range (the fuzzer found a
    // quoted whole sheet with a line break in its name taken as an item).
    for (const QString& quoted :
         {QStringLiteral("'Лист\n1'"), QStringLiteral("'Лист\t'!R1C1"), QStringLiteral("'\x01'"),
          u'\'' + QString(256, u'л') + u'\'', u'\'' + QString(256, u'л') + QStringLiteral("'!R1C1")})
        EXPECT_FALSE(parseLinkItem(quoted).has_value()) << qPrintable(quoted);
    EXPECT_TRUE(parseLinkItem(u'\'' + QString(255, u'л') + u'\'').has_value());
    EXPECT_TRUE(parseLinkItem(QString(255, u'л') + QStringLiteral("!R1C1")).has_value());
    EXPECT_FALSE(parseLinkItem(QString(256, u'л') + QStringLiteral("!R1C1")).has_value());
}

TEST(LinkItem, ColumnLettersCountInBase26WithoutZero)
{
    EXPECT_EQ(shell::columnLetters(1), "A");
    EXPECT_EQ(shell::columnLetters(26), "Z");
    EXPECT_EQ(shell::columnLetters(27), "AA");
    EXPECT_EQ(shell::columnLetters(52), "AZ");
    EXPECT_EQ(shell::columnLetters(53), "BA");
    EXPECT_EQ(shell::columnLetters(702), "ZZ");
    EXPECT_EQ(shell::columnLetters(703), "AAA");
    EXPECT_EQ(shell::columnLetters(1024), "AMJ");
}
