#pragma once

// The main window's road to the user's own account dialogs: 修改密码 and 日志管理.

#include "log_viewer_form.h"

struct TAccountFormServices {
    // How 日志查看 hands its export to the spreadsheet; without one its 导出 is disabled.
    TLogExport exportLog;
};

// Registers "TFrmModyPass" (修改密码, owned by the main window) and "TFrmLog" (日志管理, without
// owner). The main window checks the user's level before it opens the log.
void RegisterAccountForms(const TAccountFormServices &services = {});
