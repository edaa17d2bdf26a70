/*
 * Gives the exhibit tests their common ground: a started database for the engine under test, and
 * the program-wide context, buffer and report writers emptied so that nothing carries over from
 * the test before. A test stores its cells first and then opens the periods, which fills the
 * shared context and takes the snapshot the tables read. Two helpers turn a finished table into
 * plain text lists for comparison.
 */
#include "exhibit_fixture.h"

#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "analysis/statement_snapshot.h"

void ExhibitTest::SetUp()
{
    m_db = std::make_unique<TestDatabase>(GetParam());
    m_db->start();
    analysisContext() = TAnalysisContext{};
    exhibitBuffer().Clear();
    reportOutput().HtmlWriter.reset();
    reportOutput().WordWriter.reset();
}

void ExhibitTest::TearDown()
{
    reportOutput().HtmlWriter.reset();
    reportOutput().WordWriter.reset();
    analysisContext() = TAnalysisContext{};
    m_db.reset();
}

void ExhibitTest::Cells(const QString &Table, const QString &Year,
                        std::initializer_list<std::pair<const char *, double>> Values, const QString &Column)
{
    SetStatementCells(Table, Co, Year, Values, Column);
}

TAnalysisContext &ExhibitTest::Use(const QString &Analysis, const QStringList &Compares)
{
    TAnalysisContext &ctx = analysisContext();
    const QString kind = QStringLiteral("年终");
    ctx.CurCorpCode = Co;
    ctx.CurCorpName = QStringLiteral("丙公司");
    ctx.SetPeriodKind(kind);
    ctx.FillPeriods(kind, Analysis, Compares);
    ctx.SetMoneyUnit(QStringLiteral("万元"));
    ctx.ApplyDecimalPlaces(2);
    for (QString &on : ctx.TableEnabled)
        on = QStringLiteral("A");
    // The snapshot holds the cells stored so far, so a test that changes a cell afterwards calls
    // this method again before it builds a table.
    CacheGroupStatements({Co}, ctx.CumulativeMode);
    return ctx;
}

QList<QStringList> TableTexts(const TExhibitTable &Table)
{
    QList<QStringList> rows;
    for (int r = 0; r < Table.Data.rowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < Table.Data.fieldCount(); ++f)
            cells << Table.Data.asString(r, f);
        rows << cells;
    }
    return rows;
}

QStringList TableFieldNames(const TExhibitTable &Table)
{
    QStringList names;
    for (const dataset::FieldDef &f : Table.Data.fields())
        names << f.name;
    return names;
}
