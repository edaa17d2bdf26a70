#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// An INI file read and written the way the Windows profile functions behind TIniFile do it:
// - "[Section]" and "Key=Value" lines; section and key names are kept as written and matched
//   case-insensitively, blanks around names and values are ignored on read;
// - values are taken verbatim: no quoting, no escaping, no inline comments (';' and '=' are
//   ordinary characters of a value); lines starting with ';' are comments;
// - the first of duplicate sections or keys is the one read and written;
// - changing one value leaves every other line (comments, order, blank lines) as it was;
// - the file is read anew by every call and every write goes to disk at once, atomically;
//   a missing file reads as empty.
// The file is UTF-8 text.
class IniFile {
public:
    explicit IniFile(const QString &path);

    QString fileName() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Decimal, or hexadecimal written "0x1F" or "$1F"; anything else gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue = 0) const;
    // An integer value other than 0 is true; a value that is not an integer gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue = false) const;

    // Writes return false (and leave the file as it was) when the file cannot be written;
    // errorString() then says why ("磁盘空间不足").
    // Line breaks inside a value are written as blanks: the file holds one line per value.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);   // "1" or "0"

    // As TIniFile: a section "exists" when it holds at least one key.
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;                       // every section header, in file order
    QStringList keys(const QString &section) const;     // keys of the section, in file order

    bool eraseSection(const QString &section);          // every section of that name, with its lines
    bool deleteKey(const QString &section, const QString &key);

    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
};

} // namespace platform
