// A full disk under the statement dialogs: an exported workbook and 写数据 say what could not be
// saved and why, in Chinese with the system's or the engine's own text after it, and leave
// nothing behind.
#include "statements/forms/derivation_form.h"
#include "statements/forms/entry_form.h"
#include "statements/forms/export_form.h"

#include "forms_fixture.h"
#include "platform/system_errors.h"
#include "small_disk.h"

#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>

#include <cerrno>

class FullDiskFormsTest : public StatementFormsTest {
protected:
    void SetUp() override
    {
        // The test's database is made in the temporary folder: here, on the small disk.
        m_disk = std::make_unique<SmallDisk>(64 * 1024 * 1024);
        if (!m_disk->mounted())
            GTEST_SKIP() << m_disk->problem().toStdString();
        const QByteArray temporary = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_disk->path()));
        StatementFormsTest::SetUp();
        if (temporary.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporary);
    }
    void TearDown() override
    {
        StatementFormsTest::TearDown();
        m_disk.reset();
    }

    // The files directly on the disk that are neither the filler nor the database's folder.
    QStringList LooseFiles() const
    {
        QStringList files = QDir(m_disk->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.removeAll(QStringLiteral(".filler"));
        return files;
    }

    std::unique_ptr<SmallDisk> m_disk;
};

TEST_P(FullDiskFormsTest, AnExportedWorkbookSaysWhyAndLeavesNothing)
{
    InsertRow(QStringLiteral("db_lir"), kCompanyCode, QStringLiteral("2009"), QStringLiteral("401003"),
              QStringLiteral("一、营业收入"), QStringLiteral("1"), {QStringLiteral("fd_month1")}, {1.5});
    TAnalysisContext context;
    context.CurCorpCode = kCompanyCode;
    context.CurCorpName = kCompanyName;
    context.ApplyShownDefaults();
    const QString path = m_disk->path() + QStringLiteral("/华兴公司2009利润表.xlsx");
    m_output.choosePath = [&](QWidget *, const QString &) { return path; };
    StatementExportDialog form(m_company, false, context, m_output);
    form.show();
    form.findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->setValue(2009);
    choose(form.findChild<QComboBox *>(QStringLiteral("ComboBox3")), QStringLiteral("利润表"));
    form.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    m_disk->fill();

    form.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("无法保存文件：") + path + QStringLiteral("（")
                                          + platform::FileErrorReason(ENOSPC) + QStringLiteral("）"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(LooseFiles().isEmpty()) << LooseFiles().join(u' ').toStdString();
}

TEST_P(FullDiskFormsTest, WritingStatementsSaysWhyInChineseAndWritesNothing)
{
    StatementEntryDialog form(m_company);
    form.show();
    auto *grid = form.findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
    choose(form.findChild<QComboBox *>(QStringLiteral("TableNameBox")), QStringLiteral("资产负债表"));
    form.findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->setValue(2009);
    // A balanced sheet, so that only the disk stops the write.
    typeIntoCell(grid, form.FindEntryRow(QStringLiteral("111001")) - 1, 0, QStringLiteral("12"));
    typeIntoCell(grid, form.FindEntryRow(QStringLiteral("321001")) - 1, 0, QStringLiteral("12"));
    // The write-ahead log starts empty, so that the write needs room the disk has not.
    QSqlQuery checkpoint(appserver::AppServer::database().connection());
    ASSERT_TRUE(checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    checkpoint.finish();
    m_disk->fill();
    const int before = Count(QStringLiteral("select count(*) from db_zich where fd_comcode=?"), {kCompanyCode});

    form.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("磁盘空间不足，数据没有写入（database or disk is full）"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_comcode=?"), {kCompanyCode}), before);
}

TEST_P(FullDiskFormsTest, DerivingStatementsSaysWhyInChineseAndWritesNothing)
{
    QStringList months;
    QVariantList running;
    for (int m = 1; m <= 12; ++m) {
        months << QStringLiteral("fd_month%1").arg(m);
        running << 10.0 * m;
    }
    for (const char *code : {"401003", "550201", "560101"})
        InsertRow(QStringLiteral("db_lirc"), kCompanyCode, QStringLiteral("2009"), QLatin1String(code),
                  QLatin1String(code), QStringLiteral("1"), months, running);
    DerivationDialog form(m_company);
    form.show();
    form.findChild<QListWidget *>(QStringLiteral("DateBox"))->item(0)->setCheckState(Qt::Checked);
    QSqlQuery checkpoint(appserver::AppServer::database().connection());
    ASSERT_TRUE(checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    checkpoint.finish();
    m_disk->fill();

    form.findChild<QPushButton *>(QStringLiteral("btnCalculate"))->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("磁盘空间不足，数据没有写入（database or disk is full）"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lir")), 0);
}

// The small disk holds the embedded database; a server's disk is the server's.
INSTANTIATE_TEST_SUITE_P(Engines, FullDiskFormsTest, ::testing::Values(appserver::Engine::SQLite), EngineParamName());
