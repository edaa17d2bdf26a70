/*
 * Turns failures of the two database engines into one message for the user: a reason in Chinese,
 * then the engine's own text in brackets when there is any. A failed statement is sorted by its
 * code, a failed connection by searching its text, and an ended connection gets one fixed reason.
 * The lookups fall back to a general reason, so an unknown code or wording still gives a sentence.
 * The functions share no changing state, only constant tables and patterns.
 */
#include "errors.h"

#include <QRegularExpression>

namespace appserver {

namespace {

// SQLite's primary result codes (the low byte of an extended one).
QString sqliteReason(int Code)
{
    // The mask drops the extended part: 2067 (a unique constraint) is 8 * 256 + 19, so it is
    // handled as 19.
    switch (Code & 0xff) {
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QStringLiteral("没有访问数据库文件的权限");
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return QStringLiteral("数据库正被另一程序使用，请稍后再试");
    case 7: return QStringLiteral("内存不足"); // SQLITE_NOMEM
    case 8: return QStringLiteral("数据库文件是只读的，无法写入"); // SQLITE_READONLY
    case 10: return QStringLiteral("读写数据库文件出错，磁盘可能已满或已损坏"); // SQLITE_IOERR
    case 11: return QStringLiteral("数据库文件已损坏"); // SQLITE_CORRUPT
    case 13: return QStringLiteral("磁盘空间不足，数据没有写入"); // SQLITE_FULL
    case 14: return QStringLiteral("无法打开数据库文件"); // SQLITE_CANTOPEN
    case 19: return QStringLiteral("数据重复或不符合数据库的约束"); // SQLITE_CONSTRAINT
    case 26: return QStringLiteral("文件不是数据库"); // SQLITE_NOTADB
    default: return QStringLiteral("数据库操作失败");
    }
}

// The first row that matches wins, so a whole state has to stand above its class: with "57" before
// "57014", a cancelled query would be reported as a server shutdown.
QString postgresReason(const QString &State)
{
    // Whole states first, then their classes (the first two characters).
    static const struct {
        // Either a full five-character state or a two-character class.
        const char *state;
        const char *reason;
    } reasons[] = {
        {"53100", "数据库服务器的磁盘空间不足，数据没有写入"},
        {"40P01", "与另一程序的操作互相等待，本次操作已撤销，请重试"},
        {"40001", "与另一程序的操作冲突，本次操作已撤销，请重试"},
        {"55P03", "数据正被另一程序锁定，请稍后再试"},
        {"23505", "数据重复：该项已有一行数据"},
        {"22001", "文本太长，数据库不能保存"},
        {"22003", "数值超出数据库能保存的范围"},
        {"22021", "文本中含有数据库不能保存的字符"},
        {"22P05", "文本中含有数据库不能保存的字符"},
        {"3D000", "数据库不存在"},
        {"57014", "操作被取消"},
        {"08", "与数据库服务器的连接中断"},
        {"57", "数据库服务器已关闭或正在重启"},
        {"53", "数据库服务器资源不足"},
        {"58", "数据库服务器读写文件出错"},
        {"28", "数据库拒绝登录，请检查用户名和密码"},
        {"42", "数据库中缺少所需的表或列，或语句有误"},
        {"23", "数据不符合数据库的约束"},
        {"22", "数据的格式或范围不对"},
        {"XX", "数据库服务器内部错误"},
    };
    // One prefix test serves both lengths: "23505" stops at its own row, while "23502" passes it
    // and is caught by "23".
    for (const auto &r : reasons)
        if (State.startsWith(QLatin1String(r.state)))
            return QString::fromUtf8(r.reason);
    return QStringLiteral("数据库操作失败");
}

// The client's and the server's texts of a failed connection, in English and, for the client's
// own, in its Chinese translation.
QString connectionReason(const QString &Text)
{
    // Searched from top to bottom, and the first hit decides the reason. The patterns are regular
    // expressions in UTF-8, so a literal dot is escaped and a bar separates alternative wordings.
    static const struct {
        const char *pattern;
        const char *reason;
    } reasons[] = {
        {R"(database "[^"]*" does not exist)", "数据库服务器上没有这个数据库"},
        {R"(role "[^"]*" does not exist)", "数据库服务器上没有这个用户"},
        {"password authentication failed", "用户名或密码不对"},
        {"no password supplied",
         "数据库服务器要求密码，但没有密码（密码放在 libpq 的密码文件或环境变量 PGPASSWORD 中）"},
        {"no pg_hba\\.conf entry", "数据库服务器不允许这台计算机或这个用户连接"},
        {"not permitted to log in|permission denied for database", "这个用户没有连接这个数据库的权限"},
        {"starting up|shutting down|recovery mode|not yet accepting connections",
         "数据库服务器正在启动或关闭，请稍后再试"},
        {"too many clients|connection slots", "数据库服务器的连接数已满"},
        {"could not translate host name|Name or service not known|无法解释主机名", "找不到数据库服务器的主机"},
        {"No route to host|Network is unreachable", "无法到达数据库服务器的主机"},
        {"timeout expired|timed out|超时", "连接数据库服务器超时"},
        {"Connection refused|No such file or directory|Is the server running|拒绝连接|没有那个文件或目录|服务器是否在",
         "数据库服务器没有运行，或者主机、端口不对"},
    };
    for (const auto &r : reasons)
        if (QRegularExpression(QString::fromUtf8(r.pattern), QRegularExpression::CaseInsensitiveOption)
                .match(Text)
                .hasMatch())
            return QString::fromUtf8(r.reason);
    return QStringLiteral("无法连接数据库服务器");
}

} // namespace

// The password is masked before the text is used for anything else, as the same text is then shown
// in the brackets. Line breaks are folded to blanks first, so a message of several lines is
// searched and shown as one.
QString ConnectionFailureText(const QString &EngineText)
{
    // The client echoes a malformed option's value at most; a password is never shown.
    static const QRegularExpression password(QStringLiteral(R"((password\s*=\s*)('[^']*'|\S+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString text = EngineText.simplified();
    // "password = 'a b'" becomes "password = ***"; the quoted form is tried first, so a blank
    // inside the quotes does not end the match. "password authentication failed" has no equals
    // sign and stays whole for the search that follows.
    text.replace(password, QStringLiteral("\\1***"));
    const QString reason = connectionReason(text);
    return text.isEmpty() ? reason : reason + QStringLiteral("（") + text + QStringLiteral("）");
}

QString DatabaseErrorText(const QString &NativeCode, const QString &EngineText)
{
    const QString code = NativeCode.trimmed();
    bool numeric = false;
    // An empty code or one with letters leaves numeric false. Length is tested before it below,
    // because "23505" converts to a number too and would otherwise be looked up as an SQLite code.
    const int number = code.toInt(&numeric);
    // A SQLSTATE has five characters, some of them letters; SQLite's codes are shorter numbers.
    const QString reason = code.size() == 5 ? postgresReason(code)
                           : numeric       ? sqliteReason(number)
                                           : QStringLiteral("数据库操作失败");
    const QString text = EngineText.trimmed();
    return text.isEmpty() ? reason : reason + QStringLiteral("（") + text + QStringLiteral("）");
}

QString ConnectionEndText(const QString &EngineText)
{
    // Anchored to the end, so brackets earlier in the text stay: "closed (a) (57P01)" becomes
    // "closed (a)". A text of "()" alone becomes empty, and only the reason is shown.
    static const QRegularExpression state(QStringLiteral(R"(\s*\([0-9A-Z]{0,5}\)\s*$)"));
    const QString text = EngineText.simplified().remove(state);
    const QString reason = QStringLiteral("数据库服务器关闭了连接，服务器可能已重新启动");
    return text.isEmpty() ? reason : reason + QStringLiteral("（") + text + QStringLiteral("）");
}

} // namespace appserver
