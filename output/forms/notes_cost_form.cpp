/*
 * Two settings dialogs: a checklist of the notes a report uses, and a small table with two share
 * values for each cost item of a company. The checklist is filled while it is constructed, the
 * table on its first show. In both, edits live only in the widgets until 确定 gathers every row,
 * saves the whole set, reports success and closes.
 */
#include "notes_cost_form.h"
#include "output/forms/form_buttons.h"

#include "output/report_notes_cost.h"
#include "platform/message_box.h"
#include "shell/forms/guarded_call.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

} // namespace

// ---------------------------------------------------------------------------------------------
// ReportNotesDialog

ReportNotesDialog::ReportNotesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_beizhu"));
    setWindowTitle(QStringLiteral("附注内容选择"));
    // No close box: the buttons decide whether the choice is kept.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(330, 380);

    auto *label = new QLabel(QStringLiteral("选择附注需要的指标"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(12, 8, 200, 20);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(12, 32, 200, 336);

    auto *ok = makeButton(this, "SpeedButton1", QStringLiteral("确    定"), 224, 32);
    auto *all = makeButton(this, "SpeedButton4", QStringLiteral("全部选中"), 224, 70);
    auto *none = makeButton(this, "SpeedButton3", QStringLiteral("全部取消"), 224, 108);
    auto *back = makeButton(this, "SpeedButton2", QStringLiteral("返    回"), 224, 146);
    connect(ok, &QPushButton::clicked, this, &ReportNotesDialog::okClicked);
    connect(all, &QPushButton::clicked, this, &ReportNotesDialog::selectAllClicked);
    connect(none, &QPushButton::clicked, this, &ReportNotesDialog::clearAllClicked);
    connect(back, &QPushButton::clicked, this, &ReportNotesDialog::closeClicked);

    // Needs CheckListBox1 to exist, so it runs last. The load is not wrapped in RunGuarded here,
    // so an exception from it leaves the constructor.
    FormCreate();
}

void ReportNotesDialog::FormCreate()
{
    for (const TReportNote &note : LoadReportNotes()) {
        // Passing the list as parent appends the item and gives the list ownership, so the rows
        // keep the order of the loaded notes.
        auto *item = new QListWidgetItem(note.Name, CheckListBox1);
        // Without the editable flag the text cannot be changed by the user, which matters because
        // okClicked reads it back as the note's name.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(note.Chosen ? Qt::Checked : Qt::Unchecked);
    }
}

void ReportNotesDialog::checkAll(bool ticked)
{
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void ReportNotesDialog::selectAllClicked() { checkAll(true); }
void ReportNotesDialog::clearAllClicked() { checkAll(false); }

// Rebuilds the full list from the rows, unticked notes included, in display order. If the save
// throws, neither the message nor close is reached and the dialog keeps the ticks.
void ReportNotesDialog::okClicked()
{
    RunGuarded(this, [this] {
        QList<TReportNote> notes;
        for (int i = 0; i < CheckListBox1->count(); ++i)
            notes << TReportNote{CheckListBox1->item(i)->text(), CheckListBox1->item(i)->checkState() == Qt::Checked};
        SaveReportNotes(notes);
        platform::showMessage(QStringLiteral("备注设置成功"), QStringLiteral("提示窗"), platform::MsgIcon::Warning,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        close();
    });
}

// ---------------------------------------------------------------------------------------------
// CostStructureDialog

CostStructureDialog::CostStructureDialog(const QString &CorpCode, QWidget *parent) : QDialog(parent), m_code(CorpCode)
{
    // The constructor makes an empty grid with no cell items; FormActivate creates them when the
    // dialog is first shown.
    setObjectName(QStringLiteral("FrmCost"));
    setWindowTitle(QStringLiteral("成本设置"));
    setFixedSize(460, 250);

    StringGrid1 = new QTableWidget(kCostItemCount, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(10, 10, 440, 190);
    StringGrid1->verticalHeader()->setVisible(false);
    for (int c = 0; c < 3; ++c)
        StringGrid1->setColumnWidth(c, 140);

    auto *ok = makeButton(this, "Button1", QStringLiteral("确 定"), 250, 214);
    auto *back = makeButton(this, "BitBtn1", QStringLiteral("返 回"), 350, 214);
    connect(ok, &QPushButton::clicked, this, &CostStructureDialog::okClicked);
    connect(back, &QPushButton::clicked, this, &CostStructureDialog::closeClicked);
}

// The flag is only tested here and is set by FormActivate itself, so a direct call of FormActivate
// also counts as the first load.
void CostStructureDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated)
        RunGuarded(this, [this] { FormActivate(); });
}

void CostStructureDialog::FormActivate()
{
    // Set before anything can throw, so a failed load is not tried again on the next show.
    m_activated = true;
    // The labels must follow the cells below: CostShareColumns()[0] heads the Gcost column and [1]
    // the Bcost column.
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("项目名称"), CostShareColumns()[0], CostShareColumns()[1]});
    const TCostShares shares = LoadCostShares(m_code);
    for (int r = 0; r < kCostItemCount; ++r) {
        auto *name = new QTableWidgetItem(CostItems()[size_t(r)].ItemName);
        // The first column is fixed, as the header row is.
        name->setFlags(Qt::ItemIsEnabled);
        // setItem deletes the item it replaces, so another call of FormActivate leaks nothing but
        // overwrites unsaved input.
        StringGrid1->setItem(r, 0, name);
        // Items are editable by default, so the two share columns accept typing while the name
        // column does not.
        StringGrid1->setItem(r, 1, new QTableWidgetItem(shares.Gcost[size_t(r)]));
        StringGrid1->setItem(r, 2, new QTableWidgetItem(shares.Bcost[size_t(r)]));
    }
}

// Reads the shares back by row number, so row r must still stand for CostItems()[r]. The texts are
// passed on as typed, with no conversion to numbers here.
void CostStructureDialog::okClicked()
{
    RunGuarded(this, [this] {
        TCostShares shares;
        for (int r = 0; r < kCostItemCount; ++r) {
            const QTableWidgetItem *g = StringGrid1->item(r, 1);
            const QTableWidgetItem *b = StringGrid1->item(r, 2);
            // A cell without an item, as in a grid not yet filled, is saved as empty text instead
            // of being dereferenced.
            shares.Gcost[size_t(r)] = g ? g->text() : QString();
            shares.Bcost[size_t(r)] = b ? b->text() : QString();
        }
        SaveCostShares(m_code, shares);
        platform::showMessage(QStringLiteral("保存成功！"), QString(), platform::MsgIcon::None, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
        close();
    });
}
