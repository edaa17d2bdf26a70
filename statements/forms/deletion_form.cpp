/*
 * Lets the user mark statement tables, years and period boxes of one company and hands the marked
 * choice to DeleteStatementData. The constructor builds the controls; the first show fills the
 * table list and takes the company code that later steps need. A click on a table loads its years
 * into the year list. The delete button gathers the marks into one DeletionRequest, which has to
 * pass the checks and the question first.
 */
#include "deletion_form.h"

#include "statements/data_deletion.h"
#include "statements/periods.h"
#include "statements/statement_tables.h"

#include "platform/message_box.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

using namespace statements;

namespace {

constexpr int DeletionTableRole = Qt::UserRole;

// Box 20 is named here as the whole year; other numbers, such as 3, take their caption from
// periodBoxCaption.
QString boxCaption(int n)
{
    return n == 20 ? QStringLiteral("全年") : statements::periodBoxCaption(n);
}

} // namespace

DataDeletionDialog::DataDeletionDialog(const TStatementCompany &company, QWidget *parent) : QDialog(parent), m_company(company)
{
    buildControls();
}

void DataDeletionDialog::buildControls()
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("数据删除"));
    setFixedSize(480, 330);

    auto *tables = new QGroupBox(QStringLiteral("表类型"), this);
    tables->setObjectName(QStringLiteral("GroupBox1"));
    tables->setGeometry(12, 8, 170, 150);
    CheckListBox1 = new QListWidget(tables);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(8, 20, 154, 122);

    auto *years = new QGroupBox(QStringLiteral("年份"), this);
    years->setObjectName(QStringLiteral("GroupBox2"));
    years->setGeometry(12, 164, 170, 150);
    cybox = new QListWidget(years);
    cybox->setObjectName(QStringLiteral("cybox"));
    cybox->setGeometry(8, 20, 154, 122);

    // Boxes 1 to 20 are made here and read by the same numbers in deleteClicked, so a change of
    // this range has to be made there too.
    QList<int> boxes;
    for (int n = 1; n <= 20; ++n)
        boxes << n;
    JD_gpbox = stmtforms::makePeriodFrame(this, boxes, boxCaption);
    JD_gpbox->setGeometry(196, 8, 268, 136);

    BitBtn1 = stmtforms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("删除"), 220, 280);
    BitBtn2 = stmtforms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"), 340, 280);

    connect(CheckListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { tableListClicked(CheckListBox1->row(item)); });
    connect(BitBtn1, &QPushButton::clicked, this, &DataDeletionDialog::deleteClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &DataDeletionDialog::closeClicked);
}

// A dialog hidden and shown again gets another show event; m_activated keeps that from refilling
// the table list and losing its marks.
void DataDeletionDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated)
        FormActivate();
}

void DataDeletionDialog::FormActivate()
{
    m_activated = true;
    CheckListBox1->clear();
    for (const NamedTable &t : mainStatementTables()) {
        auto *item = new QListWidgetItem(t.caption, CheckListBox1);
        item->setData(DeletionTableRole, t.table);
        // The form turns the mark over itself, on a click anywhere on the entry.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // Set here, not in the constructor: until the first show the code is empty, and both the year
    // lookup and the deletion request use it.
    m_companyCode = m_company.Code;
}

void DataDeletionDialog::tableListClicked(int index)
{
    QListWidgetItem *item = CheckListBox1->item(index);
    if (!item)
        return;
    CheckListBox1->setCurrentItem(item);
    // Setting the state in code does not emit itemClicked, so this method is not called again. It
    // is done before the years load, so the new mark stands even if loading throws.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    stmtforms::runHandler(this, QStringLiteral("提示窗"), [this, item] {
        for (const QString &year : LoadDeletionYears(item->data(DeletionTableRole).toString(), m_companyCode)) {
            // A year shared by two tables is listed once: with 2022 and 2023 listed, a table
            // giving 2023 and 2024 adds only 2024, and marks already set stay.
            if (!cybox->findItems(year, Qt::MatchExactly).isEmpty())
                continue;
            auto *y = new QListWidgetItem(year, cybox);
            y->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            y->setCheckState(Qt::Unchecked);
        }
    });
}

void DataDeletionDialog::deleteClicked()
{
    stmtforms::runHandler(this, QStringLiteral("提示窗"), [this] {
        DeletionRequest request;
        request.companyCode = m_companyCode;
        request.companyName = m_company.Name;
        request.companyId = m_company.Id;
        request.companyCreator = m_company.Creator;
        QStringList captions;
        for (int i = 0; i < CheckListBox1->count(); ++i)
            if (CheckListBox1->item(i)->checkState() == Qt::Checked) {
                request.tables << CheckListBox1->item(i)->data(DeletionTableRole).toString();
                captions << CheckListBox1->item(i)->text();
            }
        for (int i = 0; i < cybox->count(); ++i)
            if (cybox->item(i)->checkState() == Qt::Checked)
                request.years << cybox->item(i)->text().left(4);
        // Box 20 goes into its own flag and is left out of periodBoxes, which takes 1 to 19:
        // ticking 3 and 20 gives wholeYear true and periodBoxes {3}.
        request.wholeYear = stmtforms::periodBox(JD_gpbox, 20)->isChecked();
        for (int n = 1; n <= 19; ++n)
            if (stmtforms::periodBox(JD_gpbox, n)->isChecked())
                request.periodBoxes << n;
        const QString missing = deletionMissingChoiceText(request);
        if (!missing.isEmpty()) {
            platform::showMessage(missing, QStringLiteral("提示窗"), platform::MsgIcon::Warning, platform::MsgButton::Ok,
                                  platform::MsgButton::Ok, this);
            return;
        }
        // Refused before the question: the user is not asked for what he may not do.
        if (!MayChangeCompanyData(request.companyCreator))
            throw StatementError(deletionRefusedText());
        // No is the default button, and an answer other than Yes leaves the lambda before anything
        // is deleted.
        if (platform::showMessage(deletionQuestion(request, captions), QStringLiteral("数据删除"),
                                  platform::MsgIcon::Question, platform::MsgButton::Yes | platform::MsgButton::No,
                                  platform::MsgButton::No, this)
            != platform::MsgButton::Yes)
            return;
        // The done message depends on the outcome returned; another outcome ends without a message
        // here.
        if (DeleteStatementData(request) == DeletionOutcome::Deleted)
            platform::showMessage(deletionDoneText(), QStringLiteral("提示窗"), platform::MsgIcon::Information,
                                  platform::MsgButton::Ok, platform::MsgButton::Ok, this);
    });
}

void DataDeletionDialog::closeClicked()
{
    close();
}
