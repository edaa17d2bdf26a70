#pragma once

#include "xlsx_probe.h"

// The statement dialogs on a fresh database: a company of the logged-in user, input sent as a
// person gives it, message boxes recorded, and workbooks saved into a temporary folder instead of
// being asked for and opened.

#include "../statements/statements_fixture.h"

#include "export_message.h"
#include "statements/forms/form_support.h"

#include "platform/message_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

inline const QString kCompanyCode = QStringLiteral("000123");
inline const QString kCompanyName = QStringLiteral("华兴公司");

class StatementFormsTest : public StatementsDbTest {
protected:
    void SetUp() override
    {
        StatementsDbTest::SetUp();
        // The company's record, which a write finds still there.
        Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, userid) values (?, ?, ?)"),
                     {kCompanyCode, kCompanyName, CurUser().Id});
        const QString id = Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode=?"), {kCompanyCode}).asString(0, 0);
        m_company = TStatementCompany{kCompanyCode, id, kCompanyName, CurUser().Id};
        m_output.choosePath = [this](QWidget *, const QString &suggested) {
            m_suggestedNames << suggested;
            return m_files.filePath(QStringLiteral("out%1.xlsx").arg(m_suggestedNames.size()));
        };
    }

    // The answer a person gives to a combo box: the entry chosen, then its change handler.
    static void choose(QComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    }

    static void sendKey(QWidget *w, int key, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
    }

    // Types into cell (row, column) of a grid the way a keyboard does: the first key starts the
    // edit, the rest go into the cell's editor, Enter ends it.
    static void typeIntoCell(QTableWidget *grid, int row, int column, const QString &text)
    {
        grid->setCurrentCell(row, column);
        ASSERT_FALSE(text.isEmpty());
        sendKey(grid, keyOf(text.at(0)), text.left(1));
        QWidget *editor = grid->indexWidget(grid->model()->index(row, column));
        ASSERT_NE(editor, nullptr) << "no editor opened";
        for (qsizetype i = 1; i < text.size(); ++i)
            sendKey(editor, keyOf(text.at(i)), text.mid(i, 1));
        sendKey(editor, Qt::Key_Return, QStringLiteral("\r"));
    }

    static int keyOf(QChar c)
    {
        if (c.isDigit())
            return Qt::Key_0 + c.digitValue();
        if (c == u'.')
            return Qt::Key_Period;
        if (c == u'-')
            return Qt::Key_Minus;
        return c.toUpper().unicode();
    }

    TStatementCompany m_company;
    platform::MessageRecorder m_messages;
    QTemporaryDir m_files;
    stmtforms::WorkbookOutput m_output;
    QStringList m_suggestedNames;
    QStringList m_opened;
    ExportOpenings m_exports{m_messages, m_opened};
};

