#pragma once

// The company record: adding a company (its corp row, the thresholds of its industry and the
// default chart and table choices), renaming it or moving it to another industry. Who may change
// a company is MayChangeCompany (company_admin.h), shared with the deletion.

#include "appserver/errors.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// One industry of the server's list (table Vocation).
struct TVocation {
    int Id = 0;
    QString Name;
};

// The industries in the order of the server's packet.
QList<TVocation> LoadVocations();
// Row of the industry with that id; the first row (0) when none has it, -1 for an empty list.
int VocationRowById(const QList<TVocation> &Vocations, int Id);

// The first of the dialog's checks that fails, as its message; empty when all pass. The texts
// are checked as they are saved, without surrounding blanks: a name of blanks is no name, nor is one
// of marks; a name that cannot be stored (the rule of every stored name) is refused with why.
QString CompanyFieldsMessage(const QString &Name, const QString &Code, const QString &Vocation);

// What a key typed into the code field does: taken, dropped without a word (a second "."), or
// refused with CodeKeyRefusedText().
enum class TCodeKey { Accept, DropSilently, Refuse };
TCodeKey CodeKeyAction(QChar Key, const QString &Code);
QString CodeKeyRefusedText();

struct TNewCompany {
    QString Name;       // as typed; trimmed here
    QString Code;
    QString Vocation;   // industry name as chosen
    int OrgId = 0;
    int UserId = 0;     // the creator
    // Another company has the code: the two are to share its statements (the user agreed).
    bool ShareCode = false;
    // With ShareCode: the companies of the code the user agreed to share with, as the question
    // named them (CompanyNamesWithCode); none for rows of the code without a company.
    QStringList SharedWith;
};

// CodeChanged: with ShareCode, the companies of the code are no longer those the user agreed to
// share with (deleted or added on another desktop meanwhile); nothing was written.
enum class TAddCompanyResult { Added, NameExists, CodeInUse, CodeChanged };

// The names of the companies that have the code, in the order they were made.
QStringList CompanyNamesWithCode(const QString &Code);
// Whether a company has the code or rows of the code are stored (CodeHasStatements): a new
// company given it would show what belongs to another, deleted ones included.
bool CompanyCodeInUse(const QString &Code);
// The question before a new company takes a code that exists: it names the companies that have it,
// or (no names) says that statements of the code are stored without a company.
QString SharedCodeQuestion(const QString &Code, const QStringList &Names);
// Why a new company of a shared code was refused: the companies of the code the user agreed to
// share with (Agreed) are not those that have it now (Now).
QString SharedCodeChangedText(const QString &Code, const QStringList &Agreed, const QStringList &Now);

// The corp row of a new company (Virtual 1) in the industry of that id, the thresholds of that
// industry and the default chart and table choices of its code, unless the code has them already
// (companies of one code share them, as they share the statements); returns the company's id.
// Neither the name nor the code is checked and nothing is logged. All or nothing (inside the
// caller's transaction when there is one).
qint64 InsertCompany(const QString &Name, const QString &Code, qint64 VocationId, int OrgId, int UserId);

// The name passes the rule of every stored name first (else appserver::NameRefused, nothing written).
// Adds the company unless a company of that name exists in the same organisation (NameExists) or,
// without ShareCode, another company has the code or statements of the code are stored (CodeInUse),
// or, with ShareCode, the code's companies are no longer SharedWith (CodeChanged): a deleted
// company's rows never pass to a company whose user was told of another. Otherwise the corp row (Virtual 1), the
// thresholds of its industry through the server, the default chart and table choices, and the log
// row "新建公司<name>" of kind 2. The industry is found by its exact name, else the first industry
// of the list. All or nothing, checked and written while the corp table is held against other
// writers. AddedId, when given, receives the new company's id.
TAddCompanyResult AddCompany(const TNewCompany &Company, qint64 *AddedId = nullptr);

struct TCompanyChange {
    qint64 Id = 0;         // the corp row changed; others of the same code keep their name
    QString Name;          // as typed; trimmed here
    QString Vocation;
    QString OldName;       // name and industry when the dialog was shown
    QString OldVocation;
    qint64 OldVocationId = -1;   // the industry id the dialog was shown with; -1: not known
};

// What ChangeCompany refuses: the company was renamed or moved by someone else since the dialog
// showed it (in what this change changes), or deleted. Nothing was written; the stored name and
// industry are given for the dialog to show instead.
class TCompanyChangedError : public appserver::ServerError {
public:
    TCompanyChangedError(const QString &Message, bool Deleted, const QString &StoredName = {},
                         qint64 StoredVocationId = 0)
        : ServerError(Message), Deleted(Deleted), StoredName(StoredName), StoredVocationId(StoredVocationId)
    {
    }
    bool Deleted;
    QString StoredName;
    qint64 StoredVocationId;
};

// Renames the company when the name differs other than in letter case; moves it to the industry
// of that name (id 0 when there is none) and refills its thresholds when the industry differs
// likewise; always logs "修改公司<old name>" with kind 2. All or nothing. A name or industry it
// changes must still be stored as OldName / OldVocationId, checked while the corp table is held
// against other writers; else TCompanyChangedError. A new name passes the rule of every stored
// name (else appserver::NameRefused).
void ChangeCompany(const TCompanyChange &Change);
