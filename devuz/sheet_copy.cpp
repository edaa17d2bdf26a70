/*
 * Turns a workbook sheet into rows of thirty texts for the scratch table and guesses on the way
 * which kind of statement it holds. TSheetCopier::next() does the work a slice at a time and
 * carries the subtotal counts, the guess and the error cells from one call to the next;
 * CopySheetRows() takes the whole sheet in a single call. The copier keeps only a reference, so
 * the sheet must outlive it.
 */
#include "sheet_copy.h"

#include "appserver/stored_names.h"

namespace devuz {

const QStringList &StatementTypes()
{
    // GuessTableType() picks entries 0, 1 and 2 by index, so the first three must keep their
    // places.
    static const QStringList types{
        QStringLiteral("资产负债表"), QStringLiteral("利润表"),     QStringLiteral("现金流量表"),
        QStringLiteral("利润累计表"), QStringLiteral("现金累计表"), QStringLiteral("利润预算表"),
        QStringLiteral("资产预算表"), QStringLiteral("利润预算累计表")};
    return types;
}

QString TSubtotalNamer::name(const QString &Trimmed)
{
    static const QString prefixes[3] = {QStringLiteral("经营"), QStringLiteral("投资"), QStringLiteral("筹资")};
    // The index stops at 2, so a fourth inflow subtotal still gets 筹资. The counts are not reset,
    // so each sheet needs a namer of its own.
    if (Trimmed == u"现金流入小计")
        return prefixes[std::min(m_inflows++, 2)] + Trimmed;
    if (Trimmed == u"现金流出小计")
        return prefixes[std::min(m_outflows++, 2)] + Trimmed;
    return Trimmed;
}

QString RemoveQuoteCharacters(QString Name)
{
    static const QString quotes = QStringLiteral("?\"“”’‘'");
    Name.removeIf([](QChar c) { return quotes.contains(c); });
    return Name;
}

QString GuessTableType(const QString &Text, const QString &Current)
{
    const QString t = Text.trimmed();
    QString type = Current;
    if (t.contains(u"资产合计"))
        type = StatementTypes()[0];
    if (t.contains(u"营业收入") || t.contains(u"营业利润") || t.contains(u"主营业务收入"))
        type = StatementTypes()[1];
    if (t.contains(u"经营活动") || t.contains(u"销售商品"))
        type = StatementTypes()[2];
    return type;
}

TSheetRows CopySheetRows(const office::WorkbookSheet &Sheet)
{
    TSheetCopier copier(Sheet);
    TSheetRows out;
    out.Rows = copier.next(Sheet.rowCount());
    out.TableType = copier.tableType();
    return out;
}

namespace {

// A text with half a character (a lone surrogate an .xls can hold) or a NUL is stored otherwise by
// each engine (the server refuses a NUL, SQLite keeps it and readers cut the text at it): a name so
// stored no longer finds its rows. The copy stops at it, alike on both, by the rule of every name.
void refuseUnstorableText(const QString &Sheet, int Row, int Column, const QString &Text)
{
    const QString fault = appserver::NameFault(Text);
    if (fault.isEmpty())
        return;
    const QString where = QStringLiteral("第%1行%2列").arg(Row).arg(office::ColumnLetters(Column));
    const QString text = QStringLiteral("文件页“") + Sheet + QStringLiteral("”") + where + QStringLiteral("的文字“")
                         + appserver::ShownName(Text) + QStringLiteral("”") + fault
                         + QStringLiteral("，无法按原样保存，文件页没有复制。请在工作簿中改正这个单元格，重新打开后再复制。");
    throw std::runtime_error(text.toStdString());
}

} // namespace

QList<QStringList> TSheetCopier::next(int Rows)
{
    // Rows count from 1. A sheet of 700 rows taken by 300 gives 1–300, 301–600 and 601–700; a
    // further call returns an empty list and leaves m_next at 701.
    const int last = std::min(rowCount(), m_next + Rows - 1);
    const int columns = std::min(m_sheet.columnCount(), kScratchColumns);
    QList<QStringList> out;
    out.reserve(std::max(0, last - m_next + 1));
    for (int r = m_next; r <= last; ++r) {
        QStringList row;
        row.reserve(kScratchColumns);
        const QString named = m_namer.name(m_sheet.cell(r, 1).plainText().trimmed());
        refuseUnstorableText(m_sheet.name, r, 1, named);
        m_tableType = GuessTableType(named, m_tableType);
        // Column A has to be in the row before the others are read, because an error cell further
        // right records it through row.first().
        row << RemoveQuoteCharacters(named);
        for (int c = 2; c <= kScratchColumns; ++c) {
            static const office::WorkbookCell none;
            const office::WorkbookCell &cell = c <= columns ? m_sheet.cell(r, c) : none;
            if (cell.kind == office::CellKind::Error)
                m_errorCells << TSheetErrorCell{r, c, cell.text, row.first()};
            row << cell.plainText().trimmed();
            refuseUnstorableText(m_sheet.name, r, c, row.last());
        }
        out << row;
    }
    // Reached only when no text was refused. After a throw the slice counts as not taken although
    // the namer has already counted its subtotals, so the copy has to start over with a new
    // copier.
    m_next = last + 1;
    return out;
}

} // namespace devuz
