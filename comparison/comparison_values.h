#pragma once

// The value rules of the comparison between companies: every cell of its grid and its charts is
// one indicator of one company in one period, given as display text (a number written with
// NumberFormat, or "N/A").
//
// Kinds of a chosen indicator: "yunsuan" (db_YunSuan) and "ZiDingY" (db_ZiDingY) are formulas;
// "lir", "zich" and "xianj" are items of db_lir, db_zich and db_xianj, read from the snapshot.

#include "analysis/analysis_context.h"
#include "analysis/item_values.h"
#include "statements/period_gaps.h"

#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// One period of a comparison, from a label such as "2012年年终", "2012年上半年", "2012年03季度",
// "2012年11月".
struct TComparisonPeriod {
    QString Label;
    QString Year;   // the label's first four characters
    QString Column; // fd_year, fd_demi1/2, fd_quarterN, fd_monthN
    QString Kind;   // "年", "年中", "季" or "月"
};

// The period rule: a label holding "月" is a month, else "季度" a quarter, else "半年" a half (上半年
// the first), else the year. The number is the two digits after "年", without a leading zero.
TComparisonPeriod ComparisonPeriodOf(const QString &Label);

// A period's label without its year ("年终", "01月" ...).
QString SubPeriodOf(const QString &Label);

// Growth compares a period with the same sub-period of the nearest earlier year of the list: its
// index, or -1 when the list holds none.
int GrowthBaseIndex(const QList<TComparisonPeriod> &Periods, int K);

// One chosen indicator: its name, code and kind word.
struct TComparisonIndicator {
    QString Name;
    QString Code;
    QString Kind;
};

bool IsFormulaKind(const QString &Kind);
int FormulaIndicatorCount(const QList<TComparisonIndicator> &Indicators);

// A number as the cells show it: NumberFormat (else "%18.2f"), trimmed.
QString ComparisonNumberText(long double Value, const TAnalysisContext &Context = analysisContext());

// The formula of Code in Table ("db_yunSuan" or "db_ZiDingY") for one company and period, written
// as a cell: "N/A" when the formula divides by 0 or the evaluator refuses it (or there is no such
// indicator); otherwise the value, × 100 when UnitFlag is "1". The period kind gives M and the
// previous period of average balances.
QString FenJie(const QString &Code, const QString &ComCode, const QString &Year, const QString &Table,
               const QString &Column, const QString &PeriodKind, const QString &UnitFlag,
               TAnalysisContext &Context = analysisContext());

// The formula (fd_GongShi) of Code in Table, as FenJie reads it; empty when there is none.
QString FormulaOf(const QString &Code, const QString &Table);

// FenJie with its formula already read.
QString FormulaCellText(const QString &Formula, const QString &ComCode, const QString &Year, const QString &Column,
                        const QString &PeriodKind, const QString &UnitFlag, TAnalysisContext &Context = analysisContext());

// A formula indicator with its own unit flag (fd_flag); empty for the statement kinds.
QString per(const QString &Code, const QString &ComCode, const QString &Year, const QString &Kind,
            const QString &Column, const QString &PeriodKind, TAnalysisContext &Context = analysisContext());

// A statement item's plain value from the snapshot; empty for the formula kinds.
QString pertrip(const QString &Code, const QString &ComCode, const QString &Year, const QString &Kind,
                const QString &Column, TAnalysisContext &Context = analysisContext());

// A statement item in per cent of its base (operating revenue 401003, total assets 100100, or the
// cash in- or outflows its code belongs to); "N/A" for a base of 0; empty for the formula kinds.
QString pertri(const QString &Code, const QString &ComCode, const QString &Year, const QString &Kind,
               const QString &Column, TAnalysisContext &Context = analysisContext());

// The growth of a statement item from PriorYear to CurrentYear in per cent of the prior value;
// "N/A" for a prior value of 0; empty for the formula kinds.
QString change(const QString &Code, const QString &ComCode, const QString &CurrentYear, const QString &PriorYear,
               const QString &Kind, const QString &Column, TAnalysisContext &Context = analysisContext());

// Which statements a company holds figures of in a period: a statement has them where a row of
// the year has a value other than 0 in the period's column. Asked of a company-period not read
// ahead, it reads that statement alone.
class TStatementPresence {
public:
    // Known, when given, is what an earlier grid over the same snapshot learnt; it learns this one's.
    explicit TStatementPresence(std::shared_ptr<statements::TPeriodGaps> Known = {});
    // The statements (db_zich, db_lir, db_xianj) of Companies in Periods and in the periods that open
    // their average balances (by Context's mode), one plain statement per table whatever the number
    // of periods, and per 200 companies.
    void ReadAhead(const QStringList &Companies, const QList<TComparisonPeriod> &Periods,
                   const TAnalysisContext &Context = analysisContext());
    bool Has(const QString &Table, const QString &ComCode, const QString &Year, const QString &Column);
    // What a statement's period lacks, a total without a figure or an item whose row holds none
    // (statements::TPeriodGaps), each period looked at once for all the cells; the object must
    // outlive the finder.
    TStatementGapGuard::Finder GapFinder();

private:
    std::shared_ptr<statements::TPeriodGaps> m_gaps;
};

// Whether the company holds, in period P, the figures a cell of Indicator is made of: the statement
// of a statement item; any of the three statements for a formula. A cell without them is "N/A".
bool CellHasStatements(const TComparisonIndicator &Indicator, const QString &ComCode, const TComparisonPeriod &P,
                       TStatementPresence &Presence);

// How a comparison values its cells.
enum class TComparisonMode {
    Plain,   // a formula indicator is chosen: formulas by per, items by pertrip
    Percent, // 百分比: items by pertri
    Growth,  // 增长率: items by change against GrowthBaseIndex ("N/A" without one)
};
TComparisonMode ComparisonModeOf(const QList<TComparisonIndicator> &Indicators, bool PercentChosen);

// The cell of indicator Indicator for a company in period K of Periods, by Mode: "N/A" for a
// company-period without the statements it is made of (CellHasStatements). Presence, when given,
// holds what is known of the statements; else each is read.
QString ComparisonCellText(const TComparisonIndicator &Indicator, const QString &ComCode,
                           const QList<TComparisonPeriod> &Periods, int K, TComparisonMode Mode,
                           TAnalysisContext &Context = analysisContext(), TStatementPresence *Presence = nullptr);

// The cells of one comparison, each computed once however often it is asked for: the grid and
// the charts of a refresh read the same snapshot for the same periods, and a formula indicator's
// formula is read once for all companies. Other periods than those given are computed each time.
class TComparisonCells {
public:
    // Known as TStatementPresence takes it.
    explicit TComparisonCells(const QList<TComparisonPeriod> &Periods, TAnalysisContext &Context = analysisContext(),
                              std::shared_ptr<statements::TPeriodGaps> Known = {});
    QString Text(const TComparisonIndicator &Indicator, const QString &ComCode, const QList<TComparisonPeriod> &Periods,
                 int K, TComparisonMode Mode);
    // Which statements Companies hold in the periods, read at once before their cells are asked for.
    void ReadAhead(const QStringList &Companies);
    // The formulas and unit flags of the formula indicators, one statement a table, before their
    // cells are asked for.
    void ReadFormulasAhead(const QList<TComparisonIndicator> &Indicators);
    // The formulas of those of Indicators whose formula has been read.
    QStringList FormulasRead(const QList<TComparisonIndicator> &Indicators) const;

private:
    QList<TComparisonPeriod> m_periods;
    TAnalysisContext &m_context;
    TStatementPresence m_presence;
    QHash<QString, QString> m_texts;
    QHash<QString, std::pair<QString, QString>> m_formulas; // kind and code: formula, unit flag
};

// The years (four digits) in which every company of Codes has both income-statement and
// balance-sheet rows, newest first; none without companies. One query, the codes bound as one
// list value, whatever their number.
QStringList CommonStatementYears(const QStringList &Codes);

// The common years of a set of companies that changes one company at a time (the ticks of a
// list): a company's own years are read once, when it joins (CommonStatementYears of it alone),
// and a change costs that company's years, not a pass over all members.
class TCommonYears {
public:
    // The members now; those new to the set are read, those gone are forgotten.
    void SetCompanies(const QStringList &Codes);
    // The years of many companies that may join, read in one query (those without years are read
    // when they join).
    void ReadAhead(const QStringList &Codes);
    // One company more or less. A code may join more than once (listed twice); it leaves the set
    // when it has left as often.
    void Join(const QString &Code);
    void Leave(const QString &Code);
    // The years every member has, newest first.
    QStringList Years() const;

private:
    struct Member {
        QStringList Years;
        int Joined = 0;
    };
    QHash<QString, Member> m_members;
    QHash<QString, int> m_holders; // year: how many members have it
    QHash<QString, QStringList> m_readAhead;
};

// The period list of ticked years (entries such as "2012年", in list order) and ticked period
// boxes (their captions in box order, 年终 first): for each year, the year with each caption.
QStringList ComparisonPeriodLabels(const QStringList &TickedYears, const QStringList &TickedCaptions);
