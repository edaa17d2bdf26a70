/*
 * Puts system error numbers into Chinese words for messages. FileErrorReason() and
 * ProcessErrorReason() join fixed words to the system's own text through WithOwnText(), and
 * Because() sets a reason in brackets behind a sentence. The caller passes the number in; errno
 * itself is not read here.
 */
#include "platform/system_errors.h"

#include <cerrno>
#include <cstring>

namespace platform {

QString FileErrorWords(int ErrorNumber)
{
    switch (ErrorNumber) {
    case ENOSPC:
    // A file over the size limit is reported in the same words as a full disk.
    case EFBIG:
        return ShortWriteReason();
    case EDQUOT: return QStringLiteral("磁盘配额已用完");
    case EACCES:
    case EPERM: return QStringLiteral("没有访问权限");
    case EROFS: return QStringLiteral("磁盘是只读的");
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR: return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR: return QStringLiteral("这是一个文件夹");
    case EEXIST: return QStringLiteral("文件已存在");
    case ENAMETOOLONG: return QStringLiteral("文件名太长");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件太多");
    case EIO: return QStringLiteral("磁盘读写出错");
    case ENOMEM: return QStringLiteral("内存不足");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("文件正被使用");
    case EXDEV: return QStringLiteral("不能跨磁盘移动文件");
    case 0: return QStringLiteral("原因不明");
    default: return QStringLiteral("系统错误");
    }
}

QString FileErrorReason(int ErrorNumber)
{
    const QString words = FileErrorWords(ErrorNumber);
    // strerror(0) describes success, which would contradict the failure being told, so 0 gets the
    // words alone.
    return ErrorNumber == 0 ? words : WithOwnText(words, QString::fromLocal8Bit(std::strerror(ErrorNumber)));
}

QString ProcessErrorReason(int ErrorNumber)
{
    // EAGAIN from starting a process means a limit was reached; FileErrorWords() would give it
    // only the general default.
    if (ErrorNumber != EAGAIN)
        return FileErrorReason(ErrorNumber);
    return WithOwnText(QStringLiteral("系统的进程数已达上限"), QString::fromLocal8Bit(std::strerror(ErrorNumber)));
}

QString ShortWriteReason()
{
    return QStringLiteral("磁盘空间不足");
}

QString WithOwnText(const QString &Reason, const QString &OwnText)
{
    const QString own = OwnText.trimmed();
    // ENOENT in an English locale gives "文件或文件夹不存在：No such file or directory"; a blank own text
    // leaves no dangling colon.
    return own.isEmpty() ? Reason : Reason + QStringLiteral("：") + own;
}

QString Because(const QString &Text, const QString &Reason)
{
    return Reason.isEmpty() ? Text : Text + QStringLiteral("（") + Reason + QStringLiteral("）");
}

} // namespace platform
