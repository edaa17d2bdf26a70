#pragma once

// A small company of statement rows for the analysis-item tests: year-end values of 2010..2012,
// thresholds of its own, and the analysis context pointed at it.

#include "report_fixture.h"

#include "report/items_profit.h"
#include "analysis/analysis_context.h"
#include "shell/data_module.h"
#include "analysis/statement_snapshot.h"

#include <initializer_list>
#include <utility>

class ItemsDbTest : public ReportDbTest {
protected:
    static inline const QString Co = QStringLiteral("S001");
    static inline const QString Other = QStringLiteral("S002"); // a second company for period 1

    // Year-end rows of Table for Company; a name may be given as "code:name".
    static void Rows(const QString &Table, const QString &Year, std::initializer_list<std::pair<const char *, double>> Values,
                     const QString &Company = Co)
    {
        for (const auto &[item, value] : Values) {
            const QStringList parts = QString::fromUtf8(item).split(u':');
            Tdm::ExecSQL(QStringLiteral("insert into %1 (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) "
                                        "values (?, ?, ?, ?, '1', ?)")
                             .arg(Table),
                         {Company, Year, parts[0], parts.value(1, parts[0]), value});
        }
    }

    // The four thresholds of an analysis code (or a single parameter) for the company.
    void Threshold(const QString &Code, double One, double Two = 0, double Three = 0, double Four = 0)
    {
        if (m_corpId.isEmpty()) {
            Tdm::ExecSQL("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual, ParentCorpID) "
                         "values ('S001', '乙公司', 0, -1, 3, 1, 0)");
            m_corpId = Tdm::OpenSQL("select id from corp where CorpCode = 'S001'").asString(0, 0);
        }
        Tdm::ExecSQL("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, ValueFour) "
                     "values (?, ?, ?, ?, ?, ?)",
                     {m_corpId, Code, One, Two, Three, Four});
    }

    // Snapshot written, 乙公司 2012 against 2011 (and 2010 with Three).
    void UseCompany(bool Three = false, bool Cumulative = false)
    {
        CacheGroupStatements({Co, Other}, Cumulative);
        TAnalysisContext &ctx = analysisContext();
        ctx.CurCorpCode = Co;
        ctx.CurCorpName = QStringLiteral("乙公司");
        if (Three)
            ctx.FillPeriods("年终", "2012年", {"2011年", "2010年"});
        else
            ctx.FillPeriods("年终", "2012年", {"2011年"});
        ctx.CompareCorpName = QStringLiteral("乙公司");
        ctx.SetMoneyUnit("万元");
        exhibitBuffer().Clear();
    }

    static NarrativeSettings Settings() { return ItemNarrativeSettings(analysisContext()); }
    static QStringList Labels() { return ItemPeriodLabels(analysisContext()); }

    QString m_corpId;
};
