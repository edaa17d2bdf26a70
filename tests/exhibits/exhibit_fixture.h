#pragma once

// A fresh database per test on every engine with one company's statements, the analysis context
// of a year-end report over its periods, and every table switched on.

#include "exhibits/table_frame.h"
#include "analysis/analysis_context.h"
#include "test_database.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

// The cells of a table row by row: name, then every value field.
QList<QStringList> TableTexts(const TExhibitTable &Table);
// The names of the packet fields in order.
QStringList TableFieldNames(const TExhibitTable &Table);

class ExhibitTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    static inline const QString Co = QStringLiteral("E001");

    void SetUp() override;
    void TearDown() override;

    // Sets the year-end cells of one year; a row missing for the code is added.
    static void Cells(const QString &Table, const QString &Year,
                      std::initializer_list<std::pair<const char *, double>> Values,
                      const QString &Column = QStringLiteral("fd_year"));
    // Year-end periods: analysis year, then the comparison years; writes the snapshot.
    static TAnalysisContext &Use(const QString &Analysis, const QStringList &Compares);

private:
    std::unique_ptr<TestDatabase> m_db;
};
