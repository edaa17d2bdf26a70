/*
 * Holds the selected company as a record that owns its child records, and looks up what goes with
 * a company: children from the server's list, default cost rows and a user's name. CurGroupCom
 * returns the owning pointer itself, so replacing it frees the old record with its children, and
 * references to them must not be kept across a new selection.
 */
#include "shell/current_company.h"

#include "appserver/interfaces.h"
#include "shell/data_module.h"

TGroupCom::TGroupCom(const QString &Id, const QString &Name, const QString &Code) : Name(Name), Id(Id), Code(Code) {}

void TGroupCom::AddChild(const QString &Id, const QString &Name, const QString &Code)
{
    m_children.push_back(std::make_unique<TGroupCom>(Id, Name, Code));
}

std::unique_ptr<TGroupCom> &CurGroupCom()
{
    static std::unique_ptr<TGroupCom> instance;
    return instance;
}

// Appends one level of children without clearing the list, so it is meant for a freshly made
// record. An Id that is not a number adds none.
void LoadGroupChildren(TGroupCom &Company)
{
    const dataset::DataSet corps = appserver::CoCorp::Create()->GetCorpList();
    bool ok = false;
    const qint64 id = Company.Id.toLongLong(&ok);
    if (!ok)
        return;
    for (int row = 0; row < corps.rowCount(); ++row) {
        if (corps.isNull(row, QStringLiteral("parentcorpid")) || corps.asInteger(row, QStringLiteral("parentcorpid")) != id)
            continue;
        Company.AddChild(corps.asString(row, QStringLiteral("id")), corps.asString(row, QStringLiteral("corpname")),
                         corps.asString(row, QStringLiteral("corpcode")));
    }
}

int EnsureCostDefaults(const QString &CorpCode)
{
    const dataset::DataSet own =
        Tdm::OpenSQL(QStringLiteral("select count(*) from Db_cost where corpid = ?"), {CorpCode});
    // A single row of its own is enough for the company to be left alone.
    if (own.asInteger(0, 0) > 0)
        return 0;
    const qint64 defaults = Tdm::OpenSQL(QStringLiteral("select count(*) from Db_cost_list")).asInteger(0, 0);
    if (defaults == 0)
        return 0;
    // One statement, so the company gets all default rows or none.
    Tdm::ExecSQL(QStringLiteral("insert into Db_cost(corpid, itemcode, itemname, gcost, bcost) "
                                "select ?, itemcode, itemname, gcost, bcost from Db_cost_list order by id"),
                 {CorpCode});
    return int(defaults);
}

QString UserNameById(const QString &UserId)
{
    bool ok = false;
    // Surrounding blanks are ignored: " 7 " looks up user 7.
    const qint64 id = UserId.trimmed().toLongLong(&ok);
    if (!ok)
        return QString();
    const dataset::DataSet user = Tdm::OpenSQL(QStringLiteral("select name from \"user\" where id = ?"), {id});
    return user.rowCount() > 0 ? user.asString(0, 0) : QString();
}
