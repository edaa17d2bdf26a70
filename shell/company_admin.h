#pragma once

// Company commands of the main window that need no window: deleting a company with its statement
// and parameter rows, finding a company by the pinyin initials of its name, and the list of
// cached companies that the spreadsheet export writes.

#include "dataset/dataset.h"
#include "shell/current_user.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace appserver {
class Database;
}

// --- rights and deletion ---

// A company may be changed or deleted by its creator (the tree node's userid, read as an integer)
// or by any organisation manager. A shared company (creator -1) therefore only by a manager.
bool MayChangeCompany(const QString &creatorId, const FuserInf &user = CurUser());

// "确定要删除<name>项吗？"; when other companies have its code (sharedWith), a second paragraph
// says that the statements stay theirs.
QString DeleteCompanyQuestion(const QString &name, const QString &code = {}, const QStringList &sharedWith = {});

struct TCompanyToDelete {
    QString Name;   // as the tree shows it, trimmed
    QString Code;   // corp.CorpCode
    QString Id;     // corp.id in decimal
};

// The names of the other companies with the company's code, in the order they were made.
QStringList CompaniesSharingCode(const TCompanyToDelete &company);

// Deletes the company's corp row and logs "删除公司<name>" with kind 3. Its statement and
// parameter rows (DeleteCompanyData) go with it only when no other company has its code; else
// only its own parameter rows, and the result names the companies that keep the statements. One
// unit of work: a failing statement leaves every row as it was and propagates. The corp table is
// held against other writers meanwhile, so that of two deletes of one code at once the later
// sees the earlier.
QStringList DeleteCompany(const TCompanyToDelete &company);
// The same through a connection of its own (another program's, in a test).
QStringList DeleteCompany(const TCompanyToDelete &company, appserver::Database &db);

// What the user is told after the delete when the other records of the code changed since the
// question (sharedBefore, as it named them) was asked: the statements went with this record after
// all, or stayed because a company of the code was added meanwhile. Empty when nothing changed.
QString DeletedCompanyNote(const QString &code, const QStringList &sharedBefore, const QStringList &sharedNow);

// Whether any row of the code is left in a table whose rows belong to a company code: the
// statement tables of every family (budgets and details too), the detail item trees and units,
// properties, costs and the remembered import pairs. The chart, table and report choices, which a
// code's companies share, do not count.
bool CodeHasStatements(const QString &code);
// The same, or a company has the code.
bool CodeHasCompanyOrStatements(const QString &code);
// The codes under which such rows are stored that are above bound as texts (among codes of bound's
// length: above it as numbers); one statement.
QSet<QString> CodesWithStatementsAbove(const QString &bound);

// The company's rows of db_zich, db_lir, db_lirc, db_xianj, db_xianjc (by code, the tables locked
// first in the order every writer of statement figures locks them), corpParameters and CorpTable
// (by id) and Db_Cost (by code). Every other table keeps its rows.
void DeleteCompanyData(const QString &code, const QString &id);

// --- pinyin initials ---

// The capital letter of the pinyin initial of a first-level GB2312 character given as its two
// bytes (code = first byte * 256 + second byte); the character 0 for any other code or a
// shorter text. No code gives I, U or V.
QChar PinyinInitial(const QByteArray &character);

// Whether the typed initials match a name, position by position: the i-th typed character is held
// against the i-th two bytes of the name's GBK form, so single-byte characters of the name put the
// comparison out of step. "?" matches anything, a letter matches regardless of case, and a
// position past the end of the name never matches a letter. An empty text matches every name.
bool PinyinMatches(const QString &typed, const QString &value);

// Moves Data's cursor to the first row whose Field matches Text. An empty text leaves the first
// row current; when no row matches, the last row stays current. Returns the current row, -1 for a
// data set without rows.
int PinyinLocate(dataset::DataSet &data, const QString &text, const QString &field);

// The navigator's pinyin search: the id of the Corps.cds row the text leads to (the first match,
// the first company for an empty text, the last company when nothing matches); 0 when the cache
// holds no row.
int CompanyIdByPinyin(const QString &text);

// --- search by the beginning of a name ---

// The search form's filter "corpname like '<beginning>%'": "%" in the text stands for any run of
// characters, "_" for one character; letters compare with their case.
bool CorpNameLike(const QString &name, const QString &beginning);
// The rows of Corps whose CorpName begins so; every row for an empty beginning.
dataset::DataSet CompaniesNamedLike(const dataset::DataSet &corps, const QString &beginning);

// --- company list export ---

struct TCompanyListRow {
    QVariant OrgID;     // the company's OrgID (qint64), invalid when it has none
    QString OrgName;    // empty when the organisation is not cached
    QString UserName;   // the creator's name; empty for a shared company
    QString CorpName;
};

struct TCompanyList {
    QString Caption;            // the spreadsheet window's caption
    QStringList Header;         // row 1
    QList<double> Widths;       // of columns 1..4
    QList<TCompanyListRow> Rows; // from row 2, in the cache's order
};

// Every row of Corps, in file order, with its organisation's name from Orgs and its creator's
// name from userName.
TCompanyList BuildCompanyList(const dataset::DataSet &corps, const dataset::DataSet &orgs,
                              const std::function<QString(const QString &userId)> &userName);
// The same from Corps.cds and Org.cds, with the names of the user table.
TCompanyList LoadCompanyList();
