#include "indicator_exports.h"

#include "platform/message_box.h"
#include "shell/forms/office_settings.h"
#include "shell/forms/outside_programs.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace {

TDocumentOpener &opener()
{
    static TDocumentOpener o;
    return o;
}

bool openWithSuite(const QString &Path)
{
    const QString program = QStandardPaths::findExecutable(OfficeViewerProgram(Office.Soft));
    return !program.isEmpty() && StartOutsideProgram(program, {Path});
}

} // namespace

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

void OpenIndicatorDocument(const QString &Path, QWidget *Parent)
{
    const bool opened = opener() ? opener()(Path) : openWithSuite(Path);
    if (!opened)
        platform::showMessage(QStringLiteral("文档已保存到") + QDir::toNativeSeparators(Path)
                                  + QStringLiteral("，但没有找到打开它的程序。"),
                              QStringLiteral("提示窗"), platform::MsgIcon::Information, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, Parent);
}

QString SaveAndOpenIndicatorDocument(TOutputWord &Writer, const QString &Name, QWidget *Parent)
{
    const QString path = Writer.SaveDocument(Name);
    OpenIndicatorDocument(path, Parent);
    return path;
}

void SetIndicatorDocumentOpener(TDocumentOpener Opener)
{
    opener() = std::move(Opener);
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
