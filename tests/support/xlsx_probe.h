#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Reads a written workbook back as the zip of XML parts it is.

// One member of the zip container; empty when the file or the member is missing.
QByteArray ZipEntry(const QString &Path, const char *Name);

// A sheet's cells as the file holds them: reference -> value, shared and inline strings resolved.
QMap<QString, QString> SheetCells(const QString &Path, const char *SheetXml = "xl/worksheets/sheet1.xml");
