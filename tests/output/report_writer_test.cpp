// The one writer interface of a report run feeds the page, the document and the slides: each
// table it takes holds the same rows in all three.

#include "word_test_support.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/report_writer.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A row with a figure and one without any ("0.00", "-", "N/A", "0"), Fields fields each.
dataset::DataSet FigureAndEmptyRows(int Fields)
{
    const QStringList none = L({"0.00", "-", "N/A", "0"});
    QStringList shown{QStringLiteral("有数")}, empty{QStringLiteral("无数")};
    // Field 0 is the row's name, so the figures start at field 1. With Fields 7, f - 1 runs from 0
    // to 5 and the second row gets 0.00, -, N/A, 0, 0.00, -.
    for (int f = 1; f < Fields; ++f) {
        shown << QStringLiteral("%1.00").arg(f);
        empty << none[(f - 1) % none.size()];
    }
    return Packet(Fields, {shown, empty});
}

// One table operation with its arguments bound, so the same call can be replayed on each writer.
// Name labels a failure's trace.
struct TTableCall {
    const char *Name;
    std::function<void(TReportWriter &)> Write;
};

const QList<TTableCall> &TableCalls()
{
    static const QList<TTableCall> calls{
        {"AddTable", [](TReportWriter &W) { W.AddTable("表", L({"项目", "a", "b"}), FigureAndEmptyRows(3), "1"); }},
        {"AddGroupedTable",
         [](TReportWriter &W) {
             // The field count must match the headers: one name and two leaves under each of two
             // groups, 1 + 2 * 2 = 5.
             W.AddGroupedTable("表", L({"项目", "甲", "乙"}), L({"x", "y"}), FigureAndEmptyRows(5), "1");
         }},
        {"AddGroupedKeyTable",
         [](TReportWriter &W) {
             // Five fields as in the grouped table, plus two trailing key fields that get no
             // header.
             W.AddGroupedKeyTable("表", L({"项目", "甲", "乙"}), L({"x", "y"}), FigureAndEmptyRows(7), "1");
         }},
        {"AddChangeTable",
         [](TReportWriter &W) {
             W.AddChangeTable("表", L({"项目", "本期", "比较"}), L({"x", "y", "z"}), FigureAndEmptyRows(5), 2);
         }},
        {"AddBudgetTable",
         [](TReportWriter &W) {
             W.AddBudgetTable("表", L({"项目", "单位", "本期", "预算"}), L({"x", "y", "z"}), FigureAndEmptyRows(6), 2);
         }},
        {"AddWideGroupedTable",
         [](TReportWriter &W) {
             // One name, four leaves under the first two groups and two plain columns at the end:
             // 1 + 4 + 2 = 7.
             W.AddWideGroupedTable("表", L({"项目", "甲", "乙", "合计", "备注"}), L({"x", "y", "x", "y"}), 2,
                                   FigureAndEmptyRows(7));
         }},
    };
    return calls;
}

// Whether each of the two rows is in the text: "有数" and "无数".
QString RowsIn(const QString &Text)
{
    // Gives "有数无数" when both rows are present and an empty string when neither is, so one
    // comparison checks both.
    return QStringLiteral("%1%2").arg(Text.contains(QStringLiteral("有数")) ? "有数" : "")
        .arg(Text.contains(QStringLiteral("无数")) ? "无数" : "");
}

} // namespace

TEST(ReportWriterTables, PageDocumentAndSlidesHoldTheSameRows)
{
    for (const TTableCall &call : TableCalls()) {
        SCOPED_TRACE(call.Name);
        ScopedTestHome home;
        TReportOutput state;

        TOut2Html html(state);
        // The report writer is a temporary that is gone after this statement, so the result is
        // read from html.
        call.Write(*MakeHtmlReportWriter(html, state));
        const QString page = RowsIn(html.BodyLines().join(u'\n'));

        TOutputWord word(Suite(), SystemStyles(), state);
        word.BeginDocument(QStringLiteral("报告"), QString());
        call.Write(*MakeWordReportWriter(word));
        const QString document = RowsIn(QString::fromUtf8(PartsOf(*word.GetDocument()).value("word/document.xml")));

        TOutputWord ppt(Suite(), SystemStyles(), state);
        ppt.SetPptMode(true);
        ppt.BeginDocument(QStringLiteral("报告"), QString());
        call.Write(*MakeWordReportWriter(ppt));
        QString cells;
        const office::PptxPresentation &deck = ppt.PptWriter()->Presentation();
        // Slides count from 0, but table rows and columns count from 1. The bar after each cell
        // keeps two neighbouring texts from joining into a match.
        for (int s = 0; s < deck.slideCount(); ++s)
            if (const auto &table = deck.slide(s).table)
                for (int r = 1; r <= table->rowCount(); ++r)
                    for (int c = 1; c <= table->columnCount(); ++c)
                        cells += table->cell(r, c).text + u'|';
        const QString slides = RowsIn(cells);

        // The page is held to a literal first; comparing the three only with each other would also
        // pass if all were empty.
        EXPECT_EQ(page, QStringLiteral("有数"));
        EXPECT_EQ(document, page);
        EXPECT_EQ(slides, page);
    }
}
