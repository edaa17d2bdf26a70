#pragma once

// The statement tables as the data-management forms offer them: the statements of the entry form,
// the five main statements of the deletion, export and validation forms, the item templates, and
// the checks every table or template name passes before it reaches SQL text.

#include "shell/current_user.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace appserver {
class Database;
}

namespace statements {

// A refused or failed operation. message() is the text for the user; detail() says, where known,
// what the database or the file system reported.
class StatementError : public std::runtime_error {
public:
    explicit StatementError(const QString &message, const QString &detail = {});
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

// A save that found a figure it changes no longer the one it was typed over: another program or
// user saved the cell in between. Nothing was written.
class StaleCellError : public StatementError {
public:
    // item: the item's name; period: the period's caption ("1月", "年终").
    StaleCellError(const QString &item, const QString &year, const QString &period);

protected:
    struct Worded {};
    StaleCellError(Worded, const QString &message) : StatementError(message) {}
};

enum class StatementFormat { New = 1, Old = 2 };
// "新表格式", "旧表格式"; nullopt for any other text (also for no choice).
std::optional<StatementFormat> statementFormatFromCaption(const QString &caption);
QString statementFormatCaption(StatementFormat format);
// The format of a template tag CorpTable records for an imported year: "New", "TR" and "2007" are
// the new standards, "Old", "2005" and "QLT4" the old; nullopt for any other tag ("GZW", none).
std::optional<StatementFormat> statementFormatOfTag(const QString &tag);

enum class StatementKind { BalanceSheet, IncomeStatement, CashFlow };

// db_zich_list1, db_lir_list2 …: the flat template of a statement kind in a format.
QString templateTableName(StatementKind kind, StatementFormat format);

// One statement of the entry form's list.
struct EntryStatement {
    QString caption;   // "资产负债表" …
    QString table;     // its value table
    StatementKind kind;
};
// "资产负债表", "利润表", "现金流量表", "利润累计表", "现金累计表", "利润预算表", "资产预算表",
// "利润预算累计表", in that order.
const QList<EntryStatement> &entryStatements();
const EntryStatement *findEntryStatement(const QString &caption);
// The statement whose value table is table (any case); null for none.
const EntryStatement *findEntryStatementOfTable(const QString &table);

// A display name with its table.
struct NamedTable {
    QString caption;
    QString table;
    friend bool operator==(const NamedTable &, const NamedTable &) = default;
};
// "资产负债表" db_zich, "利润表" db_lir, "现金流量表" db_xianj, "利润表(累计)" db_lirc,
// "现金流量表(累计)" db_xianjc: the lists of the deletion, export and validation forms.
const QList<NamedTable> &mainStatementTables();

// The system's spelling of a statement value table named in any case; StatementError
// "条件不足，请重新选择！" for a name that is none of them.
QString checkedStatementTable(const QString &name);
// The same for the flat templates and item trees.
QString checkedTemplateTable(const QString &name);

// The eight revenue and cost detail tables, whose rows carry a PropertyCode, and their item tree.
bool isPropertyDetailTable(const QString &table);
QString detailItemListOf(const QString &table); // "db_shouru_list" or "db_chengben_list"; empty otherwise

struct TemplateItem {
    QString code; // itemid, trimmed
    QString name; // itemname, trimmed
    friend bool operator==(const TemplateItem &, const TemplateItem &) = default;
};
// The template's items in its line order (read on db: inside a writer's unit of work).
QList<TemplateItem> LoadItemTemplate(const QString &templateTable);
QList<TemplateItem> LoadItemTemplate(appserver::Database &db, const QString &templateTable);

// A text as a bound value: the SQL drivers bind a null QString as NULL, which no "=" matches, so an
// empty text is bound as ''.
inline QString boundText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The stored rows of a statement table that are per-share or ratio rows: those whose name says so
// (isUnscaledItemName), and those whose item code is a template item that is one, in either format,
// whatever the row is called. A table of no statement has no template: the name alone decides.
class UnscaledRows {
public:
    // No template: the name alone decides.
    UnscaledRows() = default;
    explicit UnscaledRows(const QString &table);
    // The templates read on db (inside a writer's unit of work).
    UnscaledRows(appserver::Database &db, const QString &table);
    bool contains(const QString &name, const QString &code) const;

private:
    QSet<QString> m_codes;
};

// Names for a question: each once, the first five joined by "、", and "等N项" when there are more.
QString NamedInQuestion(QStringList names);

// A company's data may be changed or deleted by its creator or by any organisation manager.
bool MayChangeCompanyData(int creatorId, const FuserInf &user = CurUser());

// Whether Code is one of a family of item codes, its patterns holding "_" for any one digit.
bool CodeInFamily(QStringView Code, const QStringList &Patterns);

} // namespace statements
