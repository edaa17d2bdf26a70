/*
 * Builds the HTML start page and makes sure a copy of it lies under the home folder.
 * EnsureStartPage looks for the file and, when it is missing, writes what StartPageHtml makes from
 * a fixed template and the product title. A page already on disk is left alone, so a change to the
 * template or title does not reach it.
 */
#include "start_page.h"

#include "app_globals.h"
#include "platform/whole_file.h"
#include "platform/home_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString StartPageHtml()
{
    // Tables carry the layout: the built-in browser renders them as a desktop browser does.
    static const char page[] = R"html(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>%TITLE%</title>
<style>
body { font-family: sans-serif; margin: 0; background: #ffffff; color: #1e2a38; }
h1 { margin: 0; font-size: 26px; color: #ffffff; }
.sub { margin: 8px 0 0 0; font-size: 14px; color: #dbe6f5; }
h2 { font-size: 16px; color: #2f5f9e; margin: 18px 0 6px 0; }
p { font-size: 13px; margin: 4px 0; }
</style>
</head>
<body>
<table width="100%" cellspacing="0" cellpadding="24" bgcolor="#2f5f9e"><tr><td>
<h1>%TITLE%</h1>
<p class="sub">企业财务报表分析 · 顾问报告 · 指标与因素分析</p>
</td></tr></table>
<table width="100%" cellspacing="0" cellpadding="24"><tr><td>
<h2>一、建立公司</h2>
<p>在左侧的公司树中选择组织机构，点击工具栏上的“新建公司”登记公司资料。</p>
<h2>二、录入报表</h2>
<p>选中公司后，用“导入数据”读入报表文件，或用“写入数据”手工录入资产负债表、利润表和现金流量表。</p>
<h2>三、生成报告</h2>
<p>选择报告类型（结论报告、问题诊断、管理水平等），设定分析期间，即可在此处查看报告，或导出为 Word、PowerPoint 文件。</p>
</td></tr></table>
</body>
</html>
)html";
    // Replaces both places of the mark, the title element and the heading.
    return QString::fromUtf8(page).replace(QStringLiteral("%TITLE%"), ProductTitle());
}

QString EnsureStartPage()
{
    const QString path = platform::homePath(QStringLiteral("html/main.htm"));
    if (QFileInfo::exists(path))
        return path;
    // The result is not checked here; if the folder cannot be made, the write below fails and logs
    // the reason.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!platform::SaveWholeFile(path, StartPageHtml().toUtf8(), &error))
        qWarning("Cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(error));
    // The path is returned after a failed write too, so it does not prove that the file exists.
    return path;
}
