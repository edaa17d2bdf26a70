/*
 * Exercises the dialog that edits one row of a balance sheet: a row is loaded, its fields are
 * changed, OK asks for confirmation where figures changed, and the save is checked in the
 * database, in the recorded messages and in the refresh signal. Four tests share the dialog the
 * fixture opens on 货币资金 of 2009, shown in 千元. The other two store a 2011 sheet and open a dialog
 * of their own in 万元, to follow a change into the totals. A row must be loaded before the dialog
 * is shown and used.
 */
#include "statements/forms/modification_form.h"

#include "forms_fixture.h"

#include "statements/validation_run.h"

#include <QMouseEvent>
#include <QPushButton>

// Two items in each of two years: the second item can give up its code, and the second year shows
// what a save leaves alone or changes beyond the edited year. The figures of the two items differ,
// so a row can be recognised by its values.
class ModificationFormTest : public StatementFormsTest {
protected:
    void SetUp() override
    {
        StatementFormsTest::SetUp();
        const QStringList cols{QStringLiteral("fd_month1"), QStringLiteral("fd_month2")};
        for (const char *year : {"2009", "2010"}) {
            InsertRow(QStringLiteral("db_zich"), kCompanyCode, QString::fromLatin1(year), QStringLiteral("111001"),
                      QStringLiteral("货币资金"), QStringLiteral("1"), cols, {1.2, 0.5});
            InsertRow(QStringLiteral("db_zich"), kCompanyCode, QString::fromLatin1(year), QStringLiteral("113001"),
                      QStringLiteral("应收账款"), QStringLiteral("1"), cols, {3.0, 3.0});
        }
        m_context.CurTableName = QStringLiteral("db_zich");
        m_context.CurCorpCode = kCompanyCode;
        // Ten 千元 make one 万元, so the stored 1.2 is shown as 12 and an entered 123 is stored as
        // 12.3.
        m_context.SetMoneyUnit(QStringLiteral("千元"));
        m_form = std::make_unique<DataModificationDialog>(m_company, m_context);
        // Connected before the row is loaded, so the counts in the tests cover loading as well:
        // the single refresh expected after a save means that loading raised none.
        QObject::connect(m_form.get(), &DataModificationDialog::refreshTable,
                         [this](const statements::RefreshAction &a) { m_refreshes << a; });
        // A fatal failure in SetUp makes the test body be skipped, so no test runs on a dialog
        // without a row.
        ASSERT_TRUE(m_form->LoadRow(QStringLiteral("111001"), QString(), QStringLiteral("货币资金"), QStringLiteral("2009")));
        m_form->show();
    }
    // ASSERT_ macros need a function returning void, so a wrong name is reported with EXPECT_NE
    // and the pointer is returned all the same.
    QLineEdit *edit(const char *name) const
    {
        auto *e = m_form->findChild<QLineEdit *>(QString::fromLatin1(name));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // The click runs the whole save before it returns, the question included, since message boxes
    // are recorded and answered without a person. With no answer queued, the question counts as
    // agreed to.
    void clickOk() const { m_form->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click(); }

    TAnalysisContext m_context;
    std::unique_ptr<DataModificationDialog> m_form;
    QList<statements::RefreshAction> m_refreshes;
};

TEST_P(ModificationFormTest, ChangedValuesAndNameAreSaved)
{
    // Shown in the main window's unit, a NULL as nothing.
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("12"));
    // Edit1 holds the name, and months 1 to 3 are in Edit2 to Edit4. Here month 2, stored as 0.5,
    // reads 5.
    EXPECT_EQ(edit("Edit3")->text(), QStringLiteral("5"));
    EXPECT_EQ(edit("Edit20")->text(), QString());
    EXPECT_EQ(edit("edt1")->text(), QStringLiteral("2009"));

    // Figures only.
    edit("Edit2")->setFocus();
    // The caret goes behind "12", so the refused letter leaves no trace and the digit gives "123".
    edit("Edit2")->setCursorPosition(2);
    sendKey(edit("Edit2"), Qt::Key_A, QStringLiteral("a"));
    sendKey(edit("Edit2"), Qt::Key_3, QStringLiteral("3"));
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("123"));

    // Month 2 held a figure and is emptied, while the year never held one; the save treats the two
    // differently, as checked below.
    edit("Edit3")->clear();
    edit("Edit1")->setText(QStringLiteral("现金"));
    clickOk();
    ASSERT_EQ(m_messages.count(), 1) << "asked before saving";
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Question);
    EXPECT_TRUE(m_messages.last().text.contains(QStringLiteral("1月：12 → 123"))) << m_messages.last().text.toStdString();
    EXPECT_EQ(m_form->result(), QDialog::Accepted);
    EXPECT_FALSE(m_form->isVisible());

    const QString y = QStringLiteral("2009");
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "111001", "fd_month1"), 12.3);
    // Values gives variants, which can tell a stored 0 from a NULL; a plain double could not.
    EXPECT_EQ(Values("db_zich", kCompanyCode, y, "111001", "fd_month2"), QVariantList{0.0})
        << "a figure emptied is 0, as 写数据 stores an empty cell";
    EXPECT_TRUE(Values("db_zich", kCompanyCode, y, "111001", "fd_year").first().isNull())
        << "a period that held nothing stays without";
    // Figures belong to the edited year only, unlike the name, which is checked next.
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2010", "111001", "fd_month1"), 1.2);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_code=? and fd_name=?"),
                    {QStringLiteral("111001"), QStringLiteral("现金")}),
              2)
        << "the new name is the item's in every year";
    ASSERT_EQ(m_refreshes.size(), 1);
    EXPECT_EQ(m_refreshes.first().kind, statements::RefreshAction::Kind::TableButton);
    EXPECT_EQ(m_refreshes.first().buttonCaption, QStringLiteral("资产负债"));
}

TEST_P(ModificationFormTest, UnreadableFieldKeepsTheDialogOpenAndWritesNothing)
{
    // setText bypasses the filter on typed keys, which is how a lone minus, not a number by
    // itself, gets into the field.
    edit("Edit2")->setText(QStringLiteral("-"));
    edit("Edit1")->setText(QStringLiteral("现金"));
    clickOk();
    // One message, and it is about the field: reading the fields comes before the question, so
    // nobody is asked to confirm a save that cannot be made.
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("数据修改"));
    EXPECT_TRUE(m_messages.last().text.contains(QStringLiteral("1月")));
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_TRUE(m_refreshes.isEmpty());
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month1"), 1.2);
    // The new name was valid in itself, but it is held back together with the figure.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_name=?"), {QStringLiteral("现金")}), 0);
}

// The list of item codes stays hidden until the name is clicked while Edit2 holds the access code.
// Choosing an entry then gives the edited row that item's code and takes it from the row that had
// it in the same year.
TEST_P(ModificationFormTest, AccessCodeMovesAnItemCodeToThisRow)
{
    auto *codes = m_form->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    ASSERT_NE(codes, nullptr);
    EXPECT_FALSE(codes->isVisible());

    // A click on the name without the code does nothing.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(edit("Edit1"), &press);
    QApplication::sendEvent(edit("Edit1"), &release);
    EXPECT_FALSE(codes->isVisible());

    edit("Edit2")->setText(QStringLiteral("70826"));
    QApplication::sendEvent(edit("Edit1"), &press);
    QApplication::sendEvent(edit("Edit1"), &release);
    ASSERT_TRUE(codes->isVisible());
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("12")) << "the access code is no figure to save";
    EXPECT_EQ(codes->itemText(0), QStringLiteral("货币资金"));
    // Each entry shows an item name and carries the item's code as its data, so the lookup goes by
    // code.
    const int receivables = codes->findData(QStringLiteral("113001"));
    ASSERT_GE(receivables, 0);
    codes->setCurrentIndex(receivables);

    clickOk();
    // No figure changed, so the save goes through without a question.
    EXPECT_TRUE(m_messages.isEmpty());
    const QString y = QStringLiteral("2009");
    // The two rows differ in January, 1.2 against 3.0, so finding 1.2 under 113001 proves that the
    // code moved and not the figures.
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "113001", "fd_month1"), 1.2)
        << "the row of 货币资金 carries 113001 now, its values saved as shown";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_date=? and fd_name=? and fd_code=?"),
                    {y, QStringLiteral("应收账款"), QString("")}),
              1)
        << "the row that held the code lost it";
    EXPECT_EQ(Values("db_zich", kCompanyCode, "2010", "113001", "fd_month1").size(), 1) << "other years keep theirs";
}

// A balanced year-end balance sheet: one figure replaced by a person, the totals following it,
// and the validation then finding that the statement no longer balances.
TEST_P(ModificationFormTest, ReplacedFigureIsTotalledAndTheValidationSeesTheImbalance)
{
    // The fixture fills 2009 and 2010 only, so this year holds just the rows below. They balance:
    // 1500 + 500 = 2000 on the asset side and 800 + 1200 = 2000 on the other.
    const QString y = QStringLiteral("2011");
    const QList<std::pair<const char *, double>> rows{{"111001", 1500}, {"110100", 1500}, {"120100", 500},
                                                       {"100100", 2000}, {"200100", 800},  {"320100", 1200},
                                                       {"330100", 2000}};
    // The code also serves as the stored name. The question still says 流动资产合计 and 资产总计, so those
    // names do not come from the rows.
    for (const auto &[code, value] : rows)
        InsertRow(QStringLiteral("db_zich"), kCompanyCode, y, QString::fromLatin1(code), QString::fromLatin1(code),
                  QStringLiteral("1"), {QStringLiteral("fd_year")}, {value});
    statements::ValidationRequest check;
    check.companyCode = kCompanyCode;
    check.year = y;
    check.statement = 0;
    check.format = statements::StatementFormat::New;
    // The year is period 18 for the validation but 19 for the dialog's periodEdit.
    check.periods = {18};
    // A tolerance of 5 万元, well below the difference of 100 that the edit will cause.
    check.tolerance = statements::Amount::fromFen(5 * statements::Amount::FenPerWanYuan);
    // The sheet has to pass first; otherwise the failure at the end would say nothing about the
    // edit.
    ASSERT_EQ(statements::ValidateStatementData(check).status, statements::ValidationOutcome::Status::Correct);

    TAnalysisContext context;
    context.CurTableName = QStringLiteral("db_zich");
    context.CurCorpCode = kCompanyCode;
    context.SetMoneyUnit(QStringLiteral("万元"));
    DataModificationDialog dialog(m_company, context);
    ASSERT_TRUE(dialog.LoadRow(QStringLiteral("111001"), QString(), QStringLiteral("货币资金"), y));
    dialog.show();
    // The fixture's own dialog is on screen as well, and a field receives the keyboard focus only
    // in the active window.
    QApplication::setActiveWindow(&dialog);
    QLineEdit *year = dialog.periodEdit(19);
    ASSERT_EQ(year->text(), QStringLiteral("1500"));

    // A click into the field (the focus first, as the window system gives it), then the new
    // figure typed: it replaces the old one.
    year->setFocus(Qt::MouseFocusReason);
    // A point near the right edge. If the click merely set the caret there, the typed digits would
    // mix with 1500 instead of replacing it.
    const QPointF at(year->width() - 4, year->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, year->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, year->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(year, &press);
    QApplication::sendEvent(year, &release);
    // Lets anything the field has queued on focus or click run before the first key arrives.
    QApplication::processEvents();
    for (const QChar c : QStringLiteral("1600"))
        sendKey(year, Qt::Key_0 + c.digitValue(), QString(c));
    EXPECT_EQ(year->text(), QStringLiteral("1600"));

    // Declined: nothing is written and the dialog stays.
    m_messages.queueAnswer(platform::MsgButton::No);
    dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    ASSERT_EQ(m_messages.count(), 1);
    const QString question = m_messages.last().text;
    EXPECT_TRUE(question.contains(QStringLiteral("年终：1500 → 1600"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("流动资产合计、资产总计"))) << question.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "111001", "fd_year"), 1500.0);

    dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "111001", "fd_year"), 1600.0);
    // The change of 100 climbs through both levels: current assets go from 1500 to 1600 and total
    // assets from 2000 to 2100.
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "110100", "fd_year"), 1600.0);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "100100", "fd_year"), 2100.0);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "330100", "fd_year"), 2000.0) << "the other side is not touched";
    EXPECT_TRUE(Values("db_zich", kCompanyCode, y, "110100", "fd_month1").first().isNull())
        << "periods that did not change keep theirs";

    // The same request as before the edit: 2100 against 2000 is now outside the tolerance.
    const statements::ValidationOutcome after = statements::ValidateStatementData(check);
    ASSERT_EQ(after.status, statements::ValidationOutcome::Status::Failed);
    EXPECT_EQ(after.lines.first().message,
              QStringLiteral("全年：资产总额、负债所有者权益不相等，请查看资产负债表输入数据！"));
}

// Another user saved January while the dialog was open: the save stops with a word, shows the row
// as it is now and writes nothing; a save after that goes through.
TEST_P(ModificationFormTest, AFigureSavedByAnotherUserMeanwhileStopsTheSave)
{
    // A second connection changes January after SetUp has loaded the row, so the dialog still
    // holds 1.2 as the old figure.
    std::unique_ptr<appserver::Database> other = OtherProgram();
    other->execute(QStringLiteral("update db_zich set fd_month1=? where fd_comcode=? and fd_date=? and fd_code=?"),
                   {2.5, kCompanyCode, QStringLiteral("2009"), QStringLiteral("111001")});
    // January clashes with the other user's change and March does not; neither may be stored, as a
    // save is all or nothing.
    edit("Edit2")->setText(QStringLiteral("123"));
    edit("Edit4")->setText(QStringLiteral("7"));
    clickOk();
    ASSERT_EQ(m_messages.count(), 2) << "asked, then told";
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("货币资金（2009年1月）的数据已被他人修改，已重新读取。本次没有保存任何数据，请核对后再保存。"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("数据修改"));
    EXPECT_TRUE(m_form->isVisible()) << "the dialog stays for another try";
    // The other user's 2.5 in 千元. The reread replaces the fields, so the typed 123 and the 7 for
    // March are both gone.
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("25"));
    EXPECT_EQ(edit("Edit4")->text(), QString());
    EXPECT_EQ(m_refreshes.size(), 1) << "the table shows the stored row again";
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month1"), 2.5);
    EXPECT_TRUE(Values("db_zich", kCompanyCode, "2009", "111001", "fd_month3").first().isNull());

    // Only March is entered again. January stays at the reread 25 and so keeps 2.5, while 7 is
    // stored as 0.7.
    edit("Edit4")->setText(QStringLiteral("7"));
    clickOk();
    EXPECT_EQ(m_form->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month1"), 2.5);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month3"), 0.7);
}

// A company's own line inside the totals (自编流动项目 200 in 流动资产合计 1,700, which 货币资金 alone does
// not make up) changed: the total holding it moves by its change, and so does 资产总计, which its
// items make up; the question names both as computed again, and no figure goes.
TEST_P(ModificationFormTest, ChangingALineNoItemTakesMovesTheTotalsHoldingIt)
{
    const QString y = QStringLiteral("2011");
    // Codes are plain ASCII, but the names are Chinese and must be read as UTF-8. The own line has
    // an empty code: 1500 + 200 makes the 1700 of both totals.
    for (const auto &[code, name, value] : {std::tuple{"111001", "货币资金", 1500.0}, {"", "自编流动项目", 200.0},
                                            {"110100", "流动资产合计", 1700.0}, {"100100", "资产总计", 1700.0}})
        InsertRow(QStringLiteral("db_zich"), kCompanyCode, y, QString::fromLatin1(code), QString::fromUtf8(name),
                  QStringLiteral("1"), {QStringLiteral("fd_year")}, {value});
    TAnalysisContext context;
    context.CurTableName = QStringLiteral("db_zich");
    context.CurCorpCode = kCompanyCode;
    context.SetMoneyUnit(QStringLiteral("万元"));
    DataModificationDialog dialog(m_company, context);
    // Without a code, the row is found by its name.
    ASSERT_TRUE(dialog.LoadRow(QString(), QString(), QStringLiteral("自编流动项目"), y));
    dialog.show();
    dialog.periodEdit(19)->setText(QStringLiteral("250"));
    dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    ASSERT_GE(m_messages.count(), 1);
    // The question lists the change first and then the totals, the inner one before the outer.
    EXPECT_TRUE(m_messages.records()[0].text.contains(QStringLiteral("年终：200 → 250\n同时重新计算：流动资产合计、资产总计")))
        << m_messages.records()[0].text.toStdString();
    for (const auto &message : m_messages.records())
        EXPECT_FALSE(message.text.contains(QStringLiteral("原有数值已删除"))) << message.text.toStdString();
    // Moved by the difference, 1700 + 50 = 1750. Adding up only the coded item would have given
    // 1500 and lost the company's own line.
    for (const char *code : {"110100", "100100"})
        EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, code, "fd_year"), 1750.0) << code;
}

INSTANTIATE_TEST_SUITE_P(Engines, ModificationFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
