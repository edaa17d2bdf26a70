/*
 * Writes indicator tables without headings and leaves a notice when none came out.
 * WriteIndicatorReport wraps the run's writer in a counter, makes a second run object around it
 * and sets both as the active ones, because many table builders take no arguments.
 * WriteIndicatorTables then chooses by mode: two modes call fixed builders, any other mode walks
 * the module list, filtered by the user's rights. Afterwards the count decides whether the
 * caller's run gets its notice.
 */
#include "report/indicator_report.h"

#include "exhibits/report_charts.h"
#include "exhibits/tables_balance.h"
#include "exhibits/tables_cash.h"
#include "exhibits/tables_income.h"
#include "exhibits/tables_key_data.h"
#include "exhibits/tables_operating.h"
#include "exhibits/tables_ratio.h"
#include "report/chapter_frame.h"
#include "report/items_cash_flow.h"
#include "report/items_liquidity.h"
#include "report/missing_figures.h"
#include "shell/current_user.h"

#include <functional>

namespace {

// Forwards every call to the run's writer and counts the tables that reach it.
class TTableCountingWriter final : public TReportWriter {
public:
    // Keeps only a reference, so the wrapped writer has to outlive this object.
    explicit TTableCountingWriter(TReportWriter &Inner) : m_inner(Inner) {}

    // Counts calls, not rows: a table handed over without rows still raises it. A new table method
    // of TReportWriter has to raise it too, or a report made of such tables alone would be
    // announced as empty.
    int Tables = 0;

    bool IsHtml() const override { return m_inner.IsHtml(); }
    void BeginDocument(const QString &Title, const QString &KindText) override { m_inner.BeginDocument(Title, KindText); }
    void AddHeading1(const QString &Text) override { m_inner.AddHeading1(Text); }
    void AddHeading2(const QString &Text) override { m_inner.AddHeading2(Text); }
    void AddHeading3(const QString &Text) override { m_inner.AddHeading3(Text); }
    void AddLeadText(const QString &Text) override { m_inner.AddLeadText(Text); }
    void AddParagraph(const QString &Text) override { m_inner.AddParagraph(Text); }
    void AddChart(const QImage &Picture) override { m_inner.AddChart(Picture); }
    void AddTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                  const QString &SortField) override
    {
        ++Tables;
        m_inner.AddTable(Title, Headers, Data, SortField);
    }
    void AddGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                         const dataset::DataSet &Data, const QString &SortField) override
    {
        ++Tables;
        m_inner.AddGroupedTable(Title, Headers, SubHeaders, Data, SortField);
    }
    void AddGroupedKeyTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                            const dataset::DataSet &Data, const QString &SortField) override
    {
        ++Tables;
        m_inner.AddGroupedKeyTable(Title, Headers, SubHeaders, Data, SortField);
    }
    void AddTableKeeping(TTableForm Form, const QString &Title, const QStringList &Headers,
                         const QStringList &SubHeaders, const dataset::DataSet &Data, const QString &SortField,
                         const QList<int> &Kept) override
    {
        ++Tables;
        m_inner.AddTableKeeping(Form, Title, Headers, SubHeaders, Data, SortField, Kept);
    }
    void AddChangeTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount) override
    {
        ++Tables;
        m_inner.AddChangeTable(Title, Headers, SubHeaders, Data, RowCount);
    }
    void AddBudgetTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                        const dataset::DataSet &Data, int RowCount) override
    {
        ++Tables;
        m_inner.AddBudgetTable(Title, Headers, SubHeaders, Data, RowCount);
    }
    void AddWideGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                             int GroupWidth, const dataset::DataSet &Data) override
    {
        ++Tables;
        m_inner.AddWideGroupedTable(Title, Headers, SubHeaders, GroupWidth, Data);
    }
    void AddTextTable(const QString &Caption, const QStringList &Heads, const QList<QStringList> &Body) override
    {
        ++Tables;
        m_inner.AddTextTable(Caption, Heads, Body);
    }
    // Hands out the inner writer's own object, so a table written straight through it or through
    // Word() is not counted.
    TOut2Html *Html() override { return m_inner.Html(); }
    TOutputWord *Word() override { return m_inner.Word(); }

private:
    TReportWriter &m_inner;
};

using TIndicatorStep = std::function<void(TReportRun &Run)>;

// Table has three overloads, chosen by the argument's type, that turn each kind of builder into
// the same step form. This one ignores the run it gets: the builder has no parameters and depends
// on the active writer and run being set.
TIndicatorStep Table(void (*Build)())
{
    return [Build](TReportRun &) { Build(); };
}

TIndicatorStep Table(TIncrementTable Increment)
{
    return [Increment](TReportRun &) { BuildIncrementTable(Increment); };
}

TIndicatorStep Table(void (*Write)(TAnalysisContext &Context))
{
    return [Write](TReportRun &Run) { Write(Run.Context); };
}

struct TIndicatorModule {
    // Used directly as an index into CurUser().Rights, so it must lie within that list. It is not
    // the position in the module list, as the step from 6 to 8 shows.
    int Right = 0;       // the content right of the module's name in the user-rights list
    TLabelForm Labels;   // Flow: cumulative labels in 月份累计; Plain: the panel's entries
    QList<TIndicatorStep> Steps;
};

const QList<TIndicatorModule> &IndicatorModules()
{
    using F = TLabelForm;
    // Modules and their tables come out in the order given here. Modules 3, 4, 5 and 9 use Plain
    // labels and the others Flow, so the label form changes several times during one full report.
    static const QList<TIndicatorModule> modules{
        {1, F::Flow, {Table(BuildProfitChangeTable)}},                                     // 实现利润
        {2, F::Flow, {Table(BuildCostStructureTable), Table(BuildCostToRevenueTable)}}, // 成本
        {3, F::Plain,                                                                      // 资产结构
         {Table(BuildAssetStructureTable), Table(TIncrementTable::AssetItems), Table(BuildCurrentAssetStructureTable),
          Table(TIncrementTable::CurrentAssetItems), Table(BuildMainAssetChangeTable)}},
        {4, F::Plain,                                                                      // 资本结构
         {Table(BuildLiabilityEquityStructureTable), Table(BuildLiabilityChangeTable),
          Table(TIncrementTable::CurrentLiabilityItems), Table(BuildEquityChangeTable)}},
        {5, F::Plain, {Table(BuildSolvencyTable)}},                                        // 偿债能力
        {6, F::Flow,                                                                       // 盈利能力
         {Table(BuildProfitabilityTable), Table(BuildOperatingCapabilityTable), Table(BuildAssetTurnoverTable)}},
        {8, F::Flow, {}},                                                                  // 发展能力: labels only
        {9, F::Plain, {Table(BuildWorkingCapitalChangeTable), Table(BuildOperatingAssetTable), Table(BuildOperatingLiabilityTable)}}, // 经营协调
        {10, F::Flow, {Table(BuildOperatingRiskTable)}},                                   // 经营风险
        {11, F::Flow,                                                                      // 现金流量
         {Table(BuildCashInflowStructureTable), Table(WriteIndicatorCashOutflowTable),
          [](TReportRun &Run) {
              // The largest-items text keeps silent in this report: the paragraph stays empty.
              QString largest;
              GetLargestCashItemsText(largest, Run.Context);
              Run.Writer.AddParagraph(largest);
          },
          Table(WriteCashInOutComparisonTable), Table(BuildNetCashFlowChangeTable), Table(BuildCashSolvencyTable),
          Table(BuildCashProfitabilityTable), Table(BuildCashManagementTable)}},
    };
    return modules;
}

void WriteIndicatorTables(TReportRun &Run)
{
    // Modes 1 and 0 return before the module loop, so neither the rights check nor the gap
    // handling below applies to them.
    switch (Run.State.IndicatorReportMode) {
    case 1:
        BuildStateCapitalTables();
        return;
    case 0:
        // A period kind other than these three matches no branch: nothing is written here, and the
        // count of 0 leads to the notice.
        if (Run.Context.PeriodKindWord == u"年")
            BuildAnnualKeyDataTables();
        else if (Run.Context.PeriodKindWord == u"年中")
            BuildHalfYearKeyDataTable();
        else if (Run.Context.PeriodKindWord == u"季")
            BuildQuarterlyKeyDataTable();
        return;
    default:
        break;
    }
    // Each table is a part of its own: one that reads a figure the database does not hold is left
    // out, the others are written, and what is missing is said once, ahead of the tables.
    TChapterLines lines(Run);
    for (const TIndicatorModule &module : IndicatorModules()) {
        if (!CurUser().Rights[size_t(module.Right)])
            continue;
        // Must run before the module's steps, since the previous module may have left the other
        // form: with rights 2 and 3 held, the Flow labels of module 2 give way to Plain ones
        // before the asset tables are built. A module the user may not read is skipped ahead of
        // this and leaves the labels alone.
        RefreshPeriodLabels(module.Labels, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
        for (const TIndicatorStep &step : module.Steps)
            lines.Section([&step](TReportRun &R) { WriteLeavingOutGaps(R, step); });
    }
    lines.Finish();
}

} // namespace

void WriteIndicatorReport(TReportRun &Run)
{
    TTableCountingWriter counter(Run.Writer);
    TReportRun counted = RunWithWriter(Run, counter);
    {
        // Both scopes are needed: the steps get counted as an argument, but builders without
        // parameters can only find the writer and run through the active ones. The block ends both
        // scopes before counter and counted are destroyed.
        TActiveWriterScope active(counter);
        TActiveRunScope activeRun(counted);
        WriteIndicatorTables(counted);
    }
    // The notice goes on the caller's Run, not on counted, which is gone when this function
    // returns.
    if (counter.Tables == 0)
        Run.Notice = QStringLiteral("没有可输出的指标表。");
}

void RegisterIndicatorReport()
{
    reportParts().IndicatorReport = [](TReportRun &Run) { WriteIndicatorReport(Run); };
}
