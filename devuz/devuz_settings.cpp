/*
 * Reads DevUz's share of the setup file and finds the handed-over company in the cache. The
 * initial values of TDevUzSettings serve as the fallback in the lookups, so the defaults stand in
 * one place, the struct. ReadDevUzSettings supplies the id that a caller passes on to
 * FindHandedCompany, which asks CorpsCacheFile for the file and scans its rows.
 */
#include "devuz_settings.h"

#include "dataset/dataset.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace devuz {

namespace {
const QString kOffice = QStringLiteral("office");
} // namespace

TDevUzSettings ReadDevUzSettings(const QString &SetupPath)
{
    TDevUzSettings s;
    if (!QFileInfo(SetupPath).isFile())
        return s;
    s.SetupExists = true;
    const platform::IniFile ini(SetupPath);
    const QString soft = ini.readString(kOffice, QStringLiteral("soft"), s.OfficeSoft);
    if (!soft.isEmpty()) {
        s.OfficeSoft = soft;
        s.SpreadsheetProgId = ini.readString(kOffice, QStringLiteral("excel"), s.SpreadsheetProgId);
        s.FormatSetting = ini.readString(kOffice, QStringLiteral("type"), s.FormatSetting);
    }
    s.HandOverCorpId = ini.readString(QStringLiteral("devuz"), QStringLiteral("devuz"), s.HandOverCorpId);
    // Only a lone "1" counts once the blanks around it are gone: " 1 " shows the figures, "01" and
    // "true" do not.
    s.ShowStoredFigures = ini.readString(QStringLiteral("devuz"), QStringLiteral("view")).trimmed() == u"1";
    return s;
}

bool WriteFormatSetting(const QString &SetupPath, const QString &Format, QString *Error)
{
    platform::IniFile ini(SetupPath);
    const bool written = ini.writeString(kOffice, QStringLiteral("type"), Format);
    if (!written && Error)
        *Error = ini.errorString();
    return written;
}

QString CorpsCacheFile(const QString &Folder)
{
    const QDir dir(Folder);
    // The folder is listed because a fixed name would miss "CORPS.CDS" on a file system that tells
    // case apart. Of several spellings the first one listed wins.
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &name : names)
        if (name.compare(u"corps.cds", Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

std::optional<THandedCompany> FindHandedCompany(const QString &Folder, const QString &CorpId)
{
    const QString file = CorpsCacheFile(Folder);
    if (file.isEmpty())
        return std::nullopt;
    const dataset::DataSet corps = dataset::DataSet::loadFromFile(file);
    const int id = corps.fieldIndex(QStringLiteral("id"));
    if (id < 0)
        return std::nullopt;
    // Ids are compared as text, and only the wanted one is trimmed: " 12 " finds the row "12",
    // "012" does not. The first matching row ends the search.
    const QString wanted = CorpId.trimmed();
    for (int row = 0; row < corps.rowCount(); ++row) {
        if (corps.asString(row, id) != wanted)
            continue;
        THandedCompany c;
        c.Id = wanted;
        if (corps.hasField(QStringLiteral("corpcode")))
            c.Code = corps.asString(row, QStringLiteral("corpcode")).trimmed();
        if (corps.hasField(QStringLiteral("corpname")))
            c.Name = corps.asString(row, QStringLiteral("corpname")).trimmed();
        return c;
    }
    return std::nullopt;
}

} // namespace devuz
