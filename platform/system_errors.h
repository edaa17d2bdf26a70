#pragma once

// Why a file or the database could not be used, in words for the user: the program's messages are
// Chinese, the system's and the engines' are English (or "Unknown error").

#include <QString>

namespace platform {

// The reason for a failed file operation from the system's error number: "磁盘空间不足", "没有权限"…;
// for a number it does not know, "系统错误" and the system's own text.
QString FileErrorReason(int ErrorNumber);

// The reason for a write that stored fewer bytes than asked without an error: the disk is full.
QString ShortWriteReason();

} // namespace platform
