#include "data_modification.h"

#include "following_totals.h"

#include "held_year.h"
#include "line_items.h"
#include "periods.h"
#include "statement_gaps.h"
#include "statement_rows.h"
#include "statement_tables.h"
#include "statement_write.h"
#include "total_rules.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"
#include "appserver/stored_names.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "shell/data_module.h"

namespace statements {

namespace {

bool isVariant(const QString &table)
{
    return table.compare(QStringLiteral("variant"), Qt::CaseInsensitive) == 0;
}

// The rows of the key's company, year (and property) whose name is the key's, compared as the
// imports compare a line's name: a mark U+FEFF/U+FFFE stored or typed in front of it is no part of
// it. By id; each row's item code beside it.
QList<QPair<qint64, QString>> rowsOfName(const QString &table, const ModificationKey &key)
{
    QString sql = QStringLiteral("select id, fd_name, fd_code from ") + table
                  + QStringLiteral(" where fd_comcode=? and fd_date=?");
    QVariantList params{boundText(key.companyCode), boundText(key.year.trimmed())};
    if (isPropertyDetailTable(key.table)) {
        sql += QStringLiteral(" and PropertyCode=?");
        params << boundText(key.propertyCode);
    }
    const QString name = ReadLineName(key.name);
    const dataset::DataSet rows = Tdm::OpenSQL(sql + QStringLiteral(" order by id"), params);
    QList<QPair<qint64, QString>> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (StoredLineName(rows.asString(r, 1)) == name)
            out.append({rows.asInteger(r, 0), rows.asString(r, 2)});
    return out;
}

// The row condition and its values: by code, or by name for a row without one; the detail
// tables add the property.
struct RowCondition {
    QString sql;
    QVariantList params;
};

RowCondition rowCondition(const QString &table, const ModificationKey &key)
{
    RowCondition w;
    const QString year = key.year.trimmed();
    if (key.itemCode.isEmpty()) {
        QStringList marks;
        for (const auto &[id, code] : rowsOfName(table, key)) {
            marks << QStringLiteral("?");
            w.params << id;
        }
        w.sql = marks.isEmpty() ? QStringLiteral(" where 1=0")
                                : QStringLiteral(" where id in (") + marks.join(u',') + u')';
        return w;
    }
    w.sql = QStringLiteral(" where fd_comcode=? and fd_code=? and fd_date=?");
    w.params = {boundText(key.companyCode), key.itemCode, year};
    if (isPropertyDetailTable(key.table)) {
        w.sql += QStringLiteral(" and PropertyCode=?");
        w.params << boundText(key.propertyCode);
    }
    return w;
}

QString variantUnits(const QString &table, const ModificationKey &key)
{
    QString code = key.itemCode;
    if (code.isEmpty()) {
        const QList<QPair<qint64, QString>> rows = rowsOfName(table, key);
        code = rows.isEmpty() ? QString() : rows.first().second;
    }
    const dataset::DataSet u =
        Tdm::OpenSQL(QStringLiteral("select units from db_items where fd_comcode='variant' and fd_itemcode=?"),
                     {boundText(code)});
    return u.rowCount() > 0 ? u.asString(0, 0) : QStringLiteral("￥");
}

using Figures = PeriodFigures;

// The stored figures of the key's row; found false (and nothing) when there is none. name, when
// given, receives the row's stored name.
Figures storedFigures(const QString &table, const ModificationKey &key, bool &found, QString *name = nullptr)
{
    const RowCondition w = rowCondition(table, key);
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select ") + periodColumns().join(u',') + QStringLiteral(",fd_name from ") + table
                         + w.sql + QStringLiteral(" order by id"),
                     w.params);
    Figures out;
    found = rows.rowCount() > 0;
    if (found) {
        for (int c = 0; c < 19; ++c)
            out[c] = amountOf(rows, 0, c);
        if (name)
            *name = rows.asString(0, 19).trimmed();
    }
    return out;
}

// The fields whose text is not the loaded one.
std::array<bool, 19> changedFields(const ModificationRow &loaded, const std::array<QString, 19> &texts)
{
    std::array<bool, 19> out{};
    for (int c = 0; c < 19; ++c)
        out[c] = texts[c].trimmed() != loaded.texts[c].trimmed();
    return out;
}

// Every changed field read in the unit; one emptied is 0, as 写数据 stores an empty cell.
Figures typedFigures(const std::array<QString, 19> &texts, MoneyUnit unit, const std::array<bool, 19> &changed)
{
    Figures out;
    for (int c = 0; c < 19; ++c) {
        if (!changed[c])
            continue;
        if (texts[c].trimmed().isEmpty()) {
            out[c] = Amount();
            continue;
        }
        const ParsedAmount p = parseAmount(texts[c], unit);
        if (!p.ok())
            throw StatementError(periodBoxCaption(c + 1) + QStringLiteral("“") + texts[c].trimmed()
                                 + QStringLiteral("”：") + parseStatusMessage(p.status));
        out[c] = p.value;
    }
    return out;
}

// The totals of the value table's statement, in the format its rows of the year are written in.
// No rules for a table the entry form does not type.
struct StatementTotals {
    const TotalRuleSet *rules = nullptr;
    QList<TemplateItem> items;
    StatementKind kind = StatementKind::BalanceSheet;
    StatementFormat format = StatementFormat::New;
};

StatementTotals statementTotalsOf(const QString &table, const ModificationKey &key)
{
    StatementTotals out;
    const EntryStatement *statement = findEntryStatementOfTable(table);
    if (!statement)
        return out;
    out.kind = statement->kind;
    // The format the year records, as every reader and 写数据 take it.
    out.format = key.companyId.isEmpty()
                     ? YearStatementFormatOf(table, key.companyCode, key.year)
                     : companyStatementFormat(key.companyId, key.companyCode, table, statement->kind, key.year);
    out.rules = entryTotalRuleSet(statement->caption, out.format);
    out.items = LoadItemTemplate(templateTableName(statement->kind, out.format));
    return out;
}

// The uncoded lines of the key's year as the rows hold them; none where no total follows.
UncodedRows uncodedOf(const StatementTotals &totals, const QString &table, const ModificationKey &key)
{
    return totals.rules ? ReadUncodedRows(appserver::AppServer::database(), table, key.companyCode, key.year)
                        : UncodedRows();
}

// The lines no item takes of the key's year as the rows hold them.
UncodedRows linesOf(const StatementTotals &totals, const QString &table, const ModificationKey &key)
{
    return LinesNoItemTakes(appserver::AppServer::database(), totals.kind, totals.format, uncodedOf(totals, table, key));
}

// One period column of the stored rows with the totals written over it, as the entry grid's column
// is for a typed figure: a total is written only where a row carries it. A total the year lacks
// reads as made up of its items (completeAbsent), as 写数据 reads it, never as 0. A total whose
// items cannot make it up (one of them a row without a figure) is cleared, not written.
class StoredColumnTotals : public TotalsTarget {
public:
    StoredColumnTotals(const StatementRows &rows, const QString &column) : m_rows(rows), m_column(column) {}
    Amount read(const QString &code) override
    {
        if (m_cleared.contains(code))
            return Amount();
        if (const auto it = m_written.constFind(code); it != m_written.cend())
            return *it;
        if (const auto it = m_absent.constFind(code); it != m_absent.cend())
            return *it;
        return m_rows.value(code, m_column);
    }
    void write(const QString &code, Amount value) override
    {
        if (m_completing) {
            m_absent.insert(code, value);
        } else if (m_rows.rowOf(code) >= 0) {
            m_written.insert(code, value);
            m_cleared.remove(code);
        }
    }
    void clear(const QString &code) override
    {
        m_written.remove(code);
        m_cleared.insert(code);
    }
    // The totals of the column that no figure can be given once the typed one is in.
    void findWithoutFigure(const TotalRuleSet &rules, const QString &typedCode, const std::optional<Amount> &typed,
                           const QHash<QString, QString> &names)
    {
        YearColumn column;
        column.figure = [&](const QString &code) {
            return code == typedCode ? typed.has_value() : m_rows.nullableValue(code, m_column).has_value();
        };
        // An auxiliary row stands for an item the sheet had no line of (or derives it): no line.
        column.row = [&](const QString &code) {
            const int row = m_rows.rowOf(code);
            return code == typedCode || (row >= 0 && m_rows.data().asString(row, 1).trimmed() != u"A");
        };
        column.given = [&](const QString &code) { return code == typedCode && typed.has_value(); };
        column.name = [&names](const QString &code) { return names.value(code, code); };
        column.budget = m_budget;
        m_without = TotalsWithoutFigureIn(rules, column);
    }
    const TotalsWithoutFigure &withoutFigure() const { return m_without; }
    void setBudget(bool budget) { m_budget = budget; }
    void completeAbsent(const TotalRuleSet &rules, const QString &typedCode, bool typed)
    {
        QSet<QString> held;
        for (const Formula &f : rules.formulas()) {
            const QStringList codes = f.members() << f.target;
            for (const QString &code : codes)
                if (code == typedCode ? typed : m_rows.nullableValue(code, m_column).has_value())
                    held.insert(code);
        }
        m_completing = true;
        CompleteAbsentTotals(rules, held, *this, m_without);
        m_completing = false;
    }
    void setTyped(const QString &code, std::optional<Amount> value) { m_written.insert(code, value.value_or(Amount())); }
    // The totals whose figure differs from the stored one (nullopt: it goes).
    QHash<QString, std::optional<Amount>> changedTotals(const QString &typedCode) const
    {
        QHash<QString, std::optional<Amount>> out;
        for (auto it = m_written.cbegin(); it != m_written.cend(); ++it)
            if (it.key() != typedCode && m_rows.nullableValue(it.key(), m_column) != std::optional<Amount>(*it))
                out.insert(it.key(), *it);
        for (const QString &code : m_cleared)
            if (code != typedCode && m_rows.nullableValue(code, m_column))
                out.insert(code, std::nullopt);
        return out;
    }
    // The totals cleared: each without a figure now, and whether a stored one went.
    QList<std::pair<QString, bool>> clearedTotals(const QString &typedCode) const
    {
        QList<std::pair<QString, bool>> out;
        // Only a total with a row would have been written.
        for (const QString &code : m_cleared)
            if (code != typedCode && m_rows.rowOf(code) >= 0)
                out << std::pair{code, m_rows.nullableValue(code, m_column).has_value()};
        return out;
    }

private:
    const StatementRows &m_rows;
    QString m_column;
    QHash<QString, Amount> m_written;
    QHash<QString, Amount> m_absent;
    QSet<QString> m_cleared;
    TotalsWithoutFigure m_without;
    bool m_completing = false;
    bool m_budget = false;
};

// The totals that follow the typed figures, per changed period column: column -> (code -> value,
// nullopt where the figure goes), and the totals left without a figure.
struct FollowingTotals {
    QList<std::pair<QString, QHash<QString, std::optional<Amount>>>> columns;
    QList<UncomputedTotal> uncomputed; // in template order, each once
};

// rows: the year's other rows; stored: the key's row before the save (found: it had one); lines: the
// lines no item takes before it and after it.
FollowingTotals followingTotals(const StatementTotals &totals, const ModificationKey &key, const QString &table,
                                const StatementRows &rows, const Figures &typed, const Figures &stored, bool found,
                                const LinesBeside &lines)
{
    FollowingTotals out;
    if (!totals.rules)
        return out;
    QHash<QString, QString> names;
    for (const TemplateItem &i : totals.items)
        if (!names.contains(i.code))
            names.insert(i.code, i.name.trimmed());
    QHash<QString, UncomputedTotal> uncomputed;
    const auto leftWithout = [&](const QString &code, const QString &reason, bool went) {
        UncomputedTotal &t = uncomputed[code];
        if (t.code.isEmpty())
            t = UncomputedTotal{code, names.value(code, code), reason, went};
        else
            t.cleared = t.cleared || went;
    };
    for (int c = 0; c < 19; ++c) {
        if (typed[c] == stored[c])
            continue;
        const QString column = periodColumns().at(c);
        if (const QStringList beside = lines.namesIn(c); !beside.isEmpty()) {
            // Which total the lines no item takes count in is not known: the totals move by the
            // change typed, and a total typed stays as typed.
            const auto held = [&](const QString &code) {
                const int row = rows.rowOf(code);
                const std::optional<Amount> figure = rows.nullableValue(code, column);
                // An auxiliary row without a figure stands for no line.
                if (row < 0 || (!figure && rows.data().asString(row, 1).trimmed() == u"A"))
                    return ColumnFigure{};
                return ColumnFigure{true, figure};
            };
            CarriedColumn carried;
            carried.before = [&](const QString &code) {
                return code != key.itemCode ? held(code) : found ? ColumnFigure{true, stored[c]} : ColumnFigure{};
            };
            carried.after = [&](const QString &code) { return code != key.itemCode ? held(code) : ColumnFigure{true, typed[c]}; };
            carried.given = [&](const QString &code) { return code == key.itemCode; };
            carried.name = [&names](const QString &code) { return names.value(code, code); };
            SetLinesBeside(carried, lines, c);
            carried.budget = isBudgetTable(table);
            QHash<QString, std::optional<Amount>> values;
            for (const CarriedTotal &t : CarryTotals(*totals.rules, carried)) {
                const std::optional<Amount> now = held(t.code).figure;
                if (t.figure != now && (t.figure || now))
                    values.insert(t.code, t.figure);
                if (!t.figure)
                    leftWithout(t.code, t.reason, now.has_value());
            }
            if (!values.isEmpty())
                out.columns << std::pair{column, values};
            continue;
        }
        // A line of no item that holds no amount (a heading, a "其中" line) is no member of a total.
        if (key.itemCode.isEmpty())
            continue;
        StoredColumnTotals target(rows, column);
        target.setBudget(isBudgetTable(table));
        target.setTyped(key.itemCode, typed[c]);
        target.findWithoutFigure(*totals.rules, key.itemCode, typed[c], names);
        target.completeAbsent(*totals.rules, key.itemCode, typed[c].has_value());
        ApplyTotals(*totals.rules, key.itemCode, target, target.withoutFigure());
        const QHash<QString, std::optional<Amount>> values = target.changedTotals(key.itemCode);
        if (!values.isEmpty())
            out.columns << std::pair{column, values};
        for (const auto &[code, went] : target.clearedTotals(key.itemCode))
            leftWithout(code, target.withoutFigure().totals.value(code), went);
    }
    for (const TemplateItem &i : totals.items)
        if (uncomputed.contains(i.code))
            out.uncomputed << uncomputed.take(i.code);
    return out;
}

QString figureText(const std::optional<Amount> &value, MoneyUnit unit)
{
    return value ? formatAmount(*value, unit) : QStringLiteral("空");
}

} // namespace

ValueScale valueScaleOf(const ModificationKey &key, const QString &curCorpCode)
{
    const QString table = checkedStatementTable(key.table);
    if (isPropertyDetailTable(table)) {
        const dataset::DataSet h = Tdm::OpenSQL(
            QStringLiteral("select huobi from property where lower(owertable)=? and comcode=? and flag='1' "
                           "and PropertyCode=?"),
            {detailItemListOf(table), boundText(curCorpCode), boundText(key.propertyCode)});
        if (h.rowCount() > 0 && h.asString(0, 0).trimmed() == u"0")
            return ValueScale::NonMonetary;
        return ValueScale::Money;
    }
    if (isVariant(table) && variantUnits(table, key) != u"￥")
        return ValueScale::OwnUnits;
    // Per-share figures and ratios are no amounts: as stored, in every unit.
    if (UnscaledRows(table).contains(key.name, key.itemCode))
        return ValueScale::OwnUnits;
    return ValueScale::Money;
}

MoneyUnit unitOfScale(ValueScale scale, const QString &moneyUnitLabel)
{
    switch (scale) {
    case ValueScale::NonMonetary: return MoneyUnit::Yuan; // × 10000, as 元 to 万元
    case ValueScale::OwnUnits: return MoneyUnit::WanYuan; // as stored
    case ValueScale::Money: break;
    }
    const std::optional<MoneyUnit> unit = moneyUnitFromLabel(moneyUnitLabel);
    if (!unit)
        throw StatementError(QStringLiteral("数据转换错误，请检查您的输入数据是否正确!"),
                             QStringLiteral("unknown money unit ") + moneyUnitLabel);
    return *unit;
}

ModificationRow LoadModificationRow(const ModificationKey &key, const QString &curCorpCode,
                                    const QString &moneyUnitLabel)
{
    const QString table = checkedStatementTable(key.table);
    const MoneyUnit unit = unitOfScale(valueScaleOf(key, curCorpCode), moneyUnitLabel);
    ModificationRow out;
    out.name = key.name.trimmed();
    const Figures stored = storedFigures(table, key, out.found, &out.name);
    out.figures = stored;
    for (int c = 0; c < 19; ++c) {
        // A period the row holds nothing for (a company that keeps months only, say) shows nothing.
        if (out.found && !stored[c])
            continue;
        out.texts[c] = formatAmount(stored[c].value_or(Amount()), unit);
    }
    return out;
}

namespace {

// The row's figures with the changed fields typed over them.
Figures withChanges(const Figures &stored, const Figures &typed, const std::array<bool, 19> &changed)
{
    Figures out = stored;
    for (int c = 0; c < 19; ++c)
        if (changed[c])
            out[c] = typed[c];
    return out;
}

// The line's name as the imports store it; a new one passes the rule of every stored name, before
// anything is asked or written.
QString nameToStore(const QString &table, const ModificationKey &key, const ModificationRow &loaded)
{
    const QString name = ReadLineName(key.name);
    if (name != ReadLineName(loaded.name))
        appserver::StorableName(key.name, table, QStringLiteral("fd_name"), QStringLiteral("项目名称"));
    return name;
}

} // namespace

ModificationPreview PreviewModification(const ModificationKey &key, const QString &curCorpCode,
                                        const ModificationRow &loaded, const std::array<QString, 19> &texts,
                                        const QString &moneyUnitLabel)
{
    const QString table = checkedStatementTable(key.table);
    nameToStore(table, key, loaded);
    const MoneyUnit unit = unitOfScale(valueScaleOf(key, curCorpCode), moneyUnitLabel);
    const std::array<bool, 19> changed = changedFields(loaded, texts);
    bool found = false;
    const Figures stored = storedFigures(table, key, found);
    const Figures typed = withChanges(stored, typedFigures(texts, unit, changed), changed);
    ModificationPreview preview;
    for (int c = 0; c < 19; ++c)
        if (typed[c] != stored[c])
            preview.changes << periodBoxCaption(c + 1) + QStringLiteral("：") + figureText(stored[c], unit)
                                   + QStringLiteral(" → ") + figureText(typed[c], unit);
    const StatementTotals totals = statementTotalsOf(table, key);
    if (!totals.rules)
        return preview;
    const StatementRows rows = StatementRows::read(table, key.companyCode, key.year);
    // The save leaves the lines no item takes as they are, save the row typed into when it is one.
    LinesBeside lines{linesOf(totals, table, key), {}};
    lines.after = lines.before;
    if (!lines.before.isEmpty())
        lines.printedBefore = ReadPrintedCodes(appserver::AppServer::database(), table, key.companyCode, key.year);
    if (key.itemCode.isEmpty())
        for (UncodedRow &line : lines.after)
            if (line.name == ReadLineName(key.name))
                for (int c = 0; c < 19; ++c)
                    if (changed[c])
                        line.cells[c] = typed[c] ? std::optional(typed[c]->toWanYuan()) : std::nullopt;
    QSet<QString> codes;
    const FollowingTotals following = followingTotals(totals, key, table, rows, typed, stored, found, lines);
    for (const auto &[column, values] : following.columns)
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.value())
                codes.insert(it.key());
    for (const TemplateItem &i : totals.items)
        if (codes.contains(i.code) && !preview.totals.contains(i.name))
            preview.totals << i.name;
    preview.uncomputed = following.uncomputed;
    return preview;
}

QString modificationQuestion(const ModificationKey &key, const ModificationPreview &preview)
{
    QString text = key.name.trimmed() + QStringLiteral("（") + key.year.trimmed()
                   + QStringLiteral("年）的数据将修改为：\n") + preview.changes.join(u'\n');
    if (!preview.totals.isEmpty())
        text += QStringLiteral("\n同时重新计算：") + preview.totals.join(QStringLiteral("、"));
    return text + UncomputedTotalsNote(preview.uncomputed) + QStringLiteral("\n是否保存修改？");
}

ModificationResult SaveModification(const ModificationKey &key, const QString &curCorpCode,
                                    const ModificationRow &loaded, const std::array<QString, 19> &texts,
                                    const QString &moneyUnitLabel)
{
    const QString table = checkedStatementTable(key.table);
    const MoneyUnit unit = unitOfScale(valueScaleOf(key, curCorpCode), moneyUnitLabel);

    // Every changed field is read before anything is written.
    const std::array<bool, 19> changed = changedFields(loaded, texts);
    const Figures typedFields = typedFigures(texts, unit, changed);
    const StatementTotals totals = statementTotalsOf(table, key);
    const QString name = nameToStore(table, key, loaded);

    appserver::Database &db = appserver::AppServer::database();
    ModificationResult result;
    // One writer of the table at a time: what is checked below stays so until the commit.
    StatementWrite write(db, {key.companyId, key.companyCode, key.companyName}, {table});
    const RowCondition w = rowCondition(table, key);
    bool found = false;
    const Figures stored = storedFigures(table, key, found);
    for (int c = 0; c < 19; ++c)
        if (changed[c] && stored[c] != loaded.figures[c])
            throw StaleCellError(loaded.name.isEmpty() ? name : loaded.name, key.year, periodBoxCaption(c + 1));
    const UncodedRows uncodedBefore = uncodedOf(totals, table, key);
    const Figures typed = withChanges(stored, typedFields, changed);

    QStringList columns;
    QVariantList values;
    for (int c = 0; c < 19; ++c)
        if (changed[c]) {
            columns << periodColumns().at(c);
            values << (typed[c] ? QVariant(typed[c]->toWanYuan()) : QVariant(QMetaType::fromType<double>()));
        }
    if (!key.itemCode.isEmpty() && name != loaded.name) {
        // The name belongs to the item, so it changes in every year of the company.
        db.execute(QStringLiteral("update ") + table + QStringLiteral(" set fd_name=? where fd_comcode=? and fd_code=?"),
                   {boundText(name), boundText(key.companyCode), key.itemCode});
        result.renamed = true;
    }
    if (!found && !columns.isEmpty()) {
        // The row was removed, or never existed for the year: a typed figure is not lost.
        QVariantList params{boundText(key.itemCode), boundText(key.year.trimmed()), boundText(key.companyCode),
                            boundText(name), QStringLiteral("1")};
        QString insertColumns = QStringLiteral("fd_code,fd_date,fd_comcode,fd_name,fd_flag");
        if (isPropertyDetailTable(table)) {
            insertColumns += QStringLiteral(",PropertyCode");
            params << boundText(key.propertyCode);
        }
        QStringList sets;
        for (const QString &c : std::as_const(columns))
            sets << c + QStringLiteral("=excluded.") + c;
        db.execute(QStringLiteral("insert into ") + table + u'(' + insertColumns + u',' + columns.join(u',')
                       + QStringLiteral(") values (") + QStringLiteral("?,").repeated(int(params.size() + columns.size()) - 1)
                       + QStringLiteral("?)")
                       + (key.itemCode.isEmpty() ? QString()
                                                 : appserver::statementRowConflict(table)
                                                       + QStringLiteral(" do update set ") + sets.join(u',')),
                   params + values);
        result.inserted = true;
    } else if (!columns.isEmpty()) {
        QStringList assignments;
        for (const QString &c : std::as_const(columns))
            assignments << c + QStringLiteral("=?");
        db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments.join(u',') + w.sql,
                   values + w.params);
    }
    // The totals read the item's new row, inside the transaction.
    const StatementRows rows = StatementRows::read(table, key.companyCode, key.year);
    LinesBeside lines = LinesNoItemTakesBeside(db, totals.kind, totals.format, uncodedBefore, uncodedOf(totals, table, key));
    // Where the lines stand, read only for a year that holds some.
    if (!lines.before.isEmpty() || !lines.after.isEmpty())
        lines.printedBefore = ReadPrintedCodes(db, table, key.companyCode, key.year);
    const FollowingTotals following = followingTotals(totals, key, table, rows, typed, stored, found, lines);
    for (const auto &[column, values] : following.columns) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + column
                           + QStringLiteral("=? where fd_comcode=? and fd_date=? and fd_code=?"),
                       {it.value() ? QVariant(it.value()->toWanYuan()) : QVariant(QMetaType::fromType<double>()),
                        boundText(key.companyCode), boundText(key.year.trimmed()), it.key()});
            if (it.value() && !result.totals.contains(it.key()))
                result.totals << it.key();
        }
    }
    result.uncomputed = following.uncomputed;
    write.wrote(table, key.year.trimmed());
    write.commit();
    return result;
}

QString modificationSavedText(const ModificationResult &result)
{
    return QStringLiteral("数据已保存。") + UncomputedTotalsNote(result.uncomputed);
}

RefreshAction refreshAfterModification(const QString &table)
{
    using K = RefreshAction::Kind;
    static const QList<QPair<QString, RefreshAction>> actions{
        {QStringLiteral("db_zich"), {K::TableButton, QStringLiteral("资产负债"), 0}},
        {QStringLiteral("db_lir"), {K::TableButton, QStringLiteral("利润"), 0}},
        {QStringLiteral("db_xianj"), {K::TableButton, QStringLiteral("现金流量"), 0}},
        {QStringLiteral("db_lirf"), {K::TableButton, QStringLiteral("利润分解"), 0}},
        {QStringLiteral("db_xianjc"), {K::TableButton, QStringLiteral("现金累计"), 0}},
        {QStringLiteral("db_lirc"), {K::TableButton, QStringLiteral("利润累计"), 0}},
        {QStringLiteral("db_zichy"), {K::TableButton, QStringLiteral("资产预算"), 0}},
        {QStringLiteral("db_liry"), {K::TableButton, QStringLiteral("利润预算"), 0}},
        {QStringLiteral("db_liryc"), {K::TableButton, QStringLiteral("利润预算"), 1}},
        {QStringLiteral("Db_YingYeFY"), {K::TableButton, QStringLiteral("营业费用"), 0}},
        {QStringLiteral("Db_GuanLiFY"), {K::TableButton, QStringLiteral("管理费用"), 0}},
        {QStringLiteral("Db_lirfc"), {K::TableButton, QStringLiteral("分解累计"), 0}},
        {QStringLiteral("Db_YingYeFYc"), {K::TableButton, QStringLiteral("营业累计"), 0}},
        {QStringLiteral("Db_GuanLiFYc"), {K::TableButton, QStringLiteral("管理累计"), 0}},
        {QStringLiteral("Db_CaiWuFY"), {K::FirstTableList, {}, 0}},
        {QStringLiteral("Db_common"), {K::FirstTableList, {}, 0}},
        {QStringLiteral("Db_shouru"), {K::FirstTableList, {}, 0}},
        {QStringLiteral("Db_chengben"), {K::FirstTableList, {}, 0}},
        {QStringLiteral("variant"), {K::FirstTableList, {}, 0}},
        {QStringLiteral("Db_CaiWuFYc"), {K::SecondTableList, {}, 0}},
        {QStringLiteral("Db_commonC"), {K::SecondTableList, {}, 0}},
        {QStringLiteral("Db_shouruc"), {K::SecondTableList, {}, 0}},
        {QStringLiteral("Db_chengbenc"), {K::SecondTableList, {}, 0}},
    };
    for (const auto &a : actions)
        if (a.first == table)
            return a.second;
    return {};
}

QString modificationRefusedText()
{
    return QStringLiteral("您无权修改他人数据。");
}

QString recodeAccessCode()
{
    return platform::IniFile(platform::setupFilePath())
        .readString(QStringLiteral("DataModify"), QStringLiteral("RecodeAccessCode"), QStringLiteral("70826"));
}

bool recodeModeRequested(const QString &firstFieldText)
{
    const QString code = recodeAccessCode();
    return !code.isEmpty() && firstFieldText.startsWith(code);
}

QString recodeItemListOf(const QString &table)
{
    static const QList<QPair<QString, QString>> pairs{
        {QStringLiteral("db_zich"), QStringLiteral("db_zich_list1")},
        {QStringLiteral("db_lir"), QStringLiteral("db_lir_list1")},
        {QStringLiteral("db_xianj"), QStringLiteral("db_xianj_list1")},
        {QStringLiteral("db_lirf"), QStringLiteral("db_lirf_list")},
        {QStringLiteral("Db_YingYeFY"), QStringLiteral("Db_YingYeFY_list")},
        {QStringLiteral("Db_GuanLiFY"), QStringLiteral("Db_GuanLiFY_list")},
        {QStringLiteral("Db_CaiWuFY"), QStringLiteral("Db_CaiWuFY_list")},
        {QStringLiteral("Db_common"), QStringLiteral("db_common_list")},
        {QStringLiteral("Db_shouru"), QStringLiteral("db_shouru_list")},
        {QStringLiteral("Db_chengben"), QStringLiteral("db_chengben_list")},
        {QStringLiteral("db_zichy"), QStringLiteral("db_zich_list1")},
        {QStringLiteral("db_liry"), QStringLiteral("db_lir_list1")},
        {QStringLiteral("db_liryc"), QStringLiteral("db_lir_list1")},
        {QStringLiteral("db_lirc"), QStringLiteral("db_lir_list1")},
    };
    for (const auto &p : pairs)
        if (p.first == table)
            return p.second;
    return {};
}

QList<RecodeChoice> LoadRecodeChoices(const QString &table, const QString &companyCode)
{
    const QString list = recodeItemListOf(table);
    if (list.isEmpty())
        return {};
    QList<RecodeChoice> out;
    if (list.contains(QStringLiteral("_list1"))) {
        for (const TemplateItem &i : LoadItemTemplate(list))
            out << RecodeChoice{i.name, i.code};
        return out;
    }
    // An item tree holds every company's items; only this company's codes mean anything here.
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select fd_name, fd_code from ")
                                                   + checkedTemplateTable(list)
                                                   + QStringLiteral(" where fd_comcode=? order by id"),
                                               {boundText(companyCode)});
    for (int r = 0; r < rows.rowCount(); ++r)
        out << RecodeChoice{rows.asString(r, 0), rows.asString(r, 1).trimmed()};
    return out;
}

void RecodeRow(const QString &table, const QString &companyCode, const QString &name, const QString &year,
               const QString &code, const QString &companyId, const QString &companyName)
{
    const QString t = checkedStatementTable(table);
    appserver::Database &db = appserver::AppServer::database();
    StatementWrite write(db, {companyId, companyCode, companyName}, {t});
    db.execute(QStringLiteral("update ") + t
                   + QStringLiteral(" set fd_code=? where fd_comcode=? and trim(fd_code)=? and fd_date=?"),
               {QStringLiteral(""), boundText(companyCode), boundText(code.trimmed()), boundText(year.trimmed())});
    // The rows of that name, as the imports read a name; of several item rows only the first takes
    // the code (an item has one row a year), every auxiliary one does.
    const dataset::DataSet rows =
        db.query(QStringLiteral("select id, fd_name, coalesce(fd_flag,'') from ") + t
                     + QStringLiteral(" where fd_comcode=? and fd_date=? order by id"),
                 {boundText(companyCode), boundText(year.trimmed())});
    const QString wanted = ReadLineName(name);
    QVariantList ids;
    bool itemRow = false;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (StoredLineName(rows.asString(r, 1)) != wanted)
            continue;
        const bool auxiliary = rows.asString(r, 2).trimmed() == u"A";
        if (auxiliary || !itemRow)
            ids << rows.asInteger(r, 0);
        itemRow = itemRow || !auxiliary;
    }
    if (!ids.isEmpty())
        db.execute(QStringLiteral("update ") + t + QStringLiteral(" set fd_code=? where id in (")
                       + QStringLiteral("?,").repeated(int(ids.size()) - 1) + QStringLiteral("?)"),
                   QVariantList{boundText(code.trimmed())} + ids);
    write.wrote(t, year.trimmed());
    write.commit();
}

} // namespace statements
