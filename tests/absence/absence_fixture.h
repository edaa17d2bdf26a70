#pragma once

// The kinds of absence a company's statements have, each made on the sample as a user loads it
// (tests/support/loaded_sample.h) by a small change of the loaded tables before the derived rows
// are stored, and the control: the same sample without the gap. Both carry the supplementary
// figures (数据输入) and the indicators over them that the control needs to state them.

#include "loaded_sample.h"
#include "sample_company.h"
#include "test_database.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

// The periods every window is asked for: a period kind of the panels and its labels, newest first
// (the analysis period, the compared one, and the one before it).
struct TAbsencePeriods {
    QString Kind;          // "年终" or "月份"
    QStringList Labels;    // "2012年" …, or "2012年06月" …
    QStringList Years() const;
    QStringList Columns() const;
    bool Months() const { return Kind == u"月份"; }
};

struct TAbsenceKind {
    const char *Id; // the test case's name
    const char *Name;
    bool Months; // asked for the months 2012/06, 05 and 04, else the year ends 2012, 2011 and 2010
    std::function<void()> Gap; // run on the loaded tables of the control
    TAbsencePeriods Periods() const;
};

// Every kind of absence, in the order of the table.
const QList<TAbsenceKind> &AbsenceKinds();
// The kinds the windows' table runs besides: a net line over a deduction without a row, two expenses
// without rows under their stored total, a total beyond any amount.
const QList<TAbsenceKind> &WindowAbsenceKinds();

// The user-defined indicators over the supplementary figures, as 输出指标 names them.
inline const QString kEarningsPerShare = QStringLiteral("每股收益");
inline const QString kStateCapitalRate = QStringLiteral("国有资本保值增值率");

// A fresh database of the engine with the sample and its peers loaded as a user loads them, the
// control's supplementary figures entered and, for the comparisons' windows, the benchmark data
// installed; Gap, when given, run on the tables before their derived rows are stored.
class TAbsenceDatabase {
public:
    TAbsenceDatabase(appserver::Engine Engine, const std::function<void()> &Gap, bool Benchmarks = true);
    ~TAbsenceDatabase();

private:
    std::unique_ptr<TestDatabase> m_db;
};

// The cells of the windows, keyed "window|row|column"; a cell without a figure reads as the window
// shows it ("N/A", "", "-", "无点" for a chart's missing point …).
using TCells = QMap<QString, QString>;

// Every window that shows a figure, for the sample company in the periods, computed as each form
// computes it; the analysis context is left set to the periods.
TCells WindowCells(const TAbsencePeriods &Periods);

// Whether a cell's text is one a window writes for no figure ("<none>": the window has no such cell).
bool NoFigureText(const QString &Text);
