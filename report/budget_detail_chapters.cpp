/*
 * Turns a budget kind into numbered chapters whose tables DetailBudgetReport writes for the
 * current company and its member units. The entry point caches the budget snapshots of these
 * companies first, then runs one chapter or six. The revenue and cost chapters share the check
 * marks in db_lirf_list: each sets them anew for its own code letter before it writes a by-unit
 * and a by-item part, so the table keeps the marks of whichever ran last.
 */
#include "report/budget_detail_chapters.h"

#include "budget/detail_budget_report.h"
#include "report/chapter_frame.h"
#include "shell/data_module.h"

#include <QHash>
#include <QSet>

namespace {

// The chapter's items of the company's profit breakdown, those whose code begins with Letter ("p"
// revenue, "c" cost), and the rows that hold them are the ones analysed; other companies' marks
// are theirs.
void markCompanyItems(const QString &Company, QChar Letter)
{
    // Revenue and cost use the same column, so without this reset a cost chapter after a revenue
    // chapter would find both sets marked.
    Tdm::ExecSQL(QStringLiteral("update db_lirf_list set Fd_checked = '' where fd_comcode = ?"), {Company});
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select Fd_selfID, fd_ParaentID, fd_code from db_lirf_list where fd_comcode = ?"), {Company});
    QHash<QString, QString> parentOf;
    for (int r = 0; r < rows.rowCount(); ++r)
        parentOf.insert(rows.asString(r, 0), rows.asString(r, 1));
    QSet<QString> marked;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (!rows.asString(r, 2).startsWith(Letter))
            continue;
        // Climbs from a matching row through its parents, so item → group → root gets three marks
        // even if just the item's code begins with Letter. The climb ends at an id that is no row
        // of the company, or at a row already marked, whose ancestors are then marked too; that
        // second test also ends a loop in the parent links.
        for (QString self = rows.asString(r, 0); parentOf.contains(self) && !marked.contains(self); self = parentOf.value(self))
            marked.insert(self);
    }
    for (const QString &self : std::as_const(marked))
        Tdm::ExecSQL(QStringLiteral("update db_lirf_list set Fd_checked = 'a' where fd_comcode = ? and Fd_selfID = ?"),
                     {Company, self});
}

void writeByUnitAndByItem(TReportRun &Run, const QString &Word, QChar Letter, const QString &ItemList)
{
    TAnalysisContext &ctx = Run.Context;
    markCompanyItems(ctx.CurCorpCode, Letter);
    const TMemberUnits members = CompanyMemberUnits(ctx.CurCorpCode);
    const struct {
        int Number;
        QString Heading;
        QString List;
    } parts[] = {{1, QStringLiteral("分单位") + Word + QStringLiteral("预算分析"), QStringLiteral("db_lirf_list")},
                 {2, QStringLiteral("分项目") + Word + QStringLiteral("预算分析"), ItemList}};
    for (const auto &part : parts) {
        Run.Writer.AddHeading2(u'(' + NumberToChineseNumeral(part.Number) + u')' + ctx.CurCorpName + part.Heading);
        // A failing part leaves the other one to be written.
        try {
            DetailBudgetReport(Run.Writer, part.List, members, ctx);
        } catch (const std::exception &) {
        }
    }
}

} // namespace

void WriteIncomeBudgetDetailChapter(TReportRun &Run)
{
    writeByUnitAndByItem(Run, QStringLiteral("收入"), u'p', QStringLiteral("db_shouru_list"));
}

void WriteCostBudgetDetailChapter(TReportRun &Run)
{
    writeByUnitAndByItem(Run, QStringLiteral("成本"), u'c', QStringLiteral("db_chengben_list"));
}

void WriteBudgetDetailReport(TReportRun &Run, const QString &Kind)
{
    TAnalysisContext &ctx = Run.Context;
    QStringList companies{ctx.CurCorpCode};
    companies += CompanyMemberUnits(ctx.CurCorpCode).Codes;
    CacheBudgetDetailSnapshots(companies, ctx.CumulativeMode);

    // List is kept as a bare pointer, which holds because the table below passes string literals.
    const auto detail = [](const char *List) {
        return [List](TReportRun &R) {
            DetailBudgetReport(R.Writer, QLatin1String(List), CompanyMemberUnits(R.Context.CurCorpCode), R.Context);
        };
    };
    const struct {
        const char *Title;
        std::function<void(TReportRun &)> Body;
    } chapters[] = {
        {"收入预算分析", WriteIncomeBudgetDetailChapter},
        {"成本预算分析", WriteCostBudgetDetailChapter},
        {"销售费用预算明细执行情况分析", detail("db_yingyefy_list")},
        {"管理费用预算明细执行情况分析", detail("db_guanlify_list")},
        {"财务费用预算明细执行情况分析", detail("db_CaiWufy_list")},
        {"自定义费用费用预算明细执行情况分析", detail("db_common_list")},
    };
    bool ok = false;
    const int only = Kind.toInt(&ok);
    // A kind that is no number, or one such as "0" or "7", ends here with no chapter written.
    if (!ok || (only != 100 && (only < 1 || only > 6)))
        return;
    int &chapterNo = Run.State.ChapterNo;
    // With 100 the loop runs n from 1 to 6 and raises the run's chapter number after each chapter.
    // With a single kind such as 3 it leaves before the increment, so the number stays as it was.
    for (int n = only == 100 ? 1 : only; n <= 6; ++n) {
        Run.Writer.AddHeading2(NumberToChineseNumeral(chapterNo) + u'、' + QString::fromUtf8(chapters[n - 1].Title));
        chapters[n - 1].Body(Run);
        if (n == only)
            break;
        ++chapterNo;
    }
}

void RegisterBudgetDetailChapters()
{
    reportParts().BudgetDetail = [](TReportRun &Run, const QString &Kind) { WriteBudgetDetailReport(Run, Kind); };
}
