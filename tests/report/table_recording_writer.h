/*
 * Stands in for a real writer and collects tables in memory, so a test can look at an item's data
 * without a page. Plain and grouped-key tables are appended to one list in the order of the calls;
 * headings, texts, charts and the other table forms are accepted and dropped. An item that writes
 * only those leaves the list empty. Nothing here clears the list, so tables add up over the
 * writer's life.
 */
#pragma once

// A report writer that keeps the tables an item hands it, for the item tests.

#include "output/report_writer.h"

#include <vector>

// Keeps the tables an item hands to the writer.
class TableRecordingWriter final : public TReportWriter {
public:
    // The two recording methods fill this by position, so the field order must match their brace
    // lists.
    struct Table {
        QString Title;
        QStringList Headers, SubHeaders;
        dataset::DataSet Data;
        QString SortField;
        // Row r as its cells.
        QStringList Cells(int r) const
        {
            // Cells follow the data set's field order, not the headers'; r must be an existing
            // row.
            QStringList out;
            for (int c = 0; c < Data.fieldCount(); ++c)
                out << Data.asString(r, c);
            return out;
        }
    };
    // Code that asks the writer's format takes its HTML path.
    bool IsHtml() const override { return true; }
    void BeginDocument(const QString &, const QString &) override {}
    void AddHeading1(const QString &) override {}
    void AddHeading2(const QString &) override {}
    void AddHeading3(const QString &) override {}
    void AddLeadText(const QString &) override {}
    void AddParagraph(const QString &) override {}
    void AddChart(const QImage &) override {}
    void AddTable(const QString &T, const QStringList &H, const dataset::DataSet &D, const QString &S) override
    {
        // The empty third value is SubHeaders, which a plain table lacks.
        Tables.push_back({T, H, {}, D, S});
    }
    void AddGroupedTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                         const QString &) override
    {
    }
    void AddGroupedKeyTable(const QString &T, const QStringList &H, const QStringList &SH, const dataset::DataSet &D,
                            const QString &S) override
    {
        Tables.push_back({T, H, SH, D, S});
    }
    void AddChangeTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                        int) override
    {
    }
    void AddBudgetTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                        int) override
    {
    }
    void AddWideGroupedTable(const QString &, const QStringList &, const QStringList &, int,
                             const dataset::DataSet &) override
    {
    }
    void AddTextTable(const QString &, const QStringList &, const QList<QStringList> &) override {}
    std::vector<Table> Tables;
};

