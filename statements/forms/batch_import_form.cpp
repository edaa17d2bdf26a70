#include "batch_import_form.h"

#include "form_support.h"

#include "statements/statement_tables.h"

#include "platform/file_dialog.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/whole_file.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/outside_programs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTreeView>

using namespace statements;

namespace {

const QString kImportCaption = QStringLiteral("提示");

void tell(QWidget *parent, const QString &text, platform::MsgIcon icon = platform::MsgIcon::Information)
{
    platform::showMessage(text, kImportCaption, icon, platform::MsgButton::Ok, platform::MsgButton::Ok, parent);
}

} // namespace

TBatchImportServices defaultBatchImportServices()
{
    TBatchImportServices services;
    services.setupFile = &platform::setupFilePath;
    services.homeFolder = &platform::homeFolder;
    services.openText = [](const QString &path) {
        const QString opener = LocateOutsideProgram(QStringLiteral("open"));
        return !opener.isEmpty() && StartOutsideProgram(opener, {path});
    };
    services.startFolder = [] {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        return QDir(desktop).exists() ? desktop : QDir::homePath();
    };
    return services;
}

BatchImportDialog::BatchImportDialog(ImportLayout layout, TBatchImportServices services, QWidget *parent)
    : QDialog(parent), m_layout(layout), m_services(std::move(services))
{
    buildControls();
}

void BatchImportDialog::buildControls()
{
    const bool bank = m_layout == ImportLayout::Tarvel;
    setObjectName(bank ? QStringLiteral("TarvelBatForm") : QStringLiteral("BatImportFrm"));
    setWindowTitle(bank ? QStringLiteral("批量导入") : QStringLiteral("ZP3数据导入"));
    resize(780, 540);

    int top = 12;
    if (bank) {
        stmtforms::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("说明：请选择你报表存放的路径，然后直接点击导入按钮"),
                             12, top, 500);
        top += 28;
    }
    // Folders only; a right click chooses as a left click does.
    m_folders = platform::MakeFolderModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    STV = new QTreeView(this);
    STV->setObjectName(QStringLiteral("STV"));
    STV->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        STV->hideColumn(column);
    STV->header()->hide();
    STV->setGeometry(12, top, 300, 300);
    connect(STV, &QTreeView::pressed, this, &BatchImportDialog::STVClick);

    FileNames = new QListWidget(this);
    FileNames->setObjectName(QStringLiteral("FileNames"));
    FileNames->setGeometry(320, top, 448, 300);

    Logs = new QPlainTextEdit(this);
    Logs->setObjectName(QStringLiteral("Logs"));
    Logs->setReadOnly(true);
    Logs->setLineWrapMode(QPlainTextEdit::NoWrap);
    Logs->setGeometry(12, top + 308, 560, 170);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setGeometry(580, top + 308, 188, 170);
    Memo1->hide();

    const int buttons = top + 486;
    btnImport = stmtforms::makeButton(this, QStringLiteral("btnImport"), QStringLiteral("导入"), 12, buttons);
    SpeedButton2 = stmtforms::makeButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("未匹配项导出"), 100, buttons, 110);
    SpeedButton1 = stmtforms::makeButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("退出"), 688, buttons);
    setFixedSize(780, buttons + 40);

    connect(btnImport, &QPushButton::clicked, this, &BatchImportDialog::btnImportClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &BatchImportDialog::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &BatchImportDialog::SpeedButton2Click);
}

void BatchImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // No spreadsheet program is started: [office] soft only says whether .et files are listed.
    const QString soft = m_services.setupFile ? platform::IniFile(m_services.setupFile())
                                                    .readString(QStringLiteral("office"), QStringLiteral("soft"))
                                              : QString();
    m_soft = soft.isEmpty() ? QStringLiteral("word") : soft;
    Memo1->hide();
    m_imported = false;
    if (m_services.startFolder) {
        const QModelIndex start = m_folders->index(m_services.startFolder());
        if (start.isValid()) {
            STV->setCurrentIndex(start);
            STV->scrollTo(start);
        }
    }
}

void BatchImportDialog::STVClick(const QModelIndex &index)
{
    FileNames->clear();
    if (!index.isValid())
        return;
    FileNames->addItems(ListImportWorkbooks(m_folders->filePath(index), m_soft.compare(QLatin1String("wps"), Qt::CaseInsensitive) == 0));
}

void BatchImportDialog::log(const QString &line)
{
    Logs->appendPlainText(ImportLogLine(m_layout, line, QDateTime::currentDateTime()));
}

void BatchImportDialog::btnImportClick()
{
    QStringList files;
    for (int i = 0; i < FileNames->count(); ++i)
        files << FileNames->item(i)->text();
    if (files.isEmpty())
        return;

    ImportSink sink;
    sink.log = [this](const QString &line) { log(line); };
    sink.unmatched = [this](const QString &line) {
        Memo1->appendPlainText(line);
        Memo1->show();
    };
    sink.processEvents = [] { QCoreApplication::processEvents(); };

    // The run keeps the window alive; nothing else may start meanwhile.
    const QList<QWidget *> locked{STV, btnImport, SpeedButton1, SpeedButton2};
    for (QWidget *w : locked)
        w->setEnabled(false);
    ImportRunResult result;
    const bool finished = stmtforms::runHandler(this, kImportCaption, [&] {
        result = BatchImport(m_layout, sink).run(files);
    });
    for (QWidget *w : locked)
        w->setEnabled(true);
    m_imported = true;
    if (!finished || result.stopped)
        return;
    // What the user must know: the workbooks the system let not be read, then of the figures the
    // lines that gave none, and those the import made.
    const QString notes = ImportUnreadText(result.unread) + ImportRefusedText(result.refused) + ImportNotesText(result.notes);
    const QString unread = !result.unread.isEmpty() ? QStringLiteral("部分报表没有读取！") : QStringLiteral("部分报表没有导入！");
    if (m_layout == ImportLayout::ZP3)
        tell(this, (result.notRecognised > 0 ? QStringLiteral("部分报表导入有误，请检查报表格式！")
                    : result.unread.isEmpty() && result.refused.isEmpty() ? QStringLiteral("数据导入完成！")
                                              : unread)
                       + notes);
    else
        tell(this, (!Memo1->isHidden()         ? QStringLiteral("部分报表没有成功导入，请检查报表格式！")
                    : result.unread.isEmpty() && result.refused.isEmpty() ? QStringLiteral("导入完成！")
                                              : unread)
                       + notes);
}

void BatchImportDialog::SpeedButton1Click()
{
    close();
}

// The unmatched-items list: Log/<yyyyMMddHHmm>.txt in the home folder, one line per entry.
void BatchImportDialog::SpeedButton2Click()
{
    const QString folder = m_services.homeFolder() + QStringLiteral("/Log");
    const QString path = folder + u'/' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(".txt");
    QDir().mkpath(folder);
    const QString text = Memo1->toPlainText();
    QString reason;
    if (!platform::SaveWholeFile(path, (text.isEmpty() ? text : text + u'\n').toUtf8(), &reason)) {
        tell(this, platform::SaveFailedText(path, reason), platform::MsgIcon::Error);
        return;
    }
    if (!m_services.openText || !m_services.openText(path))
        tell(this, QStringLiteral("没有找到文本编辑器，未匹配项已保存在：") + path);
}

void RegisterBatchImportForms()
{
    const auto handOver = [](ImportLayout layout) {
        return OneAtATime([layout](THandOverCall &call) {
            BatchImportDialog form(layout);
            form.exec();
            call.Changed = form.imported();
        });
    };
    RegisterHandOver(QStringLiteral("TBatImportFrm"), handOver(ImportLayout::ZP3));
    RegisterHandOver(QStringLiteral("TTarvelBatForm"), handOver(ImportLayout::Tarvel));
}
