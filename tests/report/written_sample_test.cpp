// The sample written over as a user writes over it (写数据, 数据修改), then reported: each year keeps
// one row per item code, the derived rows follow their items, and the report counts no item twice.
#include "report_fixture.h"

#include "exhibits/charts/chart_host.h"
#include "report/advisory_chapters.h"
#include "report/item_frame.h"
#include "shell/data_module.h"
#include "statements/data_modification.h"
#include "statements/statement_entry.h"
#include "statements/statement_preprocessing.h"

#include <QRegularExpression>

using namespace statements;

namespace {

// Codes of the company's year with more than one row.
QStringList doubledCodes(const QString &Table, const QString &Year)
{
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select fd_code from ") + Table
                                                   + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code <> '' "
                                                                    "group by fd_code having count(*) > 1"),
                                               {FixtureCode, Year});
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.asString(r, 0);
    return out;
}

// The 年终 figure and flag of the item's rows in the company's year, in row order.
QStringList itemRows(const QString &Table, const QString &Year, const QString &Code)
{
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select fd_year, fd_flag from ") + Table
                                                   + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code = ? order by id"),
                                               {FixtureCode, Year, Code});
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << QString::number(rows.asFloat(r, 0), 'f', 2) + u'|' + rows.asString(r, 1);
    return out;
}

} // namespace

class WrittenSampleTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ConnectTableCharts();
        RegisterAdvisoryChapters();
        // As the sample loader leaves it: the derived rows stored.
        DeriveAllStatementRows(FixtureCode);
        m_companyId = Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode = ? order by id"), {FixtureCode})
                          .asString(0, 0);
    }

    // 写数据 of items' 年终 (万元) in the old format (code -> figure): the totals that follow them are
    // written too.
    EntryRequest typedOver(const QString &Statement, const QString &Year, const QHash<QString, QString> &Figures) const
    {
        EntryRequest r;
        r.companyId = m_companyId;
        r.companyName = FixtureName;
        r.companyCode = FixtureCode;
        r.year = Year;
        r.statementCaption = Statement;
        r.format = StatementFormat::Old;
        r.periods = entryPeriodChoices(PeriodKind::YearEnd, {});
        r.unit = MoneyUnit::WanYuan;
        for (const TemplateItem &i : LoadEntryTemplate(Statement, StatementFormat::Old).items)
            r.rows << EntryRow{i.code, i.name, {Figures.value(i.code)}, {Figures.contains(i.code)}};
        return r;
    }

    // The asset-composition sentence of the management report of 2012.
    QString assetComposition()
    {
        RecordingProgress progress;
        EXPECT_EQ(RunReport(YearEndRequest(), progress, nullptr).Status, ReportStatus::Finished);
        for (const QString &line : ReportPageTexts())
            if (line.contains(QStringLiteral("资产总额为")) && line.contains(QStringLiteral("主要分布在")))
                return line;
        return {};
    }

    QString m_companyId;
};

TEST_P(WrittenSampleTest, AYearKeepsOneRowPerItemAndTheReportCountsEachOnce)
{
    const QString untouched = assetComposition();
    ASSERT_TRUE(untouched.contains(QStringLiteral("主要分布在存货净额、应收账款净额、货币资金等环节"))) << untouched.toStdString();
    ASSERT_TRUE(untouched.contains(QStringLiteral("18.12%"))) << untouched.toStdString();

    // 应收账款 of 2012 typed over with its own figure changes nothing and writes nothing; typed over
    // with 坏账准备 so that the net stays: 应收账款净额 follows them and takes the place of the
    // loader's auxiliary row.
    ASSERT_EQ(itemRows(QStringLiteral("db_zich"), QStringLiteral("2012"), QStringLiteral("113001")),
              QStringList{QStringLiteral("2970.00|A")});
    EXPECT_TRUE(WriteStatementEntry(typedOver(QStringLiteral("资产负债表"), QStringLiteral("2012"),
                                              {{QStringLiteral("113904"), QStringLiteral("3100")}}))
                    .unchanged);
    EXPECT_EQ(itemRows(QStringLiteral("db_zich"), QStringLiteral("2012"), QStringLiteral("113001")),
              QStringList{QStringLiteral("2970.00|A")});
    WriteStatementEntry(typedOver(QStringLiteral("资产负债表"), QStringLiteral("2012"),
                                  {{QStringLiteral("113904"), QStringLiteral("3200")},
                                   {QStringLiteral("113503"), QStringLiteral("230")}}));
    EXPECT_EQ(itemRows(QStringLiteral("db_zich"), QStringLiteral("2012"), QStringLiteral("113001")),
              QStringList{QStringLiteral("2970.00|1")});
    EXPECT_TRUE(doubledCodes(QStringLiteral("db_zich"), QStringLiteral("2012")).isEmpty());
    // The report names each item once, with the figures as before.
    const QString written = assetComposition();
    EXPECT_EQ(written, untouched);

    // 管理费用 of 2011: the 净利润 the entry computes is the year's one.
    ASSERT_EQ(itemRows(QStringLiteral("db_lir"), QStringLiteral("2011"), QStringLiteral("440100")).size(), 1);
    WriteStatementEntry(
        typedOver(QStringLiteral("利润表"), QStringLiteral("2011"), {{QStringLiteral("414502"), QStringLiteral("1600")}}));
    const QStringList netProfit = itemRows(QStringLiteral("db_lir"), QStringLiteral("2011"), QStringLiteral("440100"));
    EXPECT_EQ(netProfit.size(), 1);
    EXPECT_TRUE(netProfit.value(0).endsWith(QStringLiteral("|1"))) << netProfit.join(u',').toStdString();
    EXPECT_TRUE(doubledCodes(QStringLiteral("db_lir"), QStringLiteral("2011")).isEmpty());

    // 数据修改 of 短期投资: the auxiliary 短期投资净额 left in place follows it.
    const ModificationKey shortTerm{QStringLiteral("db_zich"), FixtureCode, QStringLiteral("111904"), QString(),
                                    QStringLiteral("短期投资"), QStringLiteral("2012"), m_companyId, FixtureName};
    const ModificationRow loaded = LoadModificationRow(shortTerm, FixtureCode, QStringLiteral("万元"));
    std::array<QString, 19> texts = loaded.texts;
    texts[18] = QStringLiteral("400");
    SaveModification(shortTerm, FixtureCode, loaded, texts, QStringLiteral("万元"));
    EXPECT_EQ(itemRows(QStringLiteral("db_zich"), QStringLiteral("2012"), QStringLiteral("111002")),
              QStringList{QStringLiteral("370.00|A")});
}

INSTANTIATE_TEST_SUITE_P(Engines, WrittenSampleTest, ::testing::ValuesIn(testEngines()), EngineParamName());
