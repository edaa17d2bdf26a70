/*
 * Reads text styles from the rows of db_font, one row for a style letter, and turns named Chinese
 * sizes into points. The two loaders share the step that copies a row but choose the row
 * differently. One fetches six letters in a single query and picks the winning row in code; the
 * other asks letter by letter for four of them and falls back to the userid 0 row with a second
 * query. A letter without a row leaves its strings empty, so callers have to test for that before
 * using them.
 */
#include "output/text_styles.h"

#include "shell/data_module.h"

#include <QHash>

namespace {

const char *const Letters[6] = {"A", "B", "C", "D", "E", "F"};

// Reads row 0 and ignores any others, so the caller must put the wanted row first. With no rows
// the slot keeps its empty strings. Index 2 is letter C, the one style whose fd_hang is kept.
void TakeRow(TTextStyles &Styles, int Index, const dataset::DataSet &Rows)
{
    if (Rows.rowCount() == 0)
        return;
    Styles.FontNames[Index] = Rows.asString(0, QStringLiteral("fd_name"));
    Styles.FontSizes[Index] = FontSizeToPoints(Rows.asString(0, QStringLiteral("fd_size")));
    Styles.FontColors[Index] = Rows.asString(0, QStringLiteral("fd_Color"));
    if (Index == 2)
        Styles.BodyLineSpacing = Rows.asString(0, QStringLiteral("fd_hang"));
}

dataset::DataSet SystemRow(const QString &Letter)
{
    return Tdm::OpenSQL(QStringLiteral("select * from db_font where fd_flag=? and userid=0"), {Letter});
}

} // namespace

QString FontSizeToPoints(const QString &SizeName)
{
    static const QHash<QString, QString> points = {
        {QStringLiteral("一号"), QStringLiteral("26")}, {QStringLiteral("小一"), QStringLiteral("24")},
        {QStringLiteral("二号"), QStringLiteral("22")}, {QStringLiteral("小二"), QStringLiteral("18")},
        {QStringLiteral("三号"), QStringLiteral("16")}, {QStringLiteral("小三"), QStringLiteral("15")},
        {QStringLiteral("四号"), QStringLiteral("14")}, {QStringLiteral("小四"), QStringLiteral("12")},
        {QStringLiteral("五号"), QStringLiteral("10.5")}, {QStringLiteral("小五"), QStringLiteral("9")},
    };
    // The argument is its own fallback: "小四" gives "12", while "14" comes back as it is. The match
    // is exact, so a size name with blanks around it is not converted.
    return points.value(SizeName, SizeName);
}

TTextStyles LoadTextStyles(int UserId)
{
    // Every letter in one read (a report loads them at each run): the user's default row of a
    // letter, else the system's (one of each at most).
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select * from db_font where fd_flag in ('A','B','C','D','E','F') "
                       "and ((isdefault = 1 and userid=?) or userid=0)"),
        {UserId});
    const int flag = rows.fieldIndex(QStringLiteral("fd_flag"));
    const int user = rows.fieldIndex(QStringLiteral("userid"));
    const int isDefault = rows.fieldIndex(QStringLiteral("isdefault"));
    TTextStyles styles;
    for (int i = 0; i < 6; ++i) {
        const QString letter = QLatin1String(Letters[i]);
        int own = -1, system = -1;
        // An own default row ends the scan because nothing outranks it. A system row does not,
        // since the user's row may still follow.
        for (int r = 0; r < rows.rowCount() && own < 0; ++r) {
            if (rows.asString(r, flag).trimmed() != letter)
                continue;
            if (rows.asInteger(r, user) == UserId && !rows.isNull(r, isDefault) && rows.asInteger(r, isDefault) == 1)
                own = r;
            else if (system < 0 && rows.asInteger(r, user) == 0)
                system = r;
        }
        const int chosen = own >= 0 ? own : system;
        if (chosen >= 0)
            TakeRow(styles, i, rows.selectRows({chosen}));
    }
    return styles;
}

TTextStyles LoadDefaultTextStyles(int UserId)
{
    TTextStyles styles;
    for (int i = 0; i < 4; ++i) {
        const QString letter = QLatin1String(Letters[i]);
        dataset::DataSet rows = Tdm::OpenSQL(
            QStringLiteral("select * from db_font where fd_flag=? and isdefault = 1 and (userid=? or userid=0 )"),
            {letter, UserId});
        // The fallback drops the isdefault condition, so a system row that is not marked as
        // default still serves.
        if (rows.rowCount() == 0)
            rows = SystemRow(letter);
        TakeRow(styles, i, rows);
    }
    return styles;
}
