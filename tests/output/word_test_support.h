#pragma once

// Shared by the Word and PowerPoint writer tests: data packets, the system's text styles, and
// views of the tables a writer left in its document.

#include "dataset/dataset.h"
#include "office/docx_document.h"
#include "output/text_styles.h"
#include "output/word_writer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>

// UTF-8 texts as a list.
inline QStringList L(std::initializer_list<const char *> Items)
{
    QStringList list;
    for (const char *item : Items)
        list << QString::fromUtf8(item);
    return list;
}

// A data packet as the exhibits build it: string fields, one row per record.
inline dataset::DataSet Packet(const QStringList &Fields, const QList<QStringList> &Rows)
{
    dataset::DataSet ds;
    for (const QString &f : Fields)
        ds.addField(f, dataset::FieldType::String, 50);
    for (const QStringList &r : Rows) {
        QVariantList values;
        for (const QString &v : r)
            values << v;
        ds.appendRow(values);
    }
    return ds;
}

// Fields f0 .. f(n-1).
inline dataset::DataSet Packet(int Fields, const QList<QStringList> &Rows)
{
    QStringList names;
    for (int i = 0; i < Fields; ++i)
        names << QStringLiteral("f%1").arg(i);
    return Packet(names, Rows);
}

// The styles of the system's set (seed rows of db_font), body line spacing as given.
inline TTextStyles SystemStyles(const QString &LineSpacing = QStringLiteral("1"))
{
    TTextStyles s;
    s.FontNames = {QStringLiteral("黑体"), QStringLiteral("黑体"), QStringLiteral("宋体"),
                   QStringLiteral("宋体"), QStringLiteral("宋体"), QStringLiteral("宋体")};
    s.FontSizes = {QStringLiteral("16"), QStringLiteral("14"), QStringLiteral("12"),
                   QStringLiteral("10.5"), QStringLiteral("10.5"), QStringLiteral("9")};
    s.BodyLineSpacing = LineSpacing;
    return s;
}

inline TWordWriterSettings Suite(const QString &Soft = QStringLiteral("word"))
{
    TWordWriterSettings settings;
    settings.Soft = Soft;
    settings.Word = Soft == QLatin1String("wps") ? QStringLiteral("wps.application") : QStringLiteral("word.application");
    return settings;
}

// The package of the writer's document as name → bytes.
inline QMap<QString, QByteArray> PartsOf(const office::DocxDocument &Doc)
{
    QMap<QString, QByteArray> parts;
    for (const auto &[name, bytes] : Doc.toParts())
        parts.insert(name, bytes);
    return parts;
}

// The last table of the document, and the block index where it stands.
inline const office::Table &LastTable(const office::DocxDocument &Doc, int *Index = nullptr)
{
    for (int i = Doc.blockCount() - 1; i >= 0; --i)
        if (const auto *t = std::get_if<office::Table>(&Doc.block(i))) {
            if (Index)
                *Index = i;
            return *t;
        }
    throw std::logic_error("no table in the document");
}

// "r,c:WxH" of every merged area, in row order.
inline QStringList Merges(const office::Table &T)
{
    QStringList found;
    for (int r = 1; r <= T.rowCount(); ++r)
        for (int c = 1; c <= T.columnCount(); ++c) {
            const office::TableCell &x = T.cell(r, c);
            if (!T.isCovered(r, c) && (x.rowSpan > 1 || x.columnSpan > 1))
                found << QStringLiteral("%1,%2:%3x%4").arg(r).arg(c).arg(x.columnSpan).arg(x.rowSpan);
        }
    return found;
}

// The texts of one grid row ("" for covered cells).
inline QStringList RowText(const office::Table &T, int Row)
{
    QStringList texts;
    for (int c = 1; c <= T.columnCount(); ++c)
        texts << (T.isCovered(Row, c) ? QString() : T.cell(Row, c).text());
    return texts;
}

inline bool CellBold(const office::Table &T, int Row, int Column)
{
    const office::TableCell &x = T.cell(Row, Column);
    bool any = false;
    for (const office::Paragraph &p : x.paragraphs)
        for (const office::Run &run : p.runs) {
            if (!run.format.bold)
                return false;
            any = true;
        }
    return any;
}
