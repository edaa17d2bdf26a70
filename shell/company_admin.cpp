#include "shell/company_admin.h"

#include "appserver/app_server.h"
#include "appserver/errors.h"
#include "appserver/schema_def.h"
#include "appserver/sql_driver.h"
#include "platform/codepage.h"
#include "shell/company_tree.h"
#include "shell/current_company.h"
#include "shell/data_module.h"

#include <QHash>

#include <iterator>

using dataset::DataSet;

bool MayChangeCompany(const QString &creatorId, const FuserInf &user)
{
    bool ok = false;
    const int creator = creatorId.trimmed().toInt(&ok);
    return (ok && creator == user.Id) || user.ManageStatus != 0;
}

QString DeleteCompanyQuestion(const QString &name, const QString &code, const QStringList &sharedWith)
{
    QString question = QStringLiteral("确定要删除") + name + QStringLiteral("项吗？");
    if (!sharedWith.isEmpty())
        question += QStringLiteral("\n\n公司代码%1还属于%2，只删除本公司记录，报表数据保留。")
                        .arg(code, sharedWith.join(QStringLiteral("、")));
    return question;
}

namespace {

qint64 companyId(const TCompanyToDelete &company)
{
    bool numeric = false;
    const qint64 id = company.Id.trimmed().toLongLong(&numeric);
    if (!numeric)
        throw appserver::ServerError(QStringLiteral("公司记录的编号不正确：") + company.Id);
    return id;
}

QStringList companiesSharingCode(appserver::Database &db, const TCompanyToDelete &company)
{
    const DataSet rows = db.query(QStringLiteral("select CorpName from corp where CorpCode=? and id<>? order by id"),
                                  {company.Code, companyId(company)});
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.asString(r, 0).trimmed();
    return names;
}

// The rows kept under the company record's id, not its code.
void deleteRecordRows(appserver::Database &db, const QString &id)
{
    // corpParameters keeps the id as text, CorpTable as a number.
    db.execute(QStringLiteral("delete from CorpParameters where corpid=?"), {id});
    bool numeric = false;
    const qint64 numericId = id.trimmed().toLongLong(&numeric);
    if (numeric)
        db.execute(QStringLiteral("delete from Corptable where corpid=?"), {numericId});
}

// The statement tables a company's delete clears by its code; every other table keeps its rows.
const QStringList &deletedStatementTables()
{
    static const QStringList tables{QStringLiteral("db_lir"), QStringLiteral("db_lirc"), QStringLiteral("db_xianj"),
                                    QStringLiteral("db_xianjc"), QStringLiteral("db_zich")};
    return tables;
}

// The statement tables first, in the order every writer of statement figures locks them (a writer
// that got in first ends before this goes on), then the rows of the company record and its costs.
void deleteCompanyData(appserver::Database &db, const QString &code, const QString &id)
{
    const QStringList tables = appserver::statementLockOrder(deletedStatementTables());
    db.lockTables(tables);
    for (const QString &table : tables)
        db.execute(QStringLiteral("delete from ") + table + QStringLiteral(" where fd_comcode=?"), {code});
    deleteRecordRows(db, id);
    db.execute(QStringLiteral("delete from Db_Cost where corpid=?"), {code});
}

// Every table whose rows belong to a company code, with the column that holds the code: the
// statement tables of every family, the detail item trees and units, the properties, the costs,
// the remembered import pairs and matchings. The chart, table and report choices aside: a code's
// companies share them, and a new company of the code takes them over as they are.
const QList<std::pair<QString, QString>> &codeTables()
{
    static const QList<std::pair<QString, QString>> tables = [] {
        const QStringList choices{QStringLiteral("db_shitu"), QStringLiteral("db_zhibiao"),
                                  QStringLiteral("db_BaoGaoSheZhi"), QStringLiteral("db_BaoGaoSheZhiys")};
        QList<std::pair<QString, QString>> out;
        for (const appserver::TableDef &t : appserver::schemaTables()) {
            if (choices.contains(t.name, Qt::CaseInsensitive))
                continue;
            for (const appserver::ColumnDef &c : t.columns)
                if (c.name.compare(QStringLiteral("fd_comcode"), Qt::CaseInsensitive) == 0
                    || c.name.compare(QStringLiteral("comcode"), Qt::CaseInsensitive) == 0)
                    out.append({t.name, c.name});
        }
        out.append({QStringLiteral("Db_Cost"), QStringLiteral("CorpID")});
        out.append({QStringLiteral("Match"), QStringLiteral("Id")});
        out.append({QStringLiteral("db_peibiao"), QStringLiteral("fd_code")});
        return out;
    }();
    return tables;
}

} // namespace

QStringList CompaniesSharingCode(const TCompanyToDelete &company)
{
    return companiesSharingCode(appserver::AppServer::database(), company);
}

void DeleteCompanyData(const QString &code, const QString &id)
{
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    deleteCompanyData(db, code, id);
    tx.commit();
}

namespace {

// Whether a row of the code is stored in any of the tables (and, withCompanies, whether a company
// has it): one statement, however many tables, for a code is often tried before it is taken.
bool codeHeld(const QString &code, bool withCompanies)
{
    QList<std::pair<QString, QString>> tables = codeTables();
    if (withCompanies)
        tables.prepend({QStringLiteral("corp"), QStringLiteral("CorpCode")});
    QStringList held;
    for (const auto &[table, column] : std::as_const(tables))
        held << QStringLiteral("exists (select 1 from ") + appserver::SqlDriver::quoteIdentifier(table) + QStringLiteral(" where ")
                    + appserver::SqlDriver::quoteIdentifier(column) + QStringLiteral("=?)");
    return appserver::AppServer::database()
               .query(QStringLiteral("select case when ") + held.join(QStringLiteral(" or ")) + QStringLiteral(" then 1 else 0 end"),
                      QVariantList(tables.size(), code))
               .asInteger(0, 0)
           != 0;
}

} // namespace

bool CodeHasStatements(const QString &code)
{
    return codeHeld(code, false);
}

bool CodeHasCompanyOrStatements(const QString &code)
{
    return codeHeld(code, true);
}

QSet<QString> CodesWithStatementsAbove(const QString &bound)
{
    QStringList parts;
    for (const auto &[table, column] : codeTables()) {
        const QString c = appserver::SqlDriver::quoteIdentifier(column);
        parts << QStringLiteral("select ") + c + QStringLiteral(" as code from ") + appserver::SqlDriver::quoteIdentifier(table)
                     + QStringLiteral(" where ") + c + QStringLiteral(">?");
    }
    const dataset::DataSet rows =
        appserver::AppServer::database().query(parts.join(QStringLiteral(" union ")), QVariantList(parts.size(), bound));
    QSet<QString> codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes.insert(rows.asString(r, 0).trimmed());
    return codes;
}

QStringList DeleteCompany(const TCompanyToDelete &company)
{
    return DeleteCompany(company, appserver::AppServer::database());
}

QStringList DeleteCompany(const TCompanyToDelete &company, appserver::Database &db)
{
    const qint64 id = companyId(company);
    appserver::Transaction tx(db);
    // Deletes (and additions) of companies wait for each other, so the delete of a code's last
    // record sees that no other is left, even when the other went at the same moment.
    db.lockTables({QStringLiteral("corp")});
    // Only this record: another company of the same code keeps its record and the statements.
    db.execute(QStringLiteral("delete from corp where id=?"), {id});
    const QStringList sharing = companiesSharingCode(db, company);
    if (sharing.isEmpty())
        deleteCompanyData(db, company.Code, company.Id);
    else
        deleteRecordRows(db, company.Id);
    Tdm::WriteLog(db, QStringLiteral("删除公司<") + company.Name + u'>', QStringLiteral("3"));
    tx.commit();
    return sharing;
}

QString DeletedCompanyNote(const QString &code, const QStringList &sharedBefore, const QStringList &sharedNow)
{
    if (!sharedBefore.isEmpty() && sharedNow.isEmpty())
        return QStringLiteral("公司代码%1的其他公司记录已被他人删除，本公司是这个代码的最后一个公司，"
                              "报表数据已随本公司记录一并删除。")
            .arg(code);
    if (sharedBefore.isEmpty() && !sharedNow.isEmpty())
        return QStringLiteral("公司代码%1现在还属于%2（由他人新建），只删除了本公司记录，报表数据保留。")
            .arg(code, sharedNow.join(QStringLiteral("、")));
    return {};
}

// --- pinyin initials ---

namespace {

struct InitialRange {
    int last;   // the letter's last code; the first is one above the previous letter's last
    char letter;
};

// First-level GB2312 characters are ordered by pinyin; each letter owns a run of codes.
constexpr int kFirstLevelBegin = 45217;
constexpr InitialRange kInitials[] = {
    {45252, 'A'}, {45760, 'B'}, {46317, 'C'}, {46825, 'D'}, {47009, 'E'}, {47296, 'F'}, {47613, 'G'},
    {48118, 'H'}, {49061, 'J'}, {49323, 'K'}, {49895, 'L'}, {50370, 'M'}, {50613, 'N'}, {50621, 'O'},
    {50905, 'P'}, {51386, 'Q'}, {51445, 'R'}, {52217, 'S'}, {52697, 'T'}, {52979, 'W'}, {53640, 'X'},
};
// Y does not follow X directly: the codes between give no letter.
constexpr InitialRange kLateInitials[] = {{54480, 'Y'}, {55289, 'Z'}};
constexpr int kYBegin = 53689;

QChar initialIn(int code, int begin, const InitialRange *first, const InitialRange *end)
{
    if (code < begin)
        return QChar();
    for (const InitialRange *r = first; r != end; ++r) {
        if (code <= r->last)
            return QChar::fromLatin1(r->letter);
    }
    return QChar();
}

} // namespace

QChar PinyinInitial(const QByteArray &character)
{
    if (character.size() < 2)
        return QChar();
    const int code = quint8(character[0]) * 256 + quint8(character[1]);
    if (code >= kYBegin)
        return initialIn(code, kYBegin, std::begin(kLateInitials), std::end(kLateInitials));
    return initialIn(code, kFirstLevelBegin, std::begin(kInitials), std::end(kInitials));
}

bool PinyinMatches(const QString &typed, const QString &value)
{
    // Both are compared in their byte form, as the two-bytes-per-character rule needs.
    const QByteArray letters = platform::toCp936(typed);
    const QByteArray name = platform::toCp936(value);
    for (qsizetype i = 0; i < letters.size(); ++i) {
        char c = letters[i];
        if (c == '?')
            continue;
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        const QChar initial = PinyinInitial(name.mid(2 * i, 2));
        if (initial.isNull() || initial != QLatin1Char(c))
            return false;
    }
    return true;
}

int PinyinLocate(DataSet &data, const QString &text, const QString &field)
{
    data.first();
    if (data.eof())
        return -1;
    if (text.isEmpty())
        return data.recNo();
    for (int row = 0; row < data.rowCount(); ++row) {
        if (PinyinMatches(text, data.asString(row, field))) {
            data.setRecNo(row);
            return row;
        }
    }
    data.setRecNo(data.rowCount() - 1);
    return data.recNo();
}

int CompanyIdByPinyin(const QString &text)
{
    DataSet corps = DataSet::loadFromFile(CorpsCachePath());
    const int row = PinyinLocate(corps, text, QStringLiteral("CorpName"));
    return row < 0 ? 0 : int(corps.asInteger(row, QStringLiteral("id")));
}

// --- search by the beginning of a name ---

namespace {

// SQL-style LIKE: "%" any run (also none), "_" exactly one character.
bool likeMatch(QStringView text, QStringView pattern)
{
    qsizetype t = 0, p = 0;
    qsizetype starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

} // namespace

bool CorpNameLike(const QString &name, const QString &beginning)
{
    return likeMatch(name, QString(beginning + u'%'));
}

DataSet CompaniesNamedLike(const DataSet &corps, const QString &beginning)
{
    if (beginning.isEmpty())
        return corps;
    const int column = corps.fieldIndex(QStringLiteral("CorpName"));
    return corps.filtered(
        [&](const DataSet &d, int row) { return column >= 0 && CorpNameLike(d.asString(row, column), beginning); });
}

// --- company list export ---

TCompanyList BuildCompanyList(const DataSet &corps, const DataSet &orgs,
                              const std::function<QString(const QString &userId)> &userName)
{
    TCompanyList list;
    list.Caption = QStringLiteral("Zelmont－Ardentis－公司列表输出");
    list.Header = {QStringLiteral("机构编号"), QStringLiteral("机构名称"), QStringLiteral("用户名"), QStringLiteral("公司名称")};
    list.Widths = {8, 20, 15, 30};

    const DataSet::KeyIndex orgById = orgs.buildIndex({QStringLiteral("OrgID")});
    QHash<QString, QString> names;   // one look-up per creator
    list.Rows.reserve(corps.rowCount());
    for (int row = 0; row < corps.rowCount(); ++row) {
        TCompanyListRow out;
        if (!corps.isNull(row, QStringLiteral("OrgID"))) {
            const qint64 orgId = corps.asInteger(row, QStringLiteral("OrgID"));
            out.OrgID = orgId;
            const int orgRow = orgById.first({orgId});
            if (orgRow >= 0)
                out.OrgName = orgs.asString(orgRow, QStringLiteral("OrgName"));
        }
        const QString creator = corps.asString(row, QStringLiteral("userID"));
        auto known = names.constFind(creator);
        if (known == names.constEnd())
            known = names.insert(creator, userName ? userName(creator) : QString());
        out.UserName = *known;
        out.CorpName = corps.asString(row, QStringLiteral("CorpName"));
        list.Rows << out;
    }
    return list;
}

TCompanyList LoadCompanyList()
{
    return BuildCompanyList(DataSet::loadFromFile(CorpsCachePath()), DataSet::loadFromFile(OrgCachePath()),
                            [](const QString &userId) { return UserNameById(userId); });
}
