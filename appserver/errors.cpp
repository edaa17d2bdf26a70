#include "errors.h"

namespace appserver {

namespace {

// SQLite's primary result codes (the low byte of an extended one).
QString sqliteReason(int Code)
{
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

QString postgresReason(const QString &State)
{
    // Whole states first, then their classes (the first two characters).
    static const struct {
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
    for (const auto &r : reasons)
        if (State.startsWith(QLatin1String(r.state)))
            return QString::fromUtf8(r.reason);
    return QStringLiteral("数据库操作失败");
}

} // namespace

QString DatabaseErrorText(const QString &NativeCode, const QString &EngineText)
{
    const QString code = NativeCode.trimmed();
    bool numeric = false;
    const int number = code.toInt(&numeric);
    // A SQLSTATE has five characters, some of them letters; SQLite's codes are shorter numbers.
    const QString reason = code.size() == 5 ? postgresReason(code)
                           : numeric       ? sqliteReason(number)
                                           : QStringLiteral("数据库操作失败");
    const QString text = EngineText.trimmed();
    return text.isEmpty() ? reason : reason + QStringLiteral("（") + text + QStringLiteral("）");
}

} // namespace appserver
