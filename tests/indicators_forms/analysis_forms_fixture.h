#pragma once

// The indicator forms over the sample company 100001 on a fresh database: its snapshot written, the
// shown number formats, Microsoft Office as the suite, message boxes recorded, documents saved
// into the test's home folder and opened by a recorder, workbooks saved into a temporary folder.

#include "export_message.h"
#include "loaded_sample.h"
#include "../indicators/items_fixture.h"
#include "ooxml_probe.h"
#include "widget_driver.h"
#include "xlsx_probe.h"

#include "analysis/statement_snapshot.h"
#include "indicators/forms/indicator_exports.h"
#include "indicators/forms/period_panel.h"
#include "platform/message_box.h"
#include "shell/forms/office_settings.h"
#include "statements/forms/form_support.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

class AnalysisFormsTest : public ItemsDbTest {
protected:
    static inline const QString Co = QStringLiteral("100001");

    void SetUp() override
    {
        ItemsDbTest::SetUp();
        LoadSampleFolder(ReportFixtureFolder());
        TAnalysisContext &ctx = analysisContext();
        ctx = TAnalysisContext{};
        ctx.ApplyShownDefaults();
        ctx.CurCorpCode = Co;
        ctx.CurCorpName = QStringLiteral("华信机械有限公司");
        CacheGroupStatements({Co}, false);
        Office = MicrosoftOfficeSuite();
        m_workbooks.choosePath = [this](QWidget *, const QString &name) {
            m_workbookNames << name;
            return m_files.filePath(QStringLiteral("book%1.xlsx").arg(m_workbookNames.size()));
        };
    }
    void TearDown() override
    {
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        ItemsDbTest::TearDown();
    }

    // Ticks the entries of a check list and presses the add button of the panel.
    static void addPeriods(PeriodPanel *Panel, const QStringList &Years, const QStringList &SubPeriods = {})
    {
        for (auto [list, entries] : {std::pair{Panel->cybox, Years}, std::pair{Panel->clbox, SubPeriods}})
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(entries.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
        control<QPushButton>(*Panel, "ck_button")->click();
    }
    static QStringList listed(const QListWidget *List)
    {
        QStringList out;
        for (int i = 0; i < List->count(); ++i)
            out << List->item(i)->text();
        return out;
    }
    static QStringList years() { return {QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")}; }
    // The cells of a written table, row by row.
    static QList<QStringList> tableTexts(const ProbeTable &Table)
    {
        QList<QStringList> rows;
        for (const QList<ProbeCell> &row : Table.rows) {
            QStringList cells;
            for (const ProbeCell &c : row)
                cells << c.text();
            rows << cells;
        }
        return rows;
    }
    static int drawings(const DocxProbe &Doc)
    {
        int n = 0;
        for (const ProbeParagraph &p : Doc.paragraphs())
            n += p.hasDrawing() ? 1 : 0;
        return n;
    }

    platform::MessageRecorder m_messages;
    QStringList m_opened;
    ExportOpenings m_exports{m_messages, m_opened};
    QTemporaryDir m_files;
    QStringList m_workbookNames;
    stmtforms::WorkbookOutput m_workbooks;
};
