#include "batch_import.h"

#include "amount.h"
#include "following_totals.h"
#include "line_items.h"
#include "periods.h"
#include "row_order.h"
#include "statement_tables.h"
#include "statement_write.h"
#include "total_rules.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "appserver/schema_def.h"
#include "appserver/stored_names.h"
#include "platform/codepage.h"
#include "shell/company_admin.h"
#include "shell/company_record.h"
#include "shell/current_user.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <optional>

namespace statements {

namespace {

constexpr int kGridColumns = 17; // A to Q
constexpr qint64 kImportVocation = 15;

// The template a ZP3 workbook names in D3.
struct Zp3Template {
    const char *title;
    const char *listFormat;
    const char *tag;
};
const Zp3Template kZp3Templates[] = {
    {"企业类旧准则2005版", "db_%1_list5", "2005"},
    {"企业类新准则2007版", "db_%1_list6", "2007"},
    {"企业类旧准则QLT4版", "db_%1_list3", "QLT4"},
    {"国资委模板", "db_%1_gzw", "GZW"},
};

// Per statement kind: the word of its item lists and the tables written.
struct ImportTables {
    const char *word;
    const char *main;     // the month column (and the extra column)
    const char *second;   // the extra column only; null: none
};
ImportTables TablesOf(StatementKind kind)
{
    switch (kind) {
    case StatementKind::CashFlow: return {"xianj", "db_xianjc", "db_xianj"};
    case StatementKind::IncomeStatement: return {"lir", "db_lirc", "db_lir"};
    case StatementKind::BalanceSheet: break;
    }
    return {"zich", "db_zich", nullptr};
}

// A cell of the sheet as text, the sheet read `shift` rows lower.
QString RawText(const office::WorkbookSheet &sheet, int shift, int row, int column)
{
    return sheet.cell(row - shift, column).plainText();
}

// The names written for a cash-flow statement: the subtotals of the three activities, which the
// workbooks name alike, told apart by their order.
void NameCashFlowLines(QList<ImportPair> &pairs, ImportLayout layout)
{
    const QString operatingNet = QStringLiteral("经营活动产生的现金流量净额");
    const QStringList inflows{QStringLiteral("经营现金流入小计"), QStringLiteral("投资现金流入小计"),
                              QStringLiteral("筹资现金流入小计")};
    const QStringList outflows{QStringLiteral("经营现金流出小计"), QStringLiteral("投资现金流出小计"),
                               QStringLiteral("筹资现金流出小计")};
    int inflow = 0;
    int outflow = 0;
    bool afterOperating = false;
    for (ImportPair &pair : pairs) {
        QString &name = pair.cleaned;
        if (name == u"现金流入小计" || name.contains(QStringLiteral("流入小计"))) {
            name = inflows.at(std::min(inflow++, 2));
        } else if (name == u"现金流出小计" || name.contains(QStringLiteral("流出小计"))) {
            name = outflows.at(std::min(outflow++, 2));
        } else if (name == operatingNet) {
            if (afterOperating)
                name.clear();
            afterOperating = true;
        } else if (layout == ImportLayout::Tarvel && afterOperating) {
            if (name == u"借款收到的现金")
                name = QStringLiteral("取得借款收到的现金");
            else if (name == u"汇率变动对现金的影响额")
                name = QStringLiteral("汇率变动对现金及现金等价物的影响");
            else if (name == u"现金及现金等价物净增加额")
                name = QStringLiteral("现金及现金等价物增加额");
        }
    }
}

} // namespace

// The next company code: one more than the largest all-digit code, counted on while a company has
// it or rows of it are stored (a deleted company's budgets stay under its code). The codes with rows
// above the largest are asked of every table that holds codes once a run, and again only when
// another may have come since: rows are stored only under the code of a company that is there, so
// a code left with rows and no company is one whose company has gone, and a company added since
// (deleted again or not) raises the highest id the company table has given.
class BatchCompanyCodes {
public:
    QString next(appserver::Database &db)
    {
        const dataset::DataSet corp = db.query(QStringLiteral("select id, CorpCode from corp"));
        const qint64 highWater = db.identityHighWater(QStringLiteral("corp"));
        QSet<QString> companies;
        QSet<QString> codes;
        qint64 largest = 0;
        for (int r = 0; r < corp.rowCount(); ++r) {
            const QString code = corp.asString(r, 1).trimmed();
            companies.insert(corp.asString(r, 0) + u' ' + code);
            codes.insert(code);
            bool digits = !code.isEmpty() && code.size() <= 15;
            for (const QChar c : code)
                digits = digits && c >= u'0' && c <= u'9';
            if (digits)
                largest = std::max(largest, code.toLongLong());
        }
        if (!m_seen || companies != m_companies || highWater != m_highWater) {
            m_bound = codeOf(largest);
            m_stored = CodesWithStatementsAbove(m_bound);
            m_companies = companies;
            m_highWater = highWater;
            m_seen = true;
        }
        for (qint64 next = largest + 1;; ++next) {
            const QString code = codeOf(next);
            // A longer code is not above the bound as a text: asked of every table itself.
            if (code.size() > m_bound.size() ? !CompanyCodeInUse(code) : !codes.contains(code) && !m_stored.contains(code))
                return code;
        }
    }

    // The run added the company: what it finds next is no other's doing.
    void added(qint64 id, const QString &code)
    {
        m_companies.insert(QString::number(id) + u' ' + code);
        m_highWater = std::max(m_highWater, id);
    }

private:
    static QString codeOf(qint64 number) { return QString::number(number).rightJustified(6, u'0'); }

    bool m_seen = false;
    QSet<QString> m_companies; // "id code" of each company as last seen
    qint64 m_highWater = 0;    // the highest company id given then
    QString m_bound;           // the largest code then
    QSet<QString> m_stored;    // the codes with rows above it
};

namespace {

[[noreturn]] void BadPeriod(const QString &path, const QString &period)
{
    throw StatementError(QStringLiteral("报表期间不正确：") + period + QStringLiteral("（") + path + QStringLiteral("）"));
}

} // namespace

QStringList ListImportWorkbooks(const QString &folder, bool wps)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    QStringList endings{QStringLiteral(".xls"), QStringLiteral(".xlsx")};
    if (wps)
        endings << QStringLiteral(".et");
    QStringList out;
    for (const QString &ending : endings)
        for (const QString &name : names)
            if (!name.startsWith(u'.') && name.endsWith(ending, Qt::CaseInsensitive))
                out << dir.filePath(name);
    return out;
}

QString ImportLogLine(ImportLayout layout, const QString &line, const QDateTime &time)
{
    const QString stamp = QStringLiteral("-->") + time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (layout == ImportLayout::Tarvel)
        return line + stamp;
    if (line.contains(QStringLiteral("==")))
        return line;
    const qsizetype bytes = platform::toCp936(line).size();
    return line + QString(std::max<qsizetype>(0, 90 - bytes), u' ') + stamp;
}

QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    const auto blank = [&](qsizetype i) { return i < n && text[i].unicode() <= u' '; };
    qsizetype i = 0;
    while (blank(i))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i].unicode() > u' ' && text[i] != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        while (blank(i))
            ++i;
        if (i < n && text[i] == u',') {
            ++i;
            while (blank(i))
                ++i;
            if (i == n)
                items << QString();
        }
    }
    return items;
}

ImportGrid::ImportGrid(const office::WorkbookSheet &sheet, int shift) : m_sheet(&sheet), m_shift(shift)
{
    m_lastRow = sheet.rowCount() > 0 ? sheet.rowCount() + shift : 0;
    const int rows = m_lastRow + 2;
    bool comma = false;
    for (int c = 1; c <= kGridColumns; ++c) {
        QStringList column;
        column.reserve(rows);
        for (int r = 1; r <= rows; ++r) {
            QString text = RawText(sheet, shift, r, c).trimmed();
            comma = comma || text.contains(u',');
            column << text;
        }
        m_texts << column;
    }
    for (QStringList &column : m_texts) {
        for (QString &text : column) {
            if (comma)
                text.remove(u',');
            for (const QChar mark : {QChar(u'?'), QChar(u'"'), QChar(u'“'), QChar(u'”')})
                text.remove(mark);
        }
    }
}

QString ImportGrid::text(int row, int column) const
{
    if (column < 1 || column > m_texts.size() || row < 1 || row > m_texts.at(column - 1).size())
        return {};
    return m_texts.at(column - 1).at(row - 1);
}

std::optional<double> ImportGrid::number(int row, int column) const
{
    if (!m_sheet)
        return std::nullopt;
    const office::WorkbookCell &cell = m_sheet->cell(row - m_shift, column);
    if (cell.kind == office::CellKind::Number)
        return cell.number;
    if (cell.kind != office::CellKind::Text)
        return std::nullopt;
    bool ok = false;
    const double value = text(row, column).toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString ImportGrid::error(int row, int column) const
{
    if (!m_sheet)
        return {};
    const office::WorkbookCell &cell = m_sheet->cell(row - m_shift, column);
    return cell.kind == office::CellKind::Error ? cell.text : QString();
}

bool ImportGrid::yearMonth(int row, int column, int &year, int &month) const
{
    if (!m_sheet)
        return false;
    const office::WorkbookCell &cell = m_sheet->cell(row - m_shift, column);
    if (cell.kind != office::CellKind::Date)
        return false;
    year = cell.dateTime.date().year();
    month = cell.dateTime.date().month();
    return true;
}

BatchImport::BatchImport(ImportLayout layout, ImportSink sink) : m_layout(layout), m_sink(std::move(sink)) {}

void BatchImport::say(const QString &line) const
{
    if (m_sink.log)
        m_sink.log(line);
}

namespace {

// What the user is told of a run that a failure ended: the workbook it ended at (the number-th) and
// why, the workbooks written before it and those not written, by file name.
QString ImportInterruptedText(const QString &failed, int number, const QString &cause, const QStringList &written,
                              const QStringList &notWritten)
{
    const auto names = [](const QStringList &files) {
        QStringList out;
        for (const QString &file : files)
            out << QFileInfo(file).fileName();
        return out.join(QStringLiteral("、"));
    };
    QString text = QStringLiteral("第") + QString::number(number) + QStringLiteral("个文件“") + QFileInfo(failed).fileName()
                   + QStringLiteral("”没有导入：") + cause;
    const auto list = [&names](const QString &heading, const QStringList &files) -> QString {
        return u'\n' + heading + QStringLiteral("（") + QString::number(files.size()) + QStringLiteral("个）：")
               + (files.isEmpty() ? QStringLiteral("无") : names(files));
    };
    return text + list(QStringLiteral("已导入的文件"), written) + list(QStringLiteral("没有导入的文件"), notWritten);
}

} // namespace

ImportRunResult BatchImport::run(const QStringList &files)
{
    ImportRunResult result;
    BatchCompanyCodes codes;
    QStringList written;
    for (qsizetype i = 0; i < files.size(); ++i) {
        ++result.workbooks;
        Outcome outcome;
        try {
            outcome = importOne(files[i], int(i) + 1, result, codes);
        } catch (const std::exception &e) {
            // The workbooks before this one are in the database: say which, whatever ended the run.
            QStringList notWritten = files;
            for (const QString &file : std::as_const(written))
                notWritten.removeOne(file);
            const auto interrupted = [&](const QString &cause) {
                const QString text = ImportInterruptedText(files[i], int(i) + 1, cause, written, notWritten);
                for (const QString &line : text.split(u'\n'))
                    say(line);
                return text;
            };
            if (const auto *server = dynamic_cast<const appserver::ServerError *>(&e))
                throw appserver::ServerError(interrupted(server->message()), server->connectionEnd());
            if (const auto *refused = dynamic_cast<const StatementError *>(&e))
                throw StatementError(interrupted(refused->message()), refused->detail());
            throw StatementError(interrupted(QString::fromUtf8(e.what())));
        }
        if (outcome == Outcome::Imported)
            written << files[i];
        if (outcome == Outcome::NotRecognised)
            ++result.notRecognised;
        if (outcome == Outcome::Stop) {
            result.stopped = true;
            break;
        }
    }
    return result;
}

namespace {

// What a workbook says it is, read before anything is written. No template (listFormat empty), no
// statement kind or no company name: the workbook is not imported.
struct Recognition {
    int shift = 0;      // ZP3 without its first row: the sheet is read one row lower
    QString listFormat; // db_%1_list6 …
    QString tag;        // the template as CorpTable records it
    std::optional<StatementKind> kind;
    QString listWord;   // the word of the item list (the Tarvel layout: of the first kind its title names)
    QString companyName;
    int companyRow = 0; // the company name's cell in the sheet
    int companyColumn = 0;
    QString period;     // the period's text
};

// D3 names the template, A7/A8 and B7/B8 the statement, B2 the company and B3 the period.
Recognition RecogniseZp3(const office::WorkbookSheet &sheet)
{
    Recognition r;
    QString d3 = RawText(sheet, 0, 3, 4).trimmed();
    // A workbook without the first row: read one row lower.
    if (!d3.startsWith(QStringLiteral("企业"))) {
        r.shift = 1;
        d3 = RawText(sheet, r.shift, 3, 4).trimmed();
    }
    for (const Zp3Template &t : kZp3Templates) {
        if (d3 == QString::fromUtf8(t.title)) {
            r.listFormat = QString::fromLatin1(t.listFormat);
            r.tag = QString::fromLatin1(t.tag);
        }
    }
    if (r.listFormat.isEmpty())
        return r;
    const bool infoRow = RawText(sheet, r.shift, 7, 1).contains(QStringLiteral("报表信息"));
    const QString heading = RawText(sheet, r.shift, infoRow ? 8 : 7, 1).trimmed();
    if (heading == u"资产") {
        r.kind = StatementKind::BalanceSheet;
    } else if (heading == u"项目") {
        const QString amount = RawText(sheet, r.shift, infoRow ? 8 : 7, 2).trimmed();
        if (amount == u"本期数" || amount == u"本期金额")
            r.kind = StatementKind::IncomeStatement;
        else if (amount == u"期末余额")
            r.kind = StatementKind::BalanceSheet;
        else if (amount == u"金额")
            r.kind = StatementKind::CashFlow;
    }
    if (r.kind)
        r.listWord = QString::fromLatin1(TablesOf(*r.kind).word);
    // The company's name is read as a line's: one name on either engine.
    r.companyName = ReadLineName(RawText(sheet, r.shift, 2, 2));
    r.companyRow = 2 - r.shift;
    r.companyColumn = 2;
    r.period = RawText(sheet, r.shift, 3, 2).trimmed();
    return r;
}

// A1 holds company, period and title as comma text.
Recognition RecogniseTarvel(const office::WorkbookSheet &sheet)
{
    Recognition r;
    const QStringList items = SplitCommaText(RawText(sheet, 0, 1, 1).trimmed());
    if (items.size() != 3)
        return r;
    r.listFormat = QStringLiteral("db_%1_list1");
    r.tag = QStringLiteral("TR");
    const QString title = items[2];
    // Tested in this order: the last test that holds gives the kind, the first the list.
    const std::pair<const char *, StatementKind> tests[] = {{"资产", StatementKind::BalanceSheet},
                                                            {"现金", StatementKind::CashFlow},
                                                            {"利润", StatementKind::IncomeStatement}};
    for (const auto &[word, k] : tests) {
        if (!title.contains(QString::fromUtf8(word)))
            continue;
        if (!r.kind)
            r.listWord = QString::fromLatin1(TablesOf(k).word);
        r.kind = k;
    }
    r.companyName = ReadLineName(items[0]);
    r.companyRow = 1;
    r.companyColumn = 1;
    r.period = items[1].trimmed();
    return r;
}

// The logged-in user's company of the name, else a new one (industry 15, virtual, the next code).
struct ImportCompany {
    qint64 id = 0;
    QString code;
    bool added = false;
};
// The user's company of the name: stored so, else (the previous version kept a mark U+FEFF or
// U+FFFE in a name) stored with a mark that is no part of it.
std::optional<ImportCompany> FindCompany(appserver::Database &db, const QString &name)
{
    // One statement: the name as stored first, then the names holding a mark (a run adding many
    // companies reads no whole list each).
    const dataset::DataSet found = db.query(
        QStringLiteral("select id, CorpCode, CorpName, case when CorpName = ? then 0 else 1 end as marked from corp "
                       "where userid = ? and (CorpName = ? or CorpName like ? or CorpName like ?) order by 4, id"),
        {QVariant(name), QVariant(CurUser().Id), QVariant(name),
         QString(QStringLiteral("%") + QChar(0xFEFF) + QStringLiteral("%")),
         QString(QStringLiteral("%") + QChar(0xFFFE) + QStringLiteral("%"))});
    for (int r = 0; r < found.rowCount(); ++r)
        if (found.asInteger(r, 3) == 0 || (HasNameMark(found.asString(r, 2)) && StoredLineName(found.asString(r, 2)) == name))
            return ImportCompany{found.asInteger(r, 0), found.asString(r, 1).trimmed(), false};
    return std::nullopt;
}

ImportCompany FindOrAddCompany(appserver::Database &db, const QString &name, BatchCompanyCodes &codes)
{
    std::optional<ImportCompany> found = FindCompany(db, name);
    if (!found) {
        // Held as 新建公司 holds it: of two desktops adding companies at one moment, the later one
        // picks its code (and finds the company, when it was the same) once the other's is in.
        db.lockTables({QStringLiteral("corp")});
        found = FindCompany(db, name);
    }
    if (found)
        return *found;
    ImportCompany company;
    company.code = codes.next(db);
    company.id = InsertCompany(name, company.code, kImportVocation, CurUser().OrgId, CurUser().Id);
    codes.added(company.id, company.code);
    company.added = true;
    return company;
}

// The statement's lines: left pairs first, in row order, then the right ones.
QList<ImportPair> ReadLines(const ImportGrid &grid, ImportLayout layout, StatementKind kind)
{
    struct Columns {
        int name;
        int value;
    };
    const bool zp3 = layout == ImportLayout::ZP3;
    QList<Columns> sides;
    if (zp3)
        sides = kind == StatementKind::CashFlow ? QList<Columns>{{1, 2}, {3, 4}} : QList<Columns>{{1, 3}, {4, 6}};
    else
        sides = kind == StatementKind::BalanceSheet ? QList<Columns>{{1, 3}, {5, 7}} : QList<Columns>{{1, 3}};
    QList<ImportPair> pairs;
    for (const Columns &side : sides)
        for (int row = zp3 ? 8 : 2; row <= grid.lastRow() + 1; ++row)
            pairs << ImportPair{grid.text(row, side.name), grid.number(row, side.value), {}, {}, {},
                                grid.error(row, side.value), grid.sheetRow(row), side.value, side.name};
    return pairs;
}

// The names written: trimmed (the Tarvel layout without its full-width blanks), and the cash-flow
// subtotals told apart.
void NameLines(QList<ImportPair> &pairs, ImportLayout layout, StatementKind kind)
{
    for (ImportPair &pair : pairs) {
        pair.cleaned = pair.name;
        if (layout == ImportLayout::Tarvel)
            pair.cleaned.remove(QStringLiteral("　"));
        pair.cleaned = ReadLineName(pair.cleaned);
    }
    if (kind == StatementKind::CashFlow)
        NameCashFlowLines(pairs, layout);
}

// Matching, by the rule both imports read a line's name with (LineItemRule): a line takes the code
// of its item, whatever the item's caption; a heading is no item. Returns the items no line carries,
// by caption (the own name of an item without one).
QStringList MatchLines(const dataset::DataSet &rows, QList<ImportPair> &pairs)
{
    QList<LineItemNames> items;
    items.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        items << LineItemNames{rows.asString(r, 0).trimmed(), rows.asString(r, 2).trimmed(), rows.asString(r, 1).trimmed()};
    const LineItemRule rule(items);
    QList<int> itemOfLine;
    QStringList names;
    QList<int> columns;
    for (const ImportPair &pair : std::as_const(pairs)) {
        itemOfLine << (pair.cleaned.isEmpty() ? -1 : rule.itemOf(pair.cleaned));
        names << pair.cleaned;
        columns << pair.nameColumn;
    }
    rule.keepOwnNamesBesideCaptions(itemOfLine, names);
    rule.keepSubItemsUnderTheirLines(itemOfLine, names, columns);
    QSet<int> carried;
    for (qsizetype p = 0; p < pairs.size(); ++p) {
        ImportPair &pair = pairs[p];
        const int i = itemOfLine[p];
        if (i < 0)
            continue;
        pair.code = items[i].code;
        pair.item = items[i].caption.isEmpty() ? items[i].name : items[i].caption;
        carried.insert(i);
    }
    QStringList unmatched;
    for (int i = 0; i < items.size(); ++i)
        if (!carried.contains(i) && !IsHeadingLineName(items[i].name))
            unmatched << (items[i].caption.isEmpty() ? items[i].name : items[i].caption);
    return unmatched;
}

// The period: its year, its month's column and the period columns the month's figure also fills.
struct ImportPeriod {
    QString year;
    QString monthColumn;
    QStringList periodColumns; // empty: none
};

// The period columns a workbook for the month fills besides the month. A balance at the end of the
// month closes every period that ends with it. A flow statement's figure runs from January, so it
// is the figure only of a period that starts the year: the first quarter, the first half and the
// year.
QStringList PeriodColumnsOfMonth(StatementKind kind, int month)
{
    if (kind == StatementKind::BalanceSheet)
        return periodsEndingIn(month);
    return month == 3    ? QStringList{QStringLiteral("Fd_quarter1")}
           : month == 6  ? QStringList{QStringLiteral("Fd_demi1")}
           : month == 12 ? QStringList{QStringLiteral("fd_year")}
                         : QStringList{};
}

ImportPeriod ReadPeriod(const ImportGrid &grid, const Recognition &r, ImportLayout layout, const QString &path)
{
    const bool zp3 = layout == ImportLayout::ZP3;
    ImportPeriod p;
    int month = 0;
    int dateYear = 0;
    if (zp3 && grid.yearMonth(3, 2, dateYear, month)) {
        p.year = QString::number(dateYear);
    } else {
        bool ok = false;
        p.year = r.period.left(4);
        month = (zp3 ? r.period.mid(4, 2) : r.period.mid(5)).toInt(&ok);
        if (!ok || month < 1 || month > 12)
            BadPeriod(path, r.period);
    }
    p.monthColumn = QStringLiteral("fd_month%1").arg(month);
    p.periodColumns = PeriodColumnsOfMonth(*r.kind, month);
    return p;
}

// The sheet's place of a line's figure: "第10行C列（营业利润）".
QString LinePlace(const ImportPair &pair)
{
    return QStringLiteral("第") + QString::number(pair.row) + QStringLiteral("行") + office::ColumnLetters(pair.column)
           + QStringLiteral("列（") + pair.cleaned + QStringLiteral("）");
}

// The lines of one item that give different figures: no row can hold them all, so none is written.
// Of lines that agree, the first is written and the others are left out (repeated). A line with an
// error value gives no figure.
SameItemLines SameItemLinesOf(const QList<ImportPair> &pairs)
{
    QStringList items;
    QList<QList<std::optional<double>>> figures;
    for (const ImportPair &pair : pairs) {
        items << (pair.cleaned.isEmpty() || !pair.error.isEmpty() ? QString() : pair.code);
        figures << QList<std::optional<double>>{pair.value};
    }
    return FindSameItemLines(items, [&figures](int line) -> const QList<std::optional<double>> & { return figures[line]; });
}

// Writes a workbook's lines into one statement table's period columns. A coded line goes to its
// item's row: the row of its name and code, else the item's row under another name (renamed since),
// else a new one. An uncoded line has no key but its name: the k-th line of a name goes to the k-th
// row of that name the year held before the workbook, else to a new row, so two lines of one name
// keep two rows. A line without a number makes sure its row is there and leaves its figures alone.
class LineWriter {
public:
    LineWriter(appserver::Database &db, const QString &table, const QStringList &columns, const QString &year,
               const QString &companyCode)
        : m_db(db), m_table(table), m_columns(columns), m_year(year), m_companyCode(companyCode)
    {
        const dataset::DataSet rows =
            db.query(QStringLiteral("select id, fd_name, coalesce(fd_code, ''), coalesce(fd_flag, '') from ") + table
                         + QStringLiteral(" where fd_date = ? and fd_comcode = ? order by id"),
                     {year, companyCode});
        for (int r = 0; r < rows.rowCount(); ++r) {
            m_last = rows.asInteger(r, 0);
            // A name the previous version stored with a mark (PostgreSQL kept a leading one) is
            // the bare name read now: it is stored so, and its row found, rather than doubled.
            const QString stored = rows.asString(r, 1);
            const QString name = StoredLineName(stored);
            if (name != stored)
                db.execute(QStringLiteral("update ") + table + QStringLiteral(" set fd_name = ? where id = ?"),
                           {name, rows.asInteger(r, 0)});
            if (rows.asString(r, 2).isEmpty() && rows.asString(r, 3) != u"A")
                m_uncodedRows[name] << rows.asInteger(r, 0);
        }
    }

    // occurrence: the line's place among the uncoded lines of its name (from 0).
    void write(const ImportPair &pair, int occurrence, const std::optional<double> &value)
    {
        const QStringList columns = value ? m_columns : QStringList();
        const QVariantList values(columns.size(), value ? QVariant(*value) : QVariant());
        if (pair.code.isEmpty()) {
            const QList<qint64> rows = m_uncodedRows.value(pair.cleaned);
            if (occurrence < rows.size()) {
                if (!columns.isEmpty())
                    m_db.execute(QStringLiteral("update ") + m_table + QStringLiteral(" set ") + assignments(columns)
                                     + QStringLiteral(" where id = ?"),
                                 values + QVariantList{rows.at(occurrence)});
                return;
            }
        } else if (!columns.isEmpty()
                   && m_db.execute(QStringLiteral("update ") + m_table + QStringLiteral(" set ") + assignments(columns)
                                       + QStringLiteral(" where fd_date = ? and fd_comcode = ? and fd_name = ? and fd_code = ?"),
                                   values + QVariantList{m_year, m_companyCode, pair.cleaned, pair.code})
                          > 0) {
            return;
        }
        insert(pair, columns, values);
    }

    // Once every line is written: the rows written for lines the year lacked go where the workbook
    // prints them, each right after the row of the line above it, so that the year reads as the
    // sheet. A year that held no row has them in the workbook's order already.
    void placeNewRows(const QList<ImportPair> &pairs)
    {
        if (!m_inserted || m_last == 0)
            return;
        const dataset::DataSet rows =
            m_db.query(QStringLiteral("select id, fd_name, coalesce(fd_code, ''), coalesce(fd_flag, '') from ") + m_table
                           + QStringLiteral(" where fd_date = ? and fd_comcode = ? order by id"),
                       {m_year, m_companyCode});
        QList<qint64> ids;
        QSet<qint64> added;
        QHash<QString, QList<qint64>> uncoded; // by name, in row order
        QHash<QString, qint64> coded;          // an item's own row by its code
        for (int r = 0; r < rows.rowCount(); ++r) {
            const qint64 id = rows.asInteger(r, 0);
            ids << id;
            if (id > m_last)
                added.insert(id);
            if (rows.asString(r, 3) == u"A")
                continue;
            const QString code = rows.asString(r, 2).trimmed();
            if (code.isEmpty())
                uncoded[rows.asString(r, 1)] << id;
            else if (!coded.contains(code))
                coded.insert(code, id);
        }
        // The row each line stands in, by the key write() finds it by.
        QList<qint64> lineRows;
        QHash<QString, int> seen;
        for (const ImportPair &pair : pairs) {
            if (pair.cleaned.isEmpty())
                lineRows << 0;
            else if (pair.code.isEmpty())
                lineRows << uncoded.value(pair.cleaned).value(seen[pair.cleaned]++, 0);
            else
                lineRows << coded.value(pair.code, 0);
        }
        PutRowsInOrder(m_db, m_table, OrderWithPlaced(ids, PlacesOfNewRows(lineRows, added)));
    }

private:
    static QString assignments(const QStringList &columns)
    {
        return columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
    }

    void insert(const ImportPair &pair, const QStringList &columns, const QVariantList &values)
    {
        m_inserted = true;
        QString conflict;
        if (!pair.code.isEmpty()) {
            // The item's row under another name takes the figure: one row per item.
            QStringList taken;
            for (const QString &column : columns)
                taken << column + QStringLiteral(" = excluded.") + column;
            conflict = appserver::statementRowConflict(m_table)
                       + (taken.isEmpty() ? QStringLiteral(" do nothing")
                                          : QStringLiteral(" do update set ") + taken.join(QStringLiteral(", ")));
        }
        m_db.execute(QStringLiteral("insert into ") + m_table + QStringLiteral(" (fd_flag, fd_code, fd_date, fd_comcode, fd_name")
                         + (columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", ")))
                         + QStringLiteral(") values ('1', ?, ?, ?, ?") + QStringLiteral(", ?").repeated(columns.size())
                         + u')' + conflict,
                     QVariantList{boundText(pair.code), m_year, m_companyCode, pair.cleaned} + values);
    }

    appserver::Database &m_db;
    QString m_table;
    QStringList m_columns;
    QString m_year;
    QString m_companyCode;
    QHash<QString, QList<qint64>> m_uncodedRows; // by name, in row order
    qint64 m_last = 0;       // the year's last row before the workbook (0: it had none)
    bool m_inserted = false; // a line may have gone into a row of its own
};

// The template the company's year was imported with: its format is the one whose totals follow.
void RecordImportTemplate(appserver::Database &db, qint64 companyId, const QString &tag, const QString &year)
{
    if (db.execute(QStringLiteral("update CorpTable set TableType = ? where CorpID = ? and idate = ?"), {tag, companyId, year})
        == 0)
        db.execute(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) values (?, ?, ?)"), {companyId, tag, year});
}

// The year of a table as it was before the workbook, for the totals that follow its lines.
struct TableBefore {
    QString table; // empty: none
    YearFigures figures;
};

// What the workbook's lines give the totals: the items with a figure and why an item's line gives
// none.
struct LinesRead {
    QSet<QString> given;
    QHash<QString, QString> missing;
    QSet<QString> conflicting; // items whose lines give different figures
};

// The totals the workbook leaves out follow its lines in each table, those with complete sources
// only; their names, each once, and the others with why go to the note.
void FollowImportTotals(StatementWrite &write, const QList<TableBefore> &tables, const QString &year,
                        const LinesRead &read, ImportNote &note)
{
    const SheetReading sheet{[&read](const QString &code, int) { return read.given.contains(code); },
                             [&read](const QString &code, int) { return read.missing.value(code); },
                             [&read](const QString &code, int) {
                                 return read.conflicting.contains(code) ? DifferentLinesReason() : QString();
                             }};
    QList<FollowedTotal> followed;
    QList<UncomputedTotal> uncomputed;
    for (const TableBefore &t : tables) {
        if (t.table.isEmpty())
            continue;
        FollowOutcome outcome = FollowTotals(write, t.table, year, t.figures, sheet);
        followed += outcome.followed;
        for (const UncomputedTotal &total : std::as_const(outcome.uncomputed))
            if (std::none_of(uncomputed.cbegin(), uncomputed.cend(),
                             [&total](const UncomputedTotal &u) { return u.code == total.code; }))
                uncomputed << total;
    }
    note.computed = FollowedTotalNames(followed);
    note.carried = FollowedTotalNames(followed, true);
    QList<UncomputedTotal> cleared;
    for (const UncomputedTotal &total : std::as_const(uncomputed))
        if (total.cleared)
            cleared << total;
    uncomputed.removeIf([](const UncomputedTotal &total) { return total.cleared; });
    if (!uncomputed.isEmpty())
        note.uncomputed = {UncomputedTotalsText(uncomputed)};
    if (!cleared.isEmpty())
        note.cleared = {UncomputedTotalsText(cleared)};
}

// A line's figure as its row stores it: 元 to 万元; figures per share and ratios are no amounts and
// stay as read.
double StoredFigure(const ImportPair &pair, const UnscaledRows &unscaled)
{
    return unscaled.contains(pair.cleaned, pair.code) ? *pair.value : *pair.value / 10000;
}

// Why the workbook is not imported when a line's figure is beyond what its row can hold as it
// stores it; empty when every figure fits.
QString FigureBeyondRange(const QList<ImportPair> &pairs, const UnscaledRows &unscaled)
{
    for (const ImportPair &pair : pairs)
        if (!pair.cleaned.isEmpty() && pair.value && !Amount::readWanYuan(StoredFigure(pair, unscaled)))
            return LinePlace(pair) + QStringLiteral("的数值“") + QString::number(*pair.value, 'g', 15)
                   + QStringLiteral("”超出了可以保存的范围，本文件没有导入。请在工作簿中改正这个数值后重新导入。");
    return {};
}

// Writes the lines of a workbook into the main table and, at a quarter's, half-year's or year's end,
// the second (secondTable empty: none), each figure as its row stores it (unscaled). Returns what
// the lines give the totals.
LinesRead WriteLines(const ImportSink &sink, const QString &path, const QString &sheetName,
                     const QList<ImportPair> &pairs, StatementWrite &write, const QString &mainTable,
                     const QString &secondTable, const QString &companyCode, const ImportPeriod &period,
                     const UnscaledRows &unscaled, ImportNote &note)
{
    const auto say = [&sink](const QString &line) {
        if (sink.log)
            sink.log(line);
    };
    const QStringList columns = QStringList{period.monthColumn} + period.periodColumns;
    LineWriter main(write.db(), mainTable, columns, period.year, companyCode);
    std::optional<LineWriter> extra;
    if (!secondTable.isEmpty())
        extra.emplace(write.db(), secondTable, period.periodColumns, period.year, companyCode);
    const QString where = path + QStringLiteral("：工作表“") + sheetName + QStringLiteral("”");
    const SameItemLines sameItem = SameItemLinesOf(pairs);

    LinesRead read;
    const QString noNumber = QStringLiteral("没有数值");
    QHash<QString, int> uncodedSeen; // lines of each name without code so far
    for (int p = 0; p < pairs.size(); ++p) {
        const ImportPair &pair = pairs[p];
        if (pair.cleaned.isEmpty())
            continue;
        const int occurrence = pair.code.isEmpty() ? uncodedSeen[pair.cleaned]++ : 0;
        if (sameItem.repeated.contains(p))
            continue;
        // An error value is no figure: the line keeps what it had, and the log names the cell.
        if (!pair.error.isEmpty()) {
            say(where + LinePlace(pair) + QStringLiteral("是错误值") + pair.error + QStringLiteral("，没有导入！"));
            if (!pair.code.isEmpty())
                read.missing.insert(pair.code, noNumber);
            continue;
        }
        if (sameItem.conflicting.contains(p)) {
            say(where + LinePlace(pair) + QStringLiteral("与同一项目的另一行数值不同，没有导入！"));
            note.sameItem << LinePlace(pair);
            read.missing.insert(pair.code, QStringLiteral("各行数值不同"));
            read.conflicting.insert(pair.code);
            continue;
        }
        // Nor is a cell without a number: not a 0, its row keeps its figures (a total follows its
        // items as one the workbook leaves out). Only a line of an item is named: a line of no item
        // (a heading such as 补充资料) has no figure to miss.
        if (!pair.value && !pair.code.isEmpty() && !IsHeadingLineName(pair.cleaned)) {
            say(where + LinePlace(pair) + QStringLiteral("没有数值，没有导入！"));
            note.withoutNumber << LinePlace(pair);
            if (!read.missing.contains(pair.code))
                read.missing.insert(pair.code, noNumber);
        }
        const std::optional<double> value = pair.value ? std::optional(StoredFigure(pair, unscaled)) : std::nullopt;
        main.write(pair, occurrence, value);
        if (extra)
            extra->write(pair, occurrence, value);
        if (value && !pair.code.isEmpty())
            read.given.insert(pair.code);
        if (sink.processEvents)
            sink.processEvents();
    }
    main.placeNewRows(pairs);
    if (extra)
        extra->placeNewRows(pairs);
    write.wrote(mainTable, period.year);
    if (!secondTable.isEmpty())
        write.wrote(secondTable, period.year);
    return read;
}

} // namespace

QString ImportNotesText(const QList<ImportNote> &notes)
{
    const auto section = [&notes](const QString &heading, QStringList ImportNote::*lines) {
        QString text;
        for (const ImportNote &note : notes)
            if (!(note.*lines).isEmpty())
                text += u'\n' + note.file + QStringLiteral("：") + (note.*lines).join(QStringLiteral("、"));
        return text.isEmpty() ? text : QStringLiteral("\n\n") + heading + text;
    };
    return section(QStringLiteral("以下各行没有数值，没有导入："), &ImportNote::withoutNumber)
           + section(QStringLiteral("以下各行是同一项目而数值不同，都没有导入："), &ImportNote::sameItem)
           + section(QStringLiteral("以下合计数表中没有给出，由各项自动计算："), &ImportNote::computed)
           + section(CarriedTotalsHeading(), &ImportNote::carried)
           + section(QStringLiteral("以下合计数没有计算："), &ImportNote::uncomputed)
           + section(QStringLiteral("以下合计数的项目已改变，但无法重新计算，原有数值已删除："), &ImportNote::cleared);
}

QString ImportRefusedText(const QStringList &refused)
{
    return refused.isEmpty() ? QString() : QStringLiteral("\n\n以下文件没有导入：\n") + refused.join(u'\n');
}

QString ImportUnreadText(const QStringList &unread)
{
    return unread.isEmpty() ? QString()
                            : QStringLiteral("\n\n以下文件没有读取，可稍后重新导入：\n") + unread.join(u'\n');
}

BatchImport::Outcome BatchImport::importOne(const QString &path, int number, ImportRunResult &result,
                                            BatchCompanyCodes &codes)
{
    const bool zp3 = m_layout == ImportLayout::ZP3;
    say(QString(zp3 ? 89 : 63, u'='));
    say(QStringLiteral("开始导入第") + QString::number(number) + QStringLiteral("个文件！"));

    office::Workbook book;
    try {
        book = office::ReadWorkbook(path);
    } catch (const office::WorkbookError &e) {
        const QString why = office::WorkbookRefusalText(e, path);
        say(QStringLiteral("无法读取表格文件：") + path + QStringLiteral("，") + why);
        // Not the workbook's fault: its format is not in question.
        if (!office::WorkbookRefusalOfFile(e.reason())) {
            result.unread << QFileInfo(path).fileName() + QStringLiteral("：") + why;
            return Outcome::Skipped;
        }
        // A text of it that cannot be read as it stands, as a name that cannot be stored: the box
        // names the file and where to correct it.
        if (e.reason() == office::WorkbookRefusal::BrokenText) {
            result.refused << QFileInfo(path).fileName() + QStringLiteral("：") + why;
            return Outcome::Skipped;
        }
        return zp3 ? Outcome::NotRecognised : Outcome::Skipped;
    }
    const office::WorkbookSheet noSheet;
    const office::WorkbookSheet &sheet = book.sheets.isEmpty() ? noSheet : book.sheets.first();

    const Recognition recognised = zp3 ? RecogniseZp3(sheet) : RecogniseTarvel(sheet);
    if (recognised.listFormat.isEmpty()) {
        say(path + QStringLiteral("未知的报告类型!"));
        return zp3 ? Outcome::NotRecognised : Outcome::Skipped;
    }
    if (!recognised.kind) {
        say(path + QStringLiteral("未知的表格类型!"));
        return zp3 ? Outcome::NotRecognised : Outcome::Skipped;
    }
    // A workbook without its company must not write into another company's statements.
    if (recognised.companyName.isEmpty()) {
        say(path + QStringLiteral("缺少公司名称!"));
        return zp3 ? Outcome::NotRecognised : Outcome::Stop;
    }
    const StatementKind kind = *recognised.kind;
    const QString itemList = checkedTemplateTable(recognised.listFormat.arg(recognised.listWord));

    // The names are read before anything is written: one that cannot be stored as read keeps the
    // workbook out (the run goes on with the next), as each engine would store it otherwise or refuse
    // it, and a repeat would no longer find it.
    const auto refuseName = [&](int row, int column, const QString &what, const QString &name, const QString &fault) {
        const QString why = QStringLiteral("第") + QString::number(row) + QStringLiteral("行") + office::ColumnLetters(column)
                            + QStringLiteral("列的") + what + QStringLiteral("“") + appserver::ShownName(name) + QStringLiteral("”")
                            + fault + QStringLiteral("，无法按原样保存，本文件没有导入。请在工作簿中改正这个名称后重新导入。");
        say(path + QStringLiteral("：") + why);
        result.refused << QFileInfo(path).fileName() + QStringLiteral("：") + why;
        return Outcome::Skipped;
    };
    if (const QString fault = appserver::NameFault(recognised.companyName, appserver::NameColumnWidth(QStringLiteral("corp"), QStringLiteral("CorpName")));
        !fault.isEmpty())
        return refuseName(recognised.companyRow, recognised.companyColumn, QStringLiteral("单位名称"), recognised.companyName, fault);
    const ImportGrid grid(sheet, recognised.shift);
    QList<ImportPair> pairs = ReadLines(grid, m_layout, kind);
    NameLines(pairs, m_layout, kind);
    const int nameWidth = appserver::NameColumnWidth(QString::fromLatin1(TablesOf(kind).main), QStringLiteral("fd_name"));
    for (const ImportPair &pair : std::as_const(pairs))
        if (const QString fault = appserver::NameFault(pair.cleaned, nameWidth); !fault.isEmpty())
            return refuseName(pair.row, pair.nameColumn, QStringLiteral("项目名称"), pair.cleaned, fault);

    // Everything the workbook writes, or nothing of it.
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);
    const ImportCompany company = FindOrAddCompany(db, recognised.companyName, codes);
    // The company held, then its tables: another program writing the same rows waits until this
    // workbook is in, and a company deleted since it was found gets nothing.
    const ImportTables tables = TablesOf(kind);
    const QString mainTable = QString::fromLatin1(tables.main);
    const QString secondTable = tables.second ? QString::fromLatin1(tables.second) : QString();
    std::optional<StatementWrite> write;
    try {
        write.emplace(db, StatementOwner{QString::number(company.id), company.code, recognised.companyName},
                      secondTable.isEmpty() ? QStringList{mainTable} : QStringList{mainTable, secondTable});
    } catch (const CompanyDeletedError &e) {
        say(path + QStringLiteral("：") + e.message());
        throw;
    }

    say(QStringLiteral("获取数据成功！"));
    say(QStringLiteral("分列成功！"));
    say(QStringLiteral("指标名称设置成功！"));
    // The template's items, in its line order; those no line carries go to the list, after the path.
    const QStringList unmatched =
        MatchLines(db.query(QStringLiteral("select itemid, yitem, itemname from ") + itemList + QStringLiteral(" order by id")), pairs);
    // A figure no row can hold keeps the workbook out (the run goes on with the next): the unit of
    // work rolls back, a company it added with it.
    const UnscaledRows unscaled(db, mainTable);
    if (const QString why = FigureBeyondRange(pairs, unscaled); !why.isEmpty()) {
        say(path + QStringLiteral("：") + why);
        result.refused << QFileInfo(path).fileName() + QStringLiteral("：") + why;
        return Outcome::Skipped;
    }
    if (!unmatched.isEmpty() && m_sink.unmatched) {
        for (const QString &line : QStringList{path} + unmatched)
            m_sink.unmatched(line);
        result.anyUnmatched = true;
    }
    say(QStringLiteral("Code设置成功！"));
    const ImportPeriod period = ReadPeriod(grid, recognised, m_layout, path);
    // The second table takes only the period columns.
    const bool second = !secondTable.isEmpty() && !period.periodColumns.isEmpty();

    const QList<TableBefore> before{{mainTable, ReadYearFigures(*write, mainTable, period.year)},
                                    second ? TableBefore{secondTable, ReadYearFigures(*write, secondTable, period.year)}
                                           : TableBefore{}};

    ImportNote note{QFileInfo(path).fileName(), {}, {}, {}, {}};
    const LinesRead read = WriteLines(m_sink, path, sheet.name, pairs, *write, mainTable,
                                      second ? secondTable : QString(), company.code, period, unscaled, note);
    RecordImportTemplate(db, company.id, recognised.tag, period.year);
    // Figures that each fit may make a total that does not: the workbook is kept out as one with such
    // a figure, its unit of work rolled back.
    const auto totalsBeyondRange = [&] {
        const QString why = QStringLiteral("按本文件的数值算出的合计数超出了可以保存的范围，本文件没有导入。"
                                           "请检查工作簿中过大的数值后重新导入。");
        say(path + QStringLiteral("：") + why);
        result.refused << QFileInfo(path).fileName() + QStringLiteral("：") + why;
        return Outcome::Skipped;
    };
    try {
        FollowImportTotals(*write, before, period.year, read, note);
    } catch (const std::overflow_error &) {
        return totalsBeyondRange();
    }
    if (!m_sink.showStored) {
        note.computed.clear();
        note.carried.clear();
        note.uncomputed.clear();
        note.cleared.clear();
    }
    if (!note.computed.isEmpty())
        say(path + QStringLiteral("：以下合计数表中没有给出，由各项自动计算：") + note.computed.join(QStringLiteral("、")));
    if (!note.carried.isEmpty())
        say(path + QStringLiteral("：") + CarriedTotalsHeading() + note.carried.join(QStringLiteral("、")));
    if (!note.uncomputed.isEmpty())
        say(path + QStringLiteral("：以下合计数没有计算：") + note.uncomputed.join(QStringLiteral("、")));
    if (!note.cleared.isEmpty())
        say(path + QStringLiteral("：以下合计数的项目已改变，但无法重新计算，原有数值已删除：")
            + note.cleared.join(QStringLiteral("、")));
    try {
        write->settle();
    } catch (const std::overflow_error &) {
        return totalsBeyondRange();
    }
    write->commit();
    tx.commit();
    // Said once it stands: a workbook rolled back adds no company.
    if (company.added)
        say(recognised.companyName + QStringLiteral("公司添加成功！"));
    say(QStringLiteral("导入成功！"));
    if (!note.withoutNumber.isEmpty() || !note.sameItem.isEmpty() || !note.computed.isEmpty() || !note.uncomputed.isEmpty()
        || !note.cleared.isEmpty())
        result.notes << note;
    return Outcome::Imported;
}

} // namespace statements
