/*
 * Unpacks single members of an .xlsx file with libzip and turns one sheet's XML into a map of cell
 * values. SheetCells calls ZipEntry twice, first for the shared string table, because cells refer
 * to its entries by index.
 */
#include "xlsx_probe.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

QByteArray ZipEntry(const QString &Path, const char *Name)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(Path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(zip, Name, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(zip, Name, 0)) {
            data.resize(qsizetype(st.size));
            // A short read gives an empty result, never a partly filled buffer.
            if (zip_fread(f, data.data(), st.size) != zip_int64_t(st.size))
                data.clear();
            zip_fclose(f);
        }
    }
    zip_close(zip);
    return data;
}

QMap<QString, QString> SheetCells(const QString &Path, const char *SheetXml)
{
    QStringList strings;
    QXmlStreamReader sst(ZipEntry(Path, "xl/sharedStrings.xml"));
    QString current;
    // A missing table reads as empty input, a parse error that also ends the loop, leaving no
    // strings.
    while (!sst.atEnd()) {
        sst.readNext();
        if (sst.isStartElement() && sst.name() == QLatin1String("si"))
            current.clear();
        else if (sst.isStartElement() && sst.name() == QLatin1String("t"))
            current += sst.readElementText();
        else if (sst.isEndElement() && sst.name() == QLatin1String("si"))
            strings << current;
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(ZipEntry(Path, SheetXml));
    QString ref;
    QString type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
            // A cell without a value keeps this empty string, unlike one absent from the sheet.
            cells.insert(ref, QString());
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            // With type "s", a 2 picks the third string; an index out of range gives an empty one.
            cells[ref] = type == QLatin1String("s") ? strings.value(v.toInt()) : v;
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("t")) {
            cells[ref] = sheet.readElementText(); // inline string
        }
    }
    return cells;
}
