// Writes the fuzz targets' seeds from the test fixtures with the program's own writers:
//   fuzz_seeds FIXTURES CORPUS
// CORPUS/<target>/ gets the data sets of the sample company's tables, INI files and connection
// strings as the login writes them, table layouts of its statement rows, the item references of
// its tables as formulas, and backup archives of a folder of its files.

#include "appserver/seed_data.h"
#include "dataset/dataset.h"
#include "fuzz_support.h"
#include "fuzz_zip.h"
#include "output/table_layout.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "statements/data_backup.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>

namespace {

// main loads the sample tables once and passes them to generators, each of which builds inputs for
// one or two targets, in memory or in the scratch folder. All of them hand their bytes to Seed,
// the one function that writes into the corpus. Seed takes the corpus folder from this variable,
// so main must set it before the first generator runs. A seed that cannot be written is reported
// on stderr and the run goes on, still ending with exit code 0.
QString g_corpus;

void Seed(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(g_corpus + u'/' + target);
    if (!fuzz::WriteFile(g_corpus + u'/' + target + u'/' + name, bytes))
        std::fprintf(stderr, "cannot write seed %s/%s\n", qPrintable(target), qPrintable(name));
}

// Nulls, and cells missing from a short row, are skipped, so a column without values counts as
// numeric. Text that is empty but not null fails the conversion. With whole set, "12.5" fails, and
// so does a number beyond 64 bits.
bool AllNumbers(const appserver::SeedTable &table, int column, bool whole)
{
    for (const QVariantList &row : table.rows) {
        const QVariant v = row.value(column);
        if (v.isNull())
            continue;
        bool ok = false;
        if (whole)
            v.toString().toLongLong(&ok);
        else
            v.toString().toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

void DataSets(const QList<appserver::SeedTable> &tables)
{
    for (const appserver::SeedTable &table : tables) {
        dataset::DataSet ds;
        for (int c = 0; c < table.columns.size(); ++c) {
            // Integer is tried first because whole numbers also pass as Float: 1 and 2 give
            // Integer, 1 and 2.5 give Float, 1 and "n/a" give String. Codes with leading zeros
            // such as 0100 parse too, so a column of them becomes Integer.
            const dataset::FieldType type = AllNumbers(table, c, true)    ? dataset::FieldType::Integer
                                            : AllNumbers(table, c, false) ? dataset::FieldType::Float
                                                                          : dataset::FieldType::String;
            ds.addField(table.columns.at(c), type, type == dataset::FieldType::String ? 255 : 0);
        }
        // The types above were decided on every row, so a column can be String although the 40
        // rows kept here hold only numbers.
        for (qsizetype r = 0; r < table.rows.size() && r < 40; ++r)
            ds.appendRow(table.rows.at(r));
        Seed(QStringLiteral("dataset"), table.table + QStringLiteral(".cds"), ds.toBytes());
    }
    // Every field type once, NULLs among them.
    dataset::DataSet kinds;
    kinds.addField(QStringLiteral("CorpCode"), dataset::FieldType::String, 20);
    kinds.addField(QStringLiteral("Level"), dataset::FieldType::Integer);
    kinds.addField(QStringLiteral("Amount"), dataset::FieldType::Float);
    kinds.addField(QStringLiteral("Listed"), dataset::FieldType::Boolean);
    kinds.addField(QStringLiteral("Created"), dataset::FieldType::DateTime);
    kinds.addField(QStringLiteral("Logo"), dataset::FieldType::Blob);
    // Values follow the order of the addField calls. The blob's length is given explicitly, so it
    // is exactly four bytes without a terminator.
    kinds.appendRow({QStringLiteral("100001"), 2, 1234.56, true, QDateTime::fromSecsSinceEpoch(1262304000),
                     QByteArray("\x89PNG", 4)});
    // This second row also takes fuzz_dataset into sorting and indexing, which it skips for fewer
    // than two rows.
    kinds.appendRow({QStringLiteral("华信机械"), QVariant(), -0.5, false, QVariant(), QVariant()});
    Seed(QStringLiteral("dataset"), QStringLiteral("kinds.cds"), kinds.toBytes());
}

// The third link varies the spelling: lower-case keys, blanks around the equals sign, dbname for
// the database, a non-ASCII name and a value that itself contains an equals sign. Entry 1 also
// goes into the INI seed, so the order matters.
const QStringList kLinks = {QStringLiteral("Driver=QSQLITE;Database=/home/adviser/.morvex/MorvexKVRN.sqlite"),
                            QStringLiteral("Driver=QPSQL;Host=localhost;Port=5432;Database=morvexkvrn;User=morvex"),
                            QStringLiteral("driver=qpsql; host = 10.0.0.7 ;dbname=报表;options=sslmode=require")};

void IniAndConnections()
{
    for (qsizetype i = 0; i < kLinks.size(); ++i) {
        Seed(QStringLiteral("connection"), QStringLiteral("link%1.txt").arg(i), kLinks.at(i).toUtf8());
        // Matches the target's third reading of its input, which decodes base64 and then code page
        // 936; the .txt seed serves the plain UTF-8 reading.
        Seed(QStringLiteral("connection"), QStringLiteral("link%1.b64").arg(i), platform::toCp936(kLinks.at(i)).toBase64());
    }
    const QString path = fuzz::ScratchFolder() + QStringLiteral("/Morvex.ini");
    platform::IniFile ini(path);
    ini.writeString(QStringLiteral("LUser"), QStringLiteral("User"), QStringLiteral("总掌柜"));
    ini.writeString(QStringLiteral("LUser"), QStringLiteral("Userbm"), QStringLiteral("0001"));
    ini.writeString(QStringLiteral("Server Link"), QStringLiteral("LinkString"),
                    QString::fromLatin1(platform::toCp936(kLinks.at(1)).toBase64()));
    ini.writeInteger(QStringLiteral("edition"), QStringLiteral("all"), 1);
    ini.writeString(QStringLiteral("office"), QStringLiteral("soft"), QStringLiteral("wps"));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray text = file.readAll();
    Seed(QStringLiteral("ini"), QStringLiteral("Morvex.ini"), text);
    QByteArray crlf = text;
    crlf.replace("\n", "\r\n");
    // Adds by hand a byte order mark, a comment line, a quoted value followed by a comment, and a
    // key and value starting with a dollar sign.
    Seed(QStringLiteral("ini"), QStringLiteral("bom-crlf.ini"),
         "\xEF\xBB\xBF; comment\r\n" + crlf + "[Quotes]\r\nQ=\"a b\" ;x\r\n$hex=$1F\r\n");
}

void Layouts(const QList<appserver::SeedTable> &tables)
{
    for (const appserver::SeedTable &table : tables) {
        // The header needs three columns: the first stands alone and the next two form a group.
        if (table.columns.size() < 3 || table.rows.isEmpty())
            continue;
        QList<TLayoutColumn> columns{{table.columns.at(0), {}},
                                     {QStringLiteral("2009年"), {table.columns.at(1), table.columns.at(2)}}};
        for (qsizetype c = 3; c < table.columns.size() && c < 6; ++c)
            columns.append({table.columns.at(c), {}});
        QList<QStringList> rows;
        // fuzz_layout draws the picture only for inputs of at most 20 lines and 512 bytes; eight
        // rows keep the line count low.
        for (qsizetype r = 0; r < table.rows.size() && r < 8; ++r) {
            QStringList values;
            // Takes the same first six columns as the header, so each row has one value per leaf
            // column; a missing cell becomes empty text. Semicolons and parentheses are dropped:
            // "(12;5)" becomes "125".
            for (qsizetype c = 0; c < table.columns.size() && c < 6; ++c)
                values << table.rows.at(r).value(c).toString().remove(u';').remove(u'(').remove(u')');
            rows << values;
        }
        const QStringList layout =
            ComposeTableLayout(table.table, QStringLiteral("单位：元"), ComposeHeaderLine(columns), rows);
        Seed(QStringLiteral("layout"), table.table + QStringLiteral(".txt"), layout.join(u'\n').toUtf8());
    }
}

void Formulas(const QList<appserver::SeedTable> &tables)
{
    // The item references the sample company's tables hold, alone and in arithmetic.
    static const QRegularExpression reference(QStringLiteral("^[^\\s]+@db_\\w+<[^>]*>$"));
    QStringList found;
    // Only a cell that is a reference from start to end counts. Duplicates are dropped and the
    // first 20 in table order are kept.
    for (const appserver::SeedTable &table : tables)
        for (const QVariantList &row : table.rows)
            for (const QVariant &cell : row)
                if (reference.match(cell.toString()).hasMatch() && !found.contains(cell.toString()) && found.size() < 20)
                    found << cell.toString();
    for (qsizetype i = 0; i < found.size(); ++i) {
        Seed(QStringLiteral("formula"), QStringLiteral("reference%1.txt").arg(i), found.at(i).toUtf8());
        // Each reference is paired with the next, the last wrapping round to the first: of A, B
        // and C, the third seed starts with (C-A)/A*0100. The two further lines serve as the
        // periods fuzz_formula puts in its factor table.
        Seed(QStringLiteral("formula"), QStringLiteral("ratio%1.txt").arg(i),
             QStringLiteral("(%1-%2)/%2*0100\n0100-50\n0200+1.5E-5").arg(found.at(i), found.at((i + 1) % found.size())).toUtf8());
    }
}

// The same files go to the scratch folder for the program's own backup and into entries for the
// unencrypted zip, so both archives start from equal content.
void Backups(const QString &fixtures)
{
    const QString folder = fuzz::ScratchFolder() + QStringLiteral("/backup-source");
    QDir().mkpath(folder + QStringLiteral("/report"));
    const QStringList files = QDir(fixtures + QStringLiteral("/report_company")).entryList({QStringLiteral("corp*.tsv")});
    QList<QPair<QByteArray, QByteArray>> entries;
    for (const QString &name : files) {
        QFile in(fixtures + QStringLiteral("/report_company/") + name);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        fuzz::WriteFile(folder + u'/' + name, bytes);
        entries.append({name.toUtf8(), bytes});
    }
    const QByteArray page("<html>报告</html>");
    fuzz::WriteFile(folder + QStringLiteral("/report/page.htm"), page);
    entries.append({QByteArray("report/page.htm"), page});
    const QString archive = fuzz::ScratchFolder() + QStringLiteral("/seed.qvk");
    try {
        // The password must equal the one fuzz_backup passes to RestoreDataFolder, or the target
        // could not decrypt this seed. A failure here loses only the encrypted seed.
        statements::BackupDataFolder(folder, archive, QStringLiteral("fuzz-password"));
        QFile in(archive);
        in.open(QIODevice::ReadOnly);
        Seed(QStringLiteral("backup"), QStringLiteral("encrypted.qvk"), in.readAll());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "backup seed: %s\n", e.what());
    }
    Seed(QStringLiteral("backup"), QStringLiteral("plain.qvk"), fuzz::Zip(entries));
    // Does not start with "PK", so fuzz_backup cuts it into three entries: Corps.cds holding
    // "old", report/a.htm holding the paragraph, and sub/ with no content.
    Seed(QStringLiteral("backup"), QStringLiteral("parts.txt"),
         "Corps.cds\nold\n%%PART%%\nreport/a.htm\n<p>a</p>\n%%PART%%\nsub/\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds FIXTURES CORPUS\n");
        return 2;
    }
    fuzz::ScratchFolder();
    fuzz::StartApplication();
    const QString fixtures = QString::fromLocal8Bit(argv[1]);
    g_corpus = QString::fromLocal8Bit(argv[2]);
    QList<appserver::SeedTable> tables = appserver::readSeedFolder(fixtures + QStringLiteral("/report_company"));
    // The peers are appended after the company, so the company's references are first to fill the
    // limit of 20 in Formulas.
    tables += appserver::readSeedFolder(fixtures + QStringLiteral("/peer_companies"));
    DataSets(tables);
    IniAndConnections();
    Layouts(tables);
    Formulas(tables);
    Backups(fixtures);
    return 0;
}
