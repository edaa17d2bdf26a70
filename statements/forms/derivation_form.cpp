/*
 * Asks which years to derive, plans the derivation, and writes it once the user has said what
 * happens to figures already stored. The first show fills the year list from the company code set
 * in the constructor; the buttons then work on the check marks of that list. The calculation runs
 * in two parts that share one plan: PlanDerivation before the question, DeriveAsPlanned after it.
 */
#include "derivation_form.h"

#include "statements/cumulative_derivation.h"
#include "statements/statement_tables.h"
#include "statements/statement_write.h"

#include "platform/message_box.h"

#include <QListWidget>
#include <QPushButton>

using namespace statements;

DerivationDialog::DerivationDialog(const TStatementCompany &company, QWidget *parent, bool showStoredFigures)
    : QDialog(parent), m_showStored(showStoredFigures)
{
    CorpCodes = company.Code;
    CorpId = company.Id;
    CorpName = company.Name;
    setObjectName(QStringLiteral("CalculateFrm"));
    setWindowTitle(QStringLiteral("计算"));
    setFixedSize(330, 250);

    stmtforms::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("选择时间："), 12, 8, 120);
    DateBox = new QListWidget(this);
    DateBox->setObjectName(QStringLiteral("DateBox"));
    DateBox->setGeometry(12, 32, 306, 160);
    // Three columns of years, filled row by row.
    DateBox->setFlow(QListView::LeftToRight);
    DateBox->setWrapping(true);
    DateBox->setResizeMode(QListView::Adjust);
    // The list is 306 wide: three cells of 96 take 288, a fourth would need 384 and wraps to the
    // next row.
    DateBox->setGridSize(QSize(96, 22));

    btnSelectAll = stmtforms::makeButton(this, QStringLiteral("btnSelectAll"), QStringLiteral("全选"), 12, 206, 70);
    btnUnSelect = stmtforms::makeButton(this, QStringLiteral("btnUnSelect"), QStringLiteral("反选"), 90, 206, 70);
    btnCalculate = stmtforms::makeButton(this, QStringLiteral("btnCalculate"), QStringLiteral("计算"), 168, 206, 70);
    btnClose = stmtforms::makeButton(this, QStringLiteral("btnClose"), QStringLiteral("返回"), 246, 206, 70);

    connect(btnSelectAll, &QPushButton::clicked, this, &DerivationDialog::btnSelectAllClick);
    connect(btnUnSelect, &QPushButton::clicked, this, &DerivationDialog::btnUnSelectClick);
    connect(btnCalculate, &QPushButton::clicked, this, &DerivationDialog::btnCalculateClick);
    connect(btnClose, &QPushButton::clicked, this, &DerivationDialog::btnCloseClick);
}

void DerivationDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // A later show event finds this set and leaves the list, with the user's marks, as it is.
    m_shown = true;
    FormShow();
}

void DerivationDialog::FormShow()
{
    stmtforms::runHandler(this, QStringLiteral("提示窗"), [this] {
        // Cleared first, so calling this again does not list a year twice; if loading throws, the
        // list stays empty.
        DateBox->clear();
        for (const QString &year : LoadDerivationYears(CorpCodes)) {
            auto *item = new QListWidgetItem(year, DateBox);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

void DerivationDialog::btnSelectAllClick()
{
    for (int i = 0; i < DateBox->count(); ++i)
        DateBox->item(i)->setCheckState(Qt::Checked);
}

// Turns over each mark on its own: with 2021 marked and 2022 not, 2022 ends up marked and 2021
// not.
void DerivationDialog::btnUnSelectClick()
{
    for (int i = 0; i < DateBox->count(); ++i) {
        QListWidgetItem *item = DateBox->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void DerivationDialog::btnCalculateClick()
{
    QStringList years;
    for (int i = 0; i < DateBox->count(); ++i)
        if (DateBox->item(i)->checkState() == Qt::Checked)
            years << DateBox->item(i)->text();
    // Set before the plan is made, so it names the years asked for even when the derivation fails;
    // with nothing checked it is empty.
    DateList = years.join(u',');
    // The lambda takes years by reference, so it has to run before this method returns.
    stmtforms::runHandler(this, QString(), [&] {
        try {
            // Worked out and asked before the write, which holds nothing while the user decides; the
            // write checks that the tables still give what was asked about.
            const DerivationPlan plan = PlanDerivation(CorpCodes, years, CorpId);
            // Stays Replace when no question is asked, as with a count of 0 for a user who may see
            // the stored figures.
            HeldFigures held = HeldFigures::Replace;
            // A user who may not see the stored figures is asked every time, alike: whether the
            // question comes, what it counts or names would tell whether a figure typed into the
            // running statement is the one stored.
            const bool ask = m_showStored ? plan.replacedFigures() > 0 : true;
            const QString question = m_showStored ? derivationReplaceQuestion(plan) : derivationReplaceUnseenQuestion(plan);
            if (ask
                && platform::showMessage(question, QStringLiteral("计算"), platform::MsgIcon::Question,
                                         platform::MsgButton::Yes | platform::MsgButton::No, platform::MsgButton::No, this)
                       != platform::MsgButton::Yes)
                held = HeldFigures::Keep;
            // Answering No does not cancel: the derivation still runs, with Keep passed for the
            // figures already held.
            DeriveAsPlanned(plan, held, CorpId, CorpName);
        } catch (const CompanyDeletedError &e) {
            platform::showMessage(e.message(), QString(), platform::MsgIcon::Warning, platform::MsgButton::Ok,
                                  platform::MsgButton::Ok, this);
            // Leaves the lambda, so the done message below is not shown for a derivation that
            // failed. Exceptions of types not caught here go on to runHandler.
            return;
        } catch (const DerivationChangedError &e) {
            platform::showMessage(e.message(), QString(), platform::MsgIcon::Warning, platform::MsgButton::Ok,
                                  platform::MsgButton::Ok, this);
            return;
        }
        platform::showMessage(derivationDoneText(), QString(), platform::MsgIcon::Information, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
    }, true);
}

void DerivationDialog::btnCloseClick()
{
    close();
}
