#pragma once

// Saved choices of indicators of the comparison between companies (方案), in setup.scf section
// [scheme]: "schemeName" lists the names as a comma list, and each name is a key of its own whose
// value lists the indicators, each entry name/code/kind. Names and entries holding a comma, a blank
// or a double quote are quoted, so they read back whole.

#include "comparison/comparison_values.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TComparisonScheme {
    QString Name;
    QString Value; // the stored indicator list
};

// The schemes of the settings file in list order; none when the file or the list is missing.
QList<TComparisonScheme> LoadSchemes(const QString &SetupPath);

// Joins entries as a comma list, quoting those that need it.
QString JoinCommaText(const QStringList &Entries);

// Why a new scheme cannot be saved, as the message the form shows; empty when it can. Name is
// taken as every stored name is (marks dropped, trimmed) and passes that rule. Existing: the names
// listed now.
QString SchemeSaveProblem(const QString &Name, const QStringList &Existing, int IndicatorCount);

// Writes the list (the existing names and Name) and Name's key with the indicators.
void SaveScheme(const QString &SetupPath, const QStringList &Existing, const QString &Name,
                const QList<TComparisonIndicator> &Indicators);

// Deletes Name's key and rewrites the list without it; the list key goes with the last scheme.
void DeleteScheme(const QString &SetupPath, const QStringList &Existing, const QString &Name);

// The indicators of a stored value, each entry cut at "/" into name, code and kind (missing parts
// empty; a name holding "/" keeps it, code and kind being the last two parts).
QList<TComparisonIndicator> SchemeIndicators(const QString &Value);
