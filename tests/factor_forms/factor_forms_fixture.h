/*
 * Holds the ground that the form tests stand on: a started database with one company, the
 * process-wide globals, and helpers that reach widgets by object name. SetUp fills the database
 * first and the globals CurUser, analysisContext and Office after it; TearDown blanks the same
 * three and drops the database last. A test then makes records with object(), counts stored rows
 * with count(), and works the form through nodeNamed() and click().
 */
#pragma once

// A fresh database per test with company C1 (甲公司, thresholds of analysis code "2003"), the
// analysis context on it, user 7 logged in and the office suite set, so that the forms of the
// factor analysis can be driven by their controls.

#include "widget_driver.h"

#include "analysis/analysis_context.h"
#include "../factor/recording_drawer.h"
#include "factor/analysis_objects.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/forms/office_settings.h"
#include "test_database.h"

#include <QAbstractButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>

class FactorFormTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual, "
                                    "ParentCorpID) values ('C1', ?, 0, 7, 1, 1, 0)"),
                     {QStringLiteral("甲公司")});
        // The insert above does not give the id, so it is read back by CorpCode and becomes the
        // CorpID of the parameter row.
        const QString id = Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode = 'C1'")).asString(0, 0);
        Tdm::ExecSQL(QStringLiteral("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, "
                                    "ValueFour) values (?, '2003', '0.05', '0.2', '-0.05', '-0.2')"),
                     {id});
        CurUser() = FuserInf{};
        CurUser().Id = 7;
        analysisContext() = TAnalysisContext{};
        analysisContext().ApplyShownDefaults();
        // Set after ApplyShownDefaults, so the company stays C1 whatever that call fills in.
        analysisContext().CurCorpCode = QStringLiteral("C1");
        analysisContext().CurCorpName = QStringLiteral("甲公司");
        Office = MicrosoftOfficeSuite();
    }
    void TearDown() override
    {
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurUser() = FuserInf{};
        m_db.reset();
    }

    static TAnalysisObject object(const QString &Name, const QString &Coded, const QString &Display,
                                  const QString &Type, const QString &User = QStringLiteral("7"),
                                  const QString &Units = QStringLiteral("￥"))
    {
        // No code is set here; InsertAnalysisObject returns the one an object is stored under.
        TAnalysisObject o;
        o.Name = Name;
        o.CodedFormula = Coded;
        o.DisplayFormula = Display;
        o.Flag = QStringLiteral("1");
        o.Units = Units;
        o.Type = Type;
        o.UserId = User;
        return o;
    }

    static int count(const QString &Sql, const QVariantList &Params = {})
    {
        return int(Tdm::OpenSQL(Sql, Params).asInteger(0, 0));
    }

    std::unique_ptr<TestDatabase> m_db;
};

// The first node of a tree with this caption, anywhere in it.
inline QTreeWidgetItem *nodeNamed(QTreeWidget *Tree, const QString &Caption)
{
    // The iterator visits a parent before its children, and the caption must equal column 0
    // exactly.
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if ((*it)->text(0) == Caption)
            return *it;
    ADD_FAILURE() << "no node " << Caption.toStdString();
    return nullptr;
}

inline void click(QObject &Form, const char *Button)
{
    // A button that is not found is not clicked, and Qt ignores click() on a disabled one.
    if (auto *b = control<QAbstractButton>(Form, Button))
        b->click();
}

