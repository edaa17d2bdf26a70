#pragma once

// The real main window over the organisations and companies of the navigation fixture, with the
// statement dialogs registered as the program registers them; workbooks are saved into a temporary
// folder, message boxes recorded, and each modal dialog the window opens is driven by the test
// while it is open.

#include "../shell_forms/navigation_fixture.h"
#include "forms_fixture.h"
#include "widget_driver.h"

#include "statements/forms/statement_forms_registry.h"
#include "statements/forms/statement_grid_view.h"

#include <QDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

// 华东甲, created by user 7.
inline const QString kCorp = QStringLiteral("000004");

class MainWindowStatementsTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // The creator of 华东甲, not a manager.
        login("1", 0, 0, 1, 7);
        TStatementFormServices services;
        services.output.choosePath = [this](QWidget *, const QString &suggested) {
            m_suggestedNames << suggested;
            return m_files.filePath(QStringLiteral("out%1.xlsx").arg(m_suggestedNames.size()));
        };
        RegisterStatementForms(services);
    }

    static StatementGridView *grid(MainWindow &w)
    {
        StatementGridView *g = StatementGridView::find(&w);
        EXPECT_NE(g, nullptr);
        return g;
    }

    // The answer a person gives to a combo box: the entry chosen, then its change handler.
    static void choose(QComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    }

    // Types into cell (row, column) of a grid the way a keyboard does: the first key starts the
    // edit (unless Enter on the cell before already opened it), the rest go into the cell's
    // editor, Enter ends it.
    static void typeIntoCell(QTableWidget *table, int row, int column, const QString &text)
    {
        ASSERT_GE(row, 0);
        table->setCurrentCell(row, column);
        const QModelIndex index = table->model()->index(row, column);
        qsizetype typed = 0;
        if (!table->indexWidget(index)) {
            typeKey(table, keyOf(text.at(0)), text.left(1));
            typed = 1;
        }
        QWidget *editor = table->indexWidget(index);
        ASSERT_NE(editor, nullptr) << "no editor opened";
        for (qsizetype i = typed; i < text.size(); ++i)
            typeKey(editor, keyOf(text.at(i)), text.mid(i, 1));
        typeKey(editor, Qt::Key_Return, QStringLiteral("\r"));
    }
    static int keyOf(QChar c)
    {
        if (c.isDigit())
            return Qt::Key_0 + c.digitValue();
        return c == u'.' ? Qt::Key_Period : Qt::Key_Minus;
    }

    // Leaves exactly these years of the grid's year list ticked, as clicks on the list do; the last
    // click refills the grid.
    static void tickYears(MainWindow &w, const QStringList &years)
    {
        auto *list = control<QListWidget>(w, "chklst1");
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
        for (int i = 0; i < list->count(); ++i)
            if (years.contains(list->item(i)->text()))
                list->item(i)->setCheckState(Qt::Checked);
    }
    static QStringList listedYears(MainWindow &w)
    {
        QStringList out;
        auto *list = control<QListWidget>(w, "chklst1");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // The grid column (from 1) whose header starts with the text; 0 when none does.
    static int columnOf(MainWindow &w, const QString &header)
    {
        StatementGridView *g = grid(w);
        for (int c = 1; c < g->ColCount(); ++c)
            if (g->Cells(c, 0) == header)
                return c;
        return 0;
    }
    // The grid row (from 1) of the item name; 0 when none shows it.
    static int rowOf(MainWindow &w, const QString &name)
    {
        StatementGridView *g = grid(w);
        for (int r = 1; r < g->RowCount(); ++r)
            if (g->Cells(0, r) == name)
                return r;
        return 0;
    }
    static QString cell(MainWindow &w, const QString &name, const QString &header)
    {
        const int r = rowOf(w, name);
        const int c = columnOf(w, header);
        EXPECT_GT(r, 0) << name.toStdString();
        EXPECT_GT(c, 0) << header.toStdString();
        return r > 0 && c > 0 ? grid(w)->Cells(c, r) : QStringLiteral("<none>");
    }

    // A double click with the mouse on the grid cell of row and column (from 1).
    static void doubleClickCell(MainWindow &w, int row, int column)
    {
        auto *table = control<QTableWidget>(w, "Sjk_dbgrid");
        QTableWidgetItem *item = table->item(row - 1, column - 1);
        ASSERT_NE(item, nullptr);
        table->scrollToItem(item);
        QApplication::processEvents();
        QWidget *viewport = table->viewport();
        const QPointF local(table->visualItemRect(item).center());
        const QPointF global(viewport->mapToGlobal(local.toPoint()));
        const auto send = [viewport, &local, &global](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent e(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &e);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }

    // One statement row of a company.
    static void insertRow(const QString &table, const QString &company, const QString &year, const QString &code,
                          const QString &name, const QString &flag, const QStringList &columns = {},
                          const QVariantList &values = {})
    {
        QStringList cols{QStringLiteral("fd_comcode"), QStringLiteral("fd_date"), QStringLiteral("fd_code"),
                         QStringLiteral("fd_name"), QStringLiteral("fd_flag")};
        cols += columns;
        QVariantList vals{company, year, code, name, flag};
        vals += values;
        Tdm::ExecSQL(QStringLiteral("insert into ") + table + u'(' + cols.join(u',') + QStringLiteral(") values (")
                         + QStringList(cols.size(), QStringLiteral("?")).join(u',') + u')',
                     vals);
    }
    static int count(const QString &sql, const QVariantList &params = {})
    {
        return int(Tdm::OpenSQL(sql, params).asInteger(0, 0));
    }
    static double stored(const char *table, const char *company, const char *year, const char *code,
                         const char *column)
    {
        const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select ") + QLatin1String(column)
                                                    + QStringLiteral(" from ") + QLatin1String(table)
                                                    + QStringLiteral(" where fd_comcode=? and fd_date=? and fd_code=?"),
                                                {QLatin1String(company), QLatin1String(year), QLatin1String(code)});
        return d.rowCount() == 1 ? d.asFloat(0, 0) : -999999;
    }

    platform::MessageRecorder m_messages;
    QTemporaryDir m_files;
    QStringList m_suggestedNames;
    QStringList m_opened;
    ExportOpenings m_exports{m_messages, m_opened};
};
