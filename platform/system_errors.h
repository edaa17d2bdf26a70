#pragma once

// Why a file or the database could not be used, in words for the user: the program's messages are
// Chinese, the system's and the engines' are English (or "Unknown error"). Every failure says the
// reason in Chinese first and the system's or library's own text after it.

#include <QString>

namespace platform {

// The reason for a failed file operation from the system's error number, the system's own text
// after it: "磁盘空间不足：No space left on device", "没有访问权限：Permission denied"…
QString FileErrorReason(int ErrorNumber);

// The Chinese words alone ("磁盘空间不足"), for a library's message that carries the system's
// text itself.
QString FileErrorWords(int ErrorNumber);

// The reason the system gave no process (fork, a pipe to it) from its error number: EAGAIN is its
// limit of processes and threads; others as FileErrorReason.
QString ProcessErrorReason(int ErrorNumber);

// The reason for a write that stored fewer bytes than asked without an error: the disk is full.
QString ShortWriteReason();

// Reason + "：" + the library's own text (the reason alone when there is none).
QString WithOwnText(const QString &Reason, const QString &OwnText);

// A message with its reason after it in brackets, as every message of the program gives it:
// "无法保存文件：…（磁盘空间不足：No space left on device）"; Text alone without a reason.
QString Because(const QString &Text, const QString &Reason);

} // namespace platform
