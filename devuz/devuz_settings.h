#pragma once

// What DevUz takes from the main program: setup.scf (the office suite, the last statement format,
// the handed-over company's id) and the company cache Corps.cds, both in the home folder. DevUz
// writes nothing back but the statement format.

#include <QString>

#include <optional>

namespace devuz {

struct TDevUzSettings {
    bool SetupExists = false;
    QString OfficeSoft = QStringLiteral("word");                   // [office] soft
    QString SpreadsheetProgId = QStringLiteral("excel.application"); // [office] excel; drives nothing
    QString FormatSetting = QStringLiteral("0");                   // [office] type
    QString HandOverCorpId = QStringLiteral("0");                  // [devuz] devuz
    // [devuz] view: the user who handed the company over holds 数据查看 ("1"); any other value, or
    // none (a hand-over that did not say), shows nothing of the stored figures.
    bool ShowStoredFigures = false;
};

// Missing file: the defaults. A file whose soft reads empty: soft, excel and type take the
// defaults all the same.
TDevUzSettings ReadDevUzSettings(const QString &SetupPath);

// [office] type, written each time the user picks a format; false with the reason in Error when
// the file cannot be written.
bool WriteFormatSetting(const QString &SetupPath, const QString &Format, QString *Error = nullptr);

struct THandedCompany {
    QString Id;
    QString Code;   // corpcode
    QString Name;   // corpname
};

// The company cache in Folder, whatever the case of its name; empty when there is none.
QString CorpsCacheFile(const QString &Folder);

// The row of the company cache whose id is CorpId; nullopt when there is none (or no cache file).
// A cache that cannot be read throws (dataset::Error).
std::optional<THandedCompany> FindHandedCompany(const QString &Folder, const QString &CorpId);

} // namespace devuz
