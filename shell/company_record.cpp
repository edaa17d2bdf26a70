/*
 * Checks, adds and changes company records, and builds the texts shown when a code is shared or a
 * record has changed meanwhile. Adding works in two rounds: the form's fields and the code are
 * tested first, the user may agree to share a code, and AddCompany then repeats the tests under a
 * lock on corp before InsertCompany writes. ChangeCompany likewise compares the stored record with
 * the values the user started from and throws before writing if they differ. Writes and their log
 * entry share one transaction, so an exception on the way leaves nothing committed.
 */
#include "company_record.h"

#include "company_admin.h"
#include "data_module.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/interfaces.h"
#include "appserver/stored_names.h"

namespace {

// Adding and changing a company are logged under the same kind; DeleteCompany logs with "3".
const QString kLogKind = QStringLiteral("2");

// Because case is ignored, ChangeCompany treats a name that differs only in case as no change and
// leaves the stored one.
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A null text would be bound as NULL, which no "=" matches.
QString bound(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

// The order of the rows matters to callers: the first entry is the fallback in both
// VocationRowById and AddCompany.
QList<TVocation> LoadVocations()
{
    const dataset::DataSet rows = appserver::CoCorp::Create()->GetVocationList();
    QList<TVocation> vocations;
    vocations.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        vocations << TVocation{int(rows.asInteger(r, QStringLiteral("id"))), rows.asString(r, QStringLiteral("VocationName"))};
    return vocations;
}

// An unknown id gives row 0, not -1, so the result cannot tell it from the first vocation. Only an
// empty list gives -1.
int VocationRowById(const QList<TVocation> &Vocations, int Id)
{
    for (qsizetype r = 0; r < Vocations.size(); ++r) {
        if (Vocations[r].Id == Id)
            return int(r);
    }
    return Vocations.isEmpty() ? -1 : 0;
}

// The first failing check decides the text, so the user sees one complaint at a time; an empty
// result means all fields passed.
QString CompanyFieldsMessage(const QString &Name, const QString &Code, const QString &Vocation)
{
    if (appserver::NameAsStored(Name).isEmpty())
        return QStringLiteral("请输入公司名称。");
    if (const QString refused = appserver::NameRefusalText(Name, QStringLiteral("corp"), QStringLiteral("CorpName"),
                                                           QStringLiteral("公司名称"));
        !refused.isEmpty())
        return refused;
    if (Code.trimmed().isEmpty())
        return QStringLiteral("请输入公司代码。");
    if (Vocation.trimmed().isEmpty())
        return QStringLiteral("必须选择公司所属的行业。");
    return {};
}

TCodeKey CodeKeyAction(QChar Key, const QString &Code)
{
    // One point is allowed in the whole code: with "12" it is accepted, with "1.2" a second one is
    // swallowed without a message.
    if (Key == u'.')
        return Code.contains(u'.') ? TCodeKey::DropSilently : TCodeKey::Accept;
    // Backspace and Enter arrive as characters too and must pass, or they would be refused like
    // letters.
    if (Key == u'\b' || Key == u'\r' || (Key >= u'0' && Key <= u'9'))
        return TCodeKey::Accept;
    return TCodeKey::Refuse;
}

QString CodeKeyRefusedText()
{
    return QStringLiteral("机构代码只能是数字！");
}

// AddCompany compares this list element by element with the one the user agreed to, so the
// trimming and the order by id must stay the same for both.
QStringList CompanyNamesWithCode(const QString &Code)
{
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select CorpName from corp where CorpCode=? order by id"), {bound(Code.trimmed())});
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.asString(r, 0).trimmed();
    return names;
}

// Also true when no company has the code but rows stored under it remain; SharedCodeQuestion words
// that case separately when its Names are empty.
bool CompanyCodeInUse(const QString &Code)
{
    return CodeHasCompanyOrStatements(bound(Code.trimmed()));
}

QString SharedCodeQuestion(const QString &Code, const QStringList &Names)
{
    if (Names.isEmpty())
        return QStringLiteral("公司代码%1下已有报表数据，但已没有公司使用这个代码。\n新公司将使用这些报表数据。\n\n"
                              "仍要用这个代码新建公司吗？")
            .arg(Code.trimmed());
    return QStringLiteral("公司代码%1已由%2使用。\n两个公司将共用这个代码的报表数据。\n\n仍要用这个代码新建公司吗？")
        .arg(Code.trimmed(), Names.join(QStringLiteral("、")));
}

QString SharedCodeChangedText(const QString &Code, const QStringList &Agreed, const QStringList &Now)
{
    // With Agreed A, B and Now B, C, A is reported as deleted and C as added; B appears only in
    // the closing list of present users.
    QStringList gone;
    QStringList added;
    for (const QString &name : Agreed)
        if (!Now.contains(name))
            gone << name;
    for (const QString &name : Now)
        if (!Agreed.contains(name))
            added << name;
    QStringList changes;
    if (!gone.isEmpty())
        changes << QStringLiteral("%1已被他人删除").arg(gone.join(QStringLiteral("、")));
    if (!added.isEmpty())
        changes << QStringLiteral("他人新建了%1").arg(added.join(QStringLiteral("、")));
    const QString now = Now.isEmpty() ? QStringLiteral("现在已没有公司使用这个代码")
                                      : QStringLiteral("现在使用这个代码的是%1").arg(Now.join(QStringLiteral("、")));
    return QStringLiteral("在您确认期间，使用公司代码%1的公司有了变化：%2，%3。\n没有新建公司，请重新确定。")
        .arg(Code.trimmed(), changes.join(QStringLiteral("，")), now);
}

TAddCompanyResult AddCompany(const TNewCompany &Company, qint64 *AddedId)
{
    const QString name = bound(appserver::StorableName(Company.Name, QStringLiteral("corp"), QStringLiteral("CorpName"),
                                                       QStringLiteral("公司名称")));
    const QString code = bound(Company.Code.trimmed());

    const QList<TVocation> vocations = LoadVocations();
    // A vocation name not found in the list falls back to the first vocation, or to 0 when there
    // are none.
    int vocationId = vocations.isEmpty() ? 0 : vocations.first().Id;
    for (const TVocation &v : vocations) {
        if (v.Name == Company.Vocation) {
            vocationId = v.Id;
            break;
        }
    }

    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    // Held against a delete of the code's last record at the same moment, which would take the
    // statements this company is to share.
    db.lockTables({QStringLiteral("corp")});
    TAddCompanyResult result = TAddCompanyResult::Added;
    // A name is taken only within the same organisation, and this test comes before those on the
    // code. An empty SharedWith together with ShareCode means the user agreed to take over rows
    // that no company owned; a company found now gives CodeChanged.
    if (Tdm::OpenSQL(QStringLiteral("select CorpName from corp where CorpName=? and OrgID=?"), {name, Company.OrgId})
            .rowCount()
        > 0)
        result = TAddCompanyResult::NameExists;
    else if (!Company.ShareCode && CompanyCodeInUse(code))
        result = TAddCompanyResult::CodeInUse;
    // What the user agreed to is checked under the lock the delete takes: a company of the code
    // deleted since would leave its rows (budgets and other tables) to this one unasked.
    else if (Company.ShareCode && CompanyNamesWithCode(code) != Company.SharedWith)
        result = TAddCompanyResult::CodeChanged;
    if (result != TAddCompanyResult::Added) {
        tx.commit();   // nothing written
        return result;
    }
    const qint64 id = InsertCompany(name, code, vocationId, Company.OrgId, Company.UserId);
    Tdm::WriteLog(QStringLiteral("新建公司<") + name + u'>', kLogKind);
    tx.commit();
    // Set only after the commit; with any other result the caller's variable keeps its value.
    if (AddedId)
        *AddedId = id;
    return TAddCompanyResult::Added;
}

// Tests neither name nor code for duplicates; that is up to the caller.
qint64 InsertCompany(const QString &Name, const QString &Code, qint64 VocationId, int OrgId, int UserId)
{
    const QString name = bound(Name);
    const QString code = bound(Code);
    // A company without its thresholds or chart choices would break the reports later.
    appserver::Transaction tx(appserver::AppServer::database());
    Tdm::ExecSQL(QStringLiteral("insert into corp (OrgID, CorpName, CorpCode, VocationID, Virtual, userid) "
                                "values (?, ?, ?, ?, 1, ?)"),
                 {OrgId, name, code, VocationId, UserId});
    // Several companies may share the code, so the highest id is taken as the new row: with 4 and
    // 9 it is 9. AddCompany's lock on corp keeps another writer's row from coming in between.
    const qint64 id =
        Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode = ? order by id desc"), {code}).asInteger(0, 0);
    const auto params = appserver::CoAnalyseParams::Create();
    params->RestoreVocationParams(name);
    params->GiveStandardChoices(code);
    tx.commit();
    return id;
}

namespace {

// Gives "无" for an id without a row.
QString vocationName(qint64 Id)
{
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select VocationName from Vocation where id=?"), {Id});
    return rows.rowCount() > 0 ? rows.asString(0, 0).trimmed() : QStringLiteral("无");
}

} // namespace

void ChangeCompany(const TCompanyChange &Change)
{
    const QString name = bound(appserver::NameAsStored(Change.Name));
    const QString vocation = bound(Change.Vocation.trimmed());
    const bool renaming = !sameText(name, Change.OldName);
    const bool moving = !sameText(vocation, Change.OldVocation);
    if (renaming)
        appserver::StorableName(Change.Name, QStringLiteral("corp"), QStringLiteral("CorpName"), QStringLiteral("公司名称"));

    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    QString storedName;   // as the record has it, for finding the record by its name
    // When neither name nor vocation differs, the record is not locked or read, and only the log
    // entry is written.
    if (renaming || moving) {
        // One writer of the company records at a time: what is compared here stays so until the commit.
        db.lockTables({QStringLiteral("corp")});
        const dataset::DataSet stored =
            db.query(QStringLiteral("select CorpName, VocationID from corp where id=?"), {Change.Id});
        if (stored.rowCount() == 0)
            throw TCompanyChangedError(QStringLiteral("该公司已被他人删除，本次没有保存任何修改。"), true);
        storedName = stored.asString(0, 0);
        // A record without a vocation counts as 0, so it can be compared with OldVocationId.
        const qint64 storedVocation = stored.isNull(0, 1) ? 0 : stored.asInteger(0, 1);
        QStringList changed;
        if (renaming && !sameText(storedName.trimmed(), Change.OldName.trimmed()))
            changed << QStringLiteral("公司名称已被他人修改为“%1”").arg(storedName.trimmed());
        // A negative OldVocationId switches this comparison off.
        if (moving && Change.OldVocationId >= 0 && storedVocation != Change.OldVocationId)
            changed << QStringLiteral("所属行业已被他人修改为“%1”").arg(vocationName(storedVocation));
        // Both differences are gathered first, so one message names them together; the exception
        // also carries the stored values.
        if (!changed.isEmpty())
            throw TCompanyChangedError(changed.join(u'，')
                                           + QStringLiteral("，已重新读取。本次没有保存任何修改，请核对后再保存。"),
                                       false, storedName.trimmed(), storedVocation);
    }
    if (renaming)
        Tdm::ExecSQL(QStringLiteral("update corp set CorpName=? where id=?"), {name, Change.Id});
    // Runs after the rename, since the parameters are looked up by the company's current name.
    if (moving) {
        const dataset::DataSet rows =
            Tdm::OpenSQL(QStringLiteral("select id from Vocation where VocationName=?"), {vocation});
        const qint64 vocationId = rows.rowCount() > 0 ? rows.asInteger(0, 0) : 0;
        Tdm::ExecSQL(QStringLiteral("update corp set VocationID=? where id=?"), {vocationId, Change.Id});
        // Found by the name the record has now.
        appserver::CoAnalyseParams::Create()->RestoreVocationParams(renaming ? name : storedName);
    }
    Tdm::WriteLog(QStringLiteral("修改公司<") + Change.OldName + u'>', kLogKind);
    tx.commit();
}
