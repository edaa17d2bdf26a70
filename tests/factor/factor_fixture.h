#pragma once

// A fresh database per test with one company (C1 甲公司) whose thresholds of analysis code "2003"
// are given, the analysis context set to it, and user 7 logged in.

#include "analysis/analysis_context.h"
#include "factor/object_formula.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "test_database.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

inline const QString FactorCompany = QStringLiteral("C1");

class FactorDbTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual, "
                                    "ParentCorpID) values (?, ?, 0, 7, 1, 1, 0)"),
                     {FactorCompany, QStringLiteral("甲公司")});
        const QString id =
            Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode = ?"), {FactorCompany}).asString(0, 0);
        // Bands of 25 % and 50 % either way, exact in binary so that boundaries can be tried.
        Tdm::ExecSQL(QStringLiteral("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, "
                                    "ValueFour) values (?, '2003', '0.25', '0.5', '-0.25', '-0.5')"),
                     {id});
        CurUser() = FuserInf{};
        CurUser().Id = 7;
        analysisContext() = TAnalysisContext{};
        TAnalysisContext &ctx = analysisContext();
        ctx.ApplyShownDefaults();
        ctx.CurCorpCode = FactorCompany;
        ctx.CompareCorpCode = FactorCompany;
        ctx.CurCorpName = QStringLiteral("甲公司");
        ctx.SetMoneyUnit(QStringLiteral("万元"));
        ctx.PeriodKindWord = QStringLiteral("年");
        ctx.PeriodLabels[0] = QStringLiteral("2012年");
        ctx.PeriodLabels[1] = QStringLiteral("2011年");
    }
    void TearDown() override
    {
        analysisContext() = TAnalysisContext{};
        CurUser() = FuserInf{};
        m_db.reset();
    }

    std::unique_ptr<TestDatabase> m_db;
};

// The factor table of a display formula and its valued formulas (period 0 first).
inline Tbiao FactorTableOf(const QString &Display, const QStringList &Valued, const QString &Name = QStringLiteral("对象"),
                           const QString &Units = QStringLiteral("￥"))
{
    Tbiao table;
    BuildFactorTable(Name, Units, Display, Valued, table);
    return table;
}

// Column k of every row.
inline QStringList ColumnOf(const Tbiao &Table, int Column)
{
    QStringList out;
    for (const QStringList &row : Table)
        out << row.value(Column);
    return out;
}
