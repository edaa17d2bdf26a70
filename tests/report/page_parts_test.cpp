#include "report/forms/page_parts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// A page as the report writer lays it out: style sheet, one outer table whose rows are the
// paragraphs, each section with an anchor and a table of figures nested in its row.
QString reportPage(int Sections, int RowsPerTable)
{
    QString page = QStringLiteral("<head><style type=\"text/css\"><!--\r\ntd{font-size: 14px;}\r\n--></style></head>"
                                  "<a name='top'></a>\r\n<table>\r\n");
    for (int s = 0; s < Sections; ++s) {
        page += QStringLiteral("<tr><td colspan = 2><a name=s%1>第%1节</a><br></td></tr>\r\n").arg(s);
        page += QStringLiteral("<tr><td colspan = 2>&nbsp;&nbsp;营业收入较上年增长，第%1节。<br><br></td></tr>\r\n").arg(s);
        QString rows;
        for (int r = 0; r < RowsPerTable; ++r)
            rows += QStringLiteral("<tr align = center><td >成员%1-%2</td><td >1,234.%2</td></tr>").arg(s).arg(r);
        page += QStringLiteral("<tr><td colspan = 2 align = center ><table  border = 1 cellspacing=0  cellpadding=0 >")
                + rows + QStringLiteral("</table><br></td></tr>\r\n");
    }
    return page + QStringLiteral("</table>\r\n");
}

QString words(const QString &Text)
{
    return Text.simplified().remove(QRegularExpression(QStringLiteral("\\s")));
}

void loadAll(const QTextBrowser &Browser)
{
    QElapsedTimer clock;
    clock.start();
    while (PagePartsPending(&Browser) && clock.elapsed() < 60000)
        QApplication::processEvents();
}

TEST(PageParts, ALargePageShowsItsFirstPartAtOnceAndEndsAsTheWholePage)
{
    const QString page = reportPage(60, 80);
    QTextBrowser whole;
    whole.setHtml(page);

    QTextBrowser browser;
    browser.resize(900, 700);
    browser.show();
    ShowPageInParts(&browser, page);
    ASSERT_TRUE(PagePartsPending(&browser));
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("成员0-79")));
    EXPECT_FALSE(browser.toPlainText().contains(QStringLiteral("成员59-0")));
    loadAll(browser);
    EXPECT_EQ(words(browser.toPlainText()), words(whole.toPlainText()));
    // The anchors of the later parts are found.
    browser.scrollToAnchor(QStringLiteral("s59"));
    EXPECT_GT(browser.verticalScrollBar()->value(), 0);

    // A page without an outer table, or a small one, is shown whole at once.
    for (const QString &other : {QStringLiteral("<p>没有外层表格的段落。</p>\r\n").repeated(6000), reportPage(2, 5)}) {
        ShowPageInParts(&browser, other);
        EXPECT_FALSE(PagePartsPending(&browser));
    }
}

TEST(PageParts, AnotherPageShownMeanwhileDropsThePartsStillPending)
{
    QTextBrowser browser;
    ShowPageInParts(&browser, reportPage(60, 80));
    ASSERT_TRUE(PagePartsPending(&browser));
    browser.setHtml(QStringLiteral("<p>起始页</p>"));
    loadAll(browser);
    EXPECT_EQ(browser.toPlainText(), QStringLiteral("起始页"));

    // And a new page replaces the parts of the earlier one.
    ShowPageInParts(&browser, reportPage(60, 80));
    ShowPageInParts(&browser, reportPage(3, 2));
    loadAll(browser);
    EXPECT_FALSE(browser.toPlainText().contains(QStringLiteral("成员59")));
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("成员2-1")));
}

} // namespace
