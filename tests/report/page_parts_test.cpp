#include "report/forms/page_parts.h"
#include "whole_page.h"

#include <QApplication>
#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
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

// A group page's chapter: a table of every member under a two-row heading (its first cell spans
// both rows), and a paragraph naming every member in one sentence.
QString memberPage(int Members)
{
    QString rows = QStringLiteral("<tr align = center><td rowspan = 2 align = center>单位</td><td colspan = 2 align = center>"
                                  "2012年</td></tr><tr align = center><td >实际数</td><td >增长率</td></tr>");
    QStringList names;
    for (int m = 0; m < Members; ++m) {
        rows += QStringLiteral("<tr align = center><td >复制公司S%1</td><td >1,234.00</td><td >8.81%</td></tr>").arg(m, 6, 10, QLatin1Char('0'));
        names << QStringLiteral("复制公司S%1").arg(m, 6, 10, QLatin1Char('0'));
    }
    return QStringLiteral("<head><style type=\"text/css\"><!--\r\ntd{font-size: 14px;}\r\n--></style></head>\r\n<table>\r\n"
                          "<tr><td colspan = 2><a name=c1>第一章</a><br></td></tr>\r\n"
                          "<tr><td colspan = 2 align = center ><table  border = 1 cellspacing=0  cellpadding=0 >")
           + rows
           + QStringLiteral("</table><br></td></tr>\r\n<tr><td colspan = 2>&nbsp;&nbsp;<font face =宋体 size=3 color=#010000>")
           + names.join(u'、') + QStringLiteral("有所增长。</font><br><br></td></tr>\r\n"
                                                 "<tr><td colspan = 2><a name=c2>第二章</a><br></td></tr>\r\n</table>\r\n");
}

QString words(const QString &Text)
{
    return Text.simplified().remove(QRegularExpression(QStringLiteral("\\s")));
}

// Page shown in parts in Browser: at first without Later, in the end as the whole page, with the
// anchor Last of a later part found.
void expectShownInPartsAsWhole(QTextBrowser &Browser, const QString &Page, const QString &Later, const QString &Last)
{
    QTextBrowser whole;
    whole.setHtml(Page);
    ShowPageInParts(&Browser, Page);
    ASSERT_TRUE(PagePartsPending(&Browser));
    EXPECT_FALSE(Browser.toPlainText().contains(Later));
    WaitForWholePage(Browser);
    EXPECT_EQ(words(Browser.toPlainText()), words(whole.toPlainText()));
    Browser.scrollToAnchor(Last);
    EXPECT_GT(Browser.verticalScrollBar()->value(), 0);
}

// Where the place named Anchor begins in Browser's page, from the page's top; -1 where it has none.
qreal anchorTop(const QTextBrowser &Browser, const QString &Anchor)
{
    const QTextDocument *document = Browser.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(Anchor))
                return document->documentLayout()->blockBoundingRect(block).top();
    return -1;
}

void expectShowing(const QTextBrowser &Browser, const QString &Anchor)
{
    const qreal top = anchorTop(Browser, Anchor);
    ASSERT_GE(top, 0) << Anchor.toStdString();
    const int from = Browser.verticalScrollBar()->value();
    EXPECT_GT(from, 0);
    EXPECT_GE(top + 1, from) << Anchor.toStdString();
    EXPECT_LT(top, from + Browser.viewport()->height()) << Anchor.toStdString();
}

TEST(PageParts, ALargePageShowsItsFirstPartAtOnceAndEndsAsTheWholePage)
{
    const QString page = reportPage(60, 80);
    QTextBrowser browser;
    browser.resize(900, 700);
    browser.show();
    ShowPageInParts(&browser, page);
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("成员0-79")));
    expectShownInPartsAsWhole(browser, page, QStringLiteral("成员59-0"), QStringLiteral("s59"));

    // A page without an outer table, or a small one, is shown whole at once.
    for (const QString &other : {QStringLiteral("<p>没有外层表格的段落。</p>\r\n").repeated(6000), reportPage(2, 5)}) {
        ShowPageInParts(&browser, other);
        EXPECT_FALSE(PagePartsPending(&browser));
    }
}

// A table of a thousand members and a paragraph naming them all, each many parts long: the parts
// are cut between the table's rows (its two-row heading kept together) and in the paragraph's
// text, every part stays about as long as asked, and the page shown in parts holds the whole page.
TEST(PageParts, TablesAndParagraphsLongerThanAPartAreCutInsideThem)
{
    const QString page = memberPage(1000);
    const TPageParts parts = SplitPageIntoParts(page, 2048, 1024);
    ASSERT_GT(parts.Rest.size(), 60);
    QStringList all{parts.First};
    all << parts.Rest;
    int cutInList = 0;
    for (const QString &part : std::as_const(all)) {
        // Closed and opened again around its cut: as many tables opened as closed.
        EXPECT_EQ(part.count(QStringLiteral("<table")), part.count(QStringLiteral("</table>")));
        EXPECT_LT(part.size(), 2048 + 1024) << part.left(300).toStdString();
        EXPECT_FALSE(part.contains(QStringLiteral("<td >实际数</td>")) && !part.contains(QStringLiteral("单位")))
            << "the heading's second row went without its first";
        if (part.contains(QStringLiteral("<font face =宋体 size=3 color=#010000>复制公司")))
            ++cutInList;
    }
    EXPECT_GT(cutInList, 10) << "the paragraph goes on in later parts, in its own font";

    QTextBrowser browser;
    browser.resize(900, 700);
    browser.show();
    expectShownInPartsAsWhole(browser, page, QStringLiteral("复制公司S000999"), QStringLiteral("c2"));
}

// A table whose first row has a cell spanning two rows, outermost or nested in the first row of
// another: the first part is cut before the third row, the first a cut may fall on, and no later.
TEST(PageParts, ATableIsCutAtTheFirstRowItsHeadingDoesNotSpan)
{
    const QString heading = QStringLiteral("<tr><td rowspan=2>单位</td><td>2012年</td></tr><tr><td>实际数</td></tr>");
    QString rows;
    for (int r = 0; r < 20; ++r)
        rows += QStringLiteral("<tr><td>成员%1</td><td>1,234.00</td></tr>").arg(r);
    const struct {
        const char *Name;
        QString Page;
    } cases[] = {
        {"outermost", QStringLiteral("<table>") + heading + rows + QStringLiteral("</table>")},
        {"nested", QStringLiteral("<table><tr><td><table>") + heading + rows + QStringLiteral("</table></td></tr></table>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const qsizetype third = c.Page.indexOf(QStringLiteral("<tr><td>成员0"));
        const TPageParts parts = SplitPageIntoParts(c.Page, third, 64);
        EXPECT_TRUE(parts.First.startsWith(c.Page.left(third))) << parts.First.toStdString();
        EXPECT_FALSE(parts.First.contains(QStringLiteral("成员0"))) << parts.First.toStdString();
        ASSERT_FALSE(parts.Rest.isEmpty());
        EXPECT_TRUE(parts.Rest.first().contains(QStringLiteral("成员0")));
    }
}

// A place the reader asks for (a contents link) that a later part holds is scrolled to when that
// part comes, and the reader stays there as the rest comes; a place already shown, at once.
TEST(PageParts, APlaceOfALaterPartIsShownWhenItComes)
{
    QTextBrowser browser;
    browser.resize(900, 700);
    browser.show();
    ShowPageInParts(&browser, reportPage(60, 80));
    ASSERT_TRUE(PagePartsPending(&browser));
    ASSERT_LT(anchorTop(browser, QStringLiteral("s40")), 0) << "the place is in a later part";
    ScrollPageToAnchor(&browser, QStringLiteral("s40"));
    WaitForWholePage(browser);
    expectShowing(browser, QStringLiteral("s40"));

    ShowPageInParts(&browser, reportPage(60, 80));
    ScrollPageToAnchor(&browser, QStringLiteral("s1"));
    expectShowing(browser, QStringLiteral("s1"));
    WaitForWholePage(browser);
    expectShowing(browser, QStringLiteral("s1"));
}

TEST(PageParts, AnotherPageShownMeanwhileDropsThePartsStillPending)
{
    QTextBrowser browser;
    ShowPageInParts(&browser, reportPage(60, 80));
    ASSERT_TRUE(PagePartsPending(&browser));
    browser.setHtml(QStringLiteral("<p>起始页</p>"));
    WaitForWholePage(browser);
    EXPECT_EQ(browser.toPlainText(), QStringLiteral("起始页"));

    // And a new page replaces the parts of the earlier one.
    ShowPageInParts(&browser, reportPage(60, 80));
    ShowPageInParts(&browser, reportPage(3, 2));
    WaitForWholePage(browser);
    EXPECT_FALSE(browser.toPlainText().contains(QStringLiteral("成员59")));
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("成员2-1")));
}

} // namespace
