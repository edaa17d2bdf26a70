#include "batch_import.h"

#include "amount.h"
#include "following_totals.h"
#include "statement_tables.h"
#include "statement_write.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"
#include "platform/codepage.h"
#include "shell/company_record.h"
#include "shell/current_user.h"

#include <QDir>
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

// Names compared without the marks that differ between workbooks and templates.
QString MatchForm(const QString &name, ImportLayout layout)
{
    QString out = name;
    for (const QString &mark : {QStringLiteral("："), QStringLiteral("（"), QStringLiteral("）"), QStringLiteral("*"),
                                QStringLiteral("”"), QStringLiteral("“"), QStringLiteral("\""), QStringLiteral("、"),
                                QStringLiteral(":"), QStringLiteral("("), QStringLiteral(")")})
        out.remove(mark);
    if (layout == ImportLayout::Tarvel)
        out.remove(QStringLiteral("　"));
    return out.trimmed();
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

// The next company code: one more than the largest all-digit code, counted on while taken.
QString NextCompanyCode(appserver::Database &db)
{
    const dataset::DataSet codes = db.query(QStringLiteral("select CorpCode from corp"));
    qint64 largest = 0;
    for (int r = 0; r < codes.rowCount(); ++r) {
        const QString code = codes.asString(r, 0).trimmed();
        bool digits = !code.isEmpty() && code.size() <= 15;
        for (const QChar c : code)
            digits = digits && c >= u'0' && c <= u'9';
        if (digits)
            largest = std::max(largest, code.toLongLong());
    }
    for (qint64 next = largest + 1;; ++next) {
        const QString code = QString::number(next).rightJustified(6, u'0');
        if (db.query(QStringLiteral("select count(*) from corp where CorpCode = ?"), {code}).asInteger(0, 0) == 0)
            return code;
    }
}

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

double ImportGrid::number(int row, int column) const
{
    if (!m_sheet)
        return 0;
    const office::WorkbookCell &cell = m_sheet->cell(row - m_shift, column);
    if (cell.kind == office::CellKind::Number)
        return cell.number;
    if (cell.kind != office::CellKind::Text)
        return 0;
    bool ok = false;
    const double value = text(row, column).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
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

ImportRunResult BatchImport::run(const QStringList &files)
{
    ImportRunResult result;
    for (qsizetype i = 0; i < files.size(); ++i) {
        ++result.workbooks;
        const Outcome outcome = importOne(files[i], int(i) + 1, result);
        if (outcome == Outcome::NotRecognised)
            ++result.notRecognised;
        if (outcome == Outcome::Stop) {
            result.stopped = true;
            break;
        }
    }
    return result;
}

BatchImport::Outcome BatchImport::importOne(const QString &path, int number, ImportRunResult &result)
{
    const bool zp3 = m_layout == ImportLayout::ZP3;
    say(QString(zp3 ? 89 : 63, u'='));
    say(QStringLiteral("开始导入第") + QString::number(number) + QStringLiteral("个文件！"));

    office::Workbook book;
    try {
        book = office::ReadWorkbook(path);
    } catch (const office::WorkbookError &e) {
        say(QStringLiteral("无法读取表格文件：") + path + QStringLiteral("，") + office::WorkbookRefusalText(e, path));
        return zp3 ? Outcome::NotRecognised : Outcome::Skipped;
    }
    const office::WorkbookSheet noSheet;
    const office::WorkbookSheet &sheet = book.sheets.isEmpty() ? noSheet : book.sheets.first();

    // Recognition: template, statement kind, company name and period text.
    int shift = 0;
    QString listFormat;
    QString tag;
    std::optional<StatementKind> kind;
    QString listWord;
    QString companyName;
    QString period;
    if (zp3) {
        QString d3 = RawText(sheet, 0, 3, 4).trimmed();
        // A workbook without the first row: read one row lower.
        if (!d3.startsWith(QStringLiteral("企业"))) {
            shift = 1;
            d3 = RawText(sheet, shift, 3, 4).trimmed();
        }
        for (const Zp3Template &t : kZp3Templates) {
            if (d3 == QString::fromUtf8(t.title)) {
                listFormat = QString::fromLatin1(t.listFormat);
                tag = QString::fromLatin1(t.tag);
            }
        }
        if (listFormat.isEmpty()) {
            say(path + QStringLiteral("未知的报告类型!"));
            return Outcome::NotRecognised;
        }
        const bool infoRow = RawText(sheet, shift, 7, 1).contains(QStringLiteral("报表信息"));
        const QString heading = RawText(sheet, shift, infoRow ? 8 : 7, 1).trimmed();
        if (heading == u"资产") {
            kind = StatementKind::BalanceSheet;
        } else if (heading == u"项目") {
            const QString amount = RawText(sheet, shift, infoRow ? 8 : 7, 2).trimmed();
            if (amount == u"本期数" || amount == u"本期金额")
                kind = StatementKind::IncomeStatement;
            else if (amount == u"期末余额")
                kind = StatementKind::BalanceSheet;
            else if (amount == u"金额")
                kind = StatementKind::CashFlow;
        }
        if (kind)
            listWord = QString::fromLatin1(TablesOf(*kind).word);
        companyName = RawText(sheet, shift, 2, 2).trimmed();
        period = RawText(sheet, shift, 3, 2).trimmed();
    } else {
        const QStringList items = SplitCommaText(RawText(sheet, 0, 1, 1).trimmed());
        if (items.size() != 3) {
            say(path + QStringLiteral("未知的报告类型!"));
            return Outcome::Skipped;
        }
        listFormat = QStringLiteral("db_%1_list1");
        tag = QStringLiteral("TR");
        const QString title = items[2];
        // Tested in this order: the last test that holds gives the kind, the first the list.
        const std::pair<const char *, StatementKind> tests[] = {{"资产", StatementKind::BalanceSheet},
                                                                {"现金", StatementKind::CashFlow},
                                                                {"利润", StatementKind::IncomeStatement}};
        for (const auto &[word, k] : tests) {
            if (!title.contains(QString::fromUtf8(word)))
                continue;
            if (!kind)
                listWord = QString::fromLatin1(TablesOf(k).word);
            kind = k;
        }
        companyName = items[0].trimmed();
        period = items[1].trimmed();
    }
    if (!kind) {
        say(path + QStringLiteral("未知的表格类型!"));
        return zp3 ? Outcome::NotRecognised : Outcome::Skipped;
    }
    // A workbook without its company must not write into another company's statements.
    if (companyName.isEmpty()) {
        say(path + QStringLiteral("缺少公司名称!"));
        return zp3 ? Outcome::NotRecognised : Outcome::Stop;
    }
    const QString itemList = checkedTemplateTable(listFormat.arg(listWord));

    // Everything the workbook writes, or nothing of it.
    appserver::Database &db = appserver::AppServer::database();
    appserver::Transaction tx(db);

    QString companyCode;
    qint64 companyId = 0;
    {
        const dataset::DataSet found = db.query(
            QStringLiteral("select id, CorpCode from corp where CorpName = ? and userid = ? order by id"),
            {companyName, CurUser().Id});
        if (found.rowCount() > 0) {
            companyId = found.asInteger(0, 0);
            companyCode = found.asString(0, 1).trimmed();
        } else {
            companyCode = NextCompanyCode(db);
            companyId = InsertCompany(companyName, companyCode, kImportVocation, CurUser().OrgId, CurUser().Id);
            say(companyName + QStringLiteral("公司添加成功！"));
        }
    }
    // The company held, then its tables: another program writing the same rows waits until this
    // workbook is in, and a company deleted since it was found gets nothing.
    const ImportTables tables = TablesOf(*kind);
    const QString mainTable = QString::fromLatin1(tables.main);
    const QString secondTable = tables.second ? QString::fromLatin1(tables.second) : QString();
    std::optional<StatementWrite> write;
    try {
        write.emplace(db, StatementOwner{QString::number(companyId), companyCode, companyName},
                      secondTable.isEmpty() ? QStringList{mainTable} : QStringList{mainTable, secondTable});
    } catch (const CompanyDeletedError &e) {
        say(path + QStringLiteral("：") + e.message());
        throw;
    }

    const ImportGrid grid(sheet, shift);
    say(QStringLiteral("获取数据成功！"));

    // The statement's lines: left pairs first, in row order, then the right ones.
    QList<ImportPair> pairs;
    {
        struct Columns {
            int name;
            int value;
        };
        QList<Columns> sides;
        const int first = zp3 ? 8 : 2;
        if (zp3)
            sides = *kind == StatementKind::CashFlow ? QList<Columns>{{1, 2}, {3, 4}} : QList<Columns>{{1, 3}, {4, 6}};
        else
            sides = *kind == StatementKind::BalanceSheet ? QList<Columns>{{1, 3}, {5, 7}} : QList<Columns>{{1, 3}};
        for (const Columns &side : sides)
            for (int row = first; row <= grid.lastRow() + 1; ++row)
                pairs << ImportPair{grid.text(row, side.name), grid.number(row, side.value), {}, {},
                                    grid.error(row, side.value), grid.sheetRow(row), side.value};
    }
    say(QStringLiteral("分列成功！"));

    // The template's items, in its line order.
    const dataset::DataSet items =
        db.query(QStringLiteral("select itemid, yitem from ") + itemList + QStringLiteral(" order by id"));

    for (ImportPair &pair : pairs) {
        pair.cleaned = pair.name;
        if (!zp3)
            pair.cleaned.remove(QStringLiteral("　"));
        pair.cleaned = pair.cleaned.trimmed();
    }
    if (*kind == StatementKind::CashFlow)
        NameCashFlowLines(pairs, m_layout);
    say(QStringLiteral("指标名称设置成功！"));

    // Matching: a line takes the code of the last template item whose caption it carries.
    {
        const bool oldTemplate = zp3 && tag == u"QLT4";
        QHash<QString, QString> codeOfCaption; // the first row of a caption gives its code
        QStringList captions;
        for (int r = 0; r < items.rowCount(); ++r) {
            const QString caption = items.asString(r, 1).trimmed();
            if (!codeOfCaption.contains(caption))
                codeOfCaption.insert(caption, items.asString(r, 0).trimmed());
            captions << caption;
        }
        QStringList pairForms;
        for (const ImportPair &pair : std::as_const(pairs)) {
            QString name = pair.cleaned;
            if (oldTemplate)
                name.replace(QStringLiteral("账"), QStringLiteral("帐"));
            else
                name.replace(QStringLiteral("帐"), QStringLiteral("账"));
            pairForms << MatchForm(name, m_layout);
        }
        bool pathSaid = false;
        for (const QString &caption : std::as_const(captions)) {
            const QString wanted = MatchForm(caption, m_layout);
            bool matched = false;
            for (qsizetype p = 0; p < pairs.size(); ++p) {
                if (pairForms[p] == wanted) {
                    pairs[p].code = codeOfCaption.value(caption);
                    matched = true;
                }
            }
            if (!matched && m_sink.unmatched) {
                if (!pathSaid)
                    m_sink.unmatched(path);
                pathSaid = true;
                m_sink.unmatched(caption);
                result.anyUnmatched = true;
            }
        }
    }
    say(QStringLiteral("Code设置成功！"));

    // The period: year and month.
    QString year;
    int month = 0;
    int dateYear = 0;
    if (zp3 && grid.yearMonth(3, 2, dateYear, month)) {
        year = QString::number(dateYear);
    } else {
        bool ok = false;
        year = period.left(4);
        month = (zp3 ? period.mid(4, 2) : period.mid(5)).toInt(&ok);
        if (!ok || month < 1 || month > 12)
            BadPeriod(path, period);
    }
    const QString monthColumn = QStringLiteral("fd_month%1").arg(month);
    const QString extraColumn = month == 3    ? QStringLiteral("Fd_quarter1")
                                : month == 6  ? QStringLiteral("Fd_demi1")
                                : month == 12 ? QStringLiteral("fd_year")
                                              : QString();

    // The year as it was, for the totals the workbook does not give, which follow its lines.
    const YearFigures mainBefore = ReadYearFigures(*write, mainTable, year);
    const YearFigures secondBefore =
        secondTable.isEmpty() || extraColumn.isEmpty() ? YearFigures() : ReadYearFigures(*write, secondTable, year);
    QSet<QString> given;

    // Each line updates its row when the row is there, else it is inserted.
    const QString rowKey = QStringLiteral(" where fd_date = ? and fd_comcode = ? and fd_name = ? and fd_code = ?");
    for (const ImportPair &pair : std::as_const(pairs)) {
        if (pair.cleaned.isEmpty())
            continue;
        // An error value is no figure: the line keeps what it had, and the log names the cell.
        if (!pair.error.isEmpty()) {
            say(path + QStringLiteral("：工作表“") + sheet.name + QStringLiteral("”第") + QString::number(pair.row)
                + QStringLiteral("行") + office::ColumnLetters(pair.column) + QStringLiteral("列（") + pair.cleaned
                + QStringLiteral("）是错误值") + pair.error + QStringLiteral("，没有导入！"));
            continue;
        }
        // 元 to 万元; figures per share and ratios are no amounts and stay as read.
        const QVariant value = isUnscaledItemName(pair.cleaned) ? pair.value : pair.value / 10000;
        const QVariantList key{year, companyCode, pair.cleaned, boundText(pair.code)};
        QStringList columns{monthColumn};
        if (!extraColumn.isEmpty())
            columns << extraColumn;
        const auto write = [&](const QString &table, const QStringList &valueColumns) {
            QStringList sets;
            QVariantList params;
            for (const QString &column : valueColumns) {
                sets << column + QStringLiteral(" = ?");
                params << value;
            }
            if (db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                               + rowKey,
                           params + key)
                > 0)
                return;
            // An item's row under another name (renamed since) takes the figure: one row per item.
            QStringList taken;
            for (const QString &column : valueColumns)
                taken << column + QStringLiteral(" = excluded.") + column;
            db.execute(QStringLiteral("insert into ") + table + QStringLiteral(" (fd_flag, fd_code, fd_date, fd_comcode, fd_name, ")
                           + valueColumns.join(QStringLiteral(", ")) + QStringLiteral(") values ('1', ?, ?, ?, ?")
                           + QStringLiteral(", ?").repeated(valueColumns.size()) + u')'
                           + (pair.code.isEmpty() ? QString()
                                                  : appserver::statementRowConflict(table) + QStringLiteral(" do update set ")
                                                        + taken.join(QStringLiteral(", "))),
                       QVariantList{boundText(pair.code), year, companyCode, pair.cleaned} + params);
        };
        write(mainTable, columns);
        if (!extraColumn.isEmpty() && !secondTable.isEmpty())
            write(secondTable, {extraColumn});
        if (!pair.code.isEmpty())
            given.insert(pair.code);
        if (m_sink.processEvents)
            m_sink.processEvents();
    }
    write->wrote(mainTable, year);
    if (!secondTable.isEmpty() && !extraColumn.isEmpty())
        write->wrote(secondTable, year);

    // The template the company's year was imported with: its format is the one whose totals follow.
    if (db.execute(QStringLiteral("update CorpTable set TableType = ? where CorpID = ? and idate = ?"),
                   {tag, companyId, year})
        == 0)
        db.execute(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) values (?, ?, ?)"),
                   {companyId, tag, year});
    FollowTotals(*write, mainTable, year, mainBefore, given);
    if (!secondTable.isEmpty() && !extraColumn.isEmpty())
        FollowTotals(*write, secondTable, year, secondBefore, given);
    write->settle();
    say(QStringLiteral("导入成功！"));
    write->commit();
    tx.commit();
    return Outcome::Imported;
}

} // namespace statements
