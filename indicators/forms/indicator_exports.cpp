#include "indicator_exports.h"

#include "platform/message_box.h"
#include "shell/forms/exported_file.h"
#include "shell/forms/office_settings.h"

#include <QDateTime>

std::unique_ptr<TOutputWord> MakeIndicatorWriter(QWidget *Parent)
{
    TWordWriterSettings settings;
    settings.Soft = Office.Soft;
    settings.Word = Office.Word;
    settings.ShowContents = false;
    settings.ShowMessage = [Parent](const QString &Text, const QString &Caption) {
        platform::showMessage(Text, Caption, platform::MsgIcon::Information, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, Parent);
    };
    return std::make_unique<TOutputWord>(settings);
}

QString SaveAndOpenIndicatorDocument(TOutputWord &Writer, const QString &Name, QWidget *Parent, const QStringList &Notes)
{
    const QString path = Writer.SaveDocument(Name);
    if (Notes.isEmpty())
        ShowExportedFile(path, Parent);
    else if (!path.isEmpty())
        ShowExportedFiles({path}, Parent, Notes.join(u'\n') + QStringLiteral("\n\n文件已保存："));
    return path;
}

QStringList NotAvailableNotes(const QStringList &Lines, bool InCharts)
{
    if (Lines.isEmpty())
        return {};
    return QStringList{InCharts ? QStringLiteral("以下指标无法计算，图中未画出：") : QStringLiteral("以下指标无法计算，表中记为N/A：")}
           + Lines;
}

QString ExportTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy年MM月dd日hh时mm分ss秒"));
}

QString ExportClosingText()
{
    return QStringLiteral("                  ＜分析报告完成＞")
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
