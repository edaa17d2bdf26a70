/*
 * Runs the company search dialog and the tree's commands for deleting, finding and exporting
 * companies. The dialog keeps the rows handed in apart from the narrowed rows, and the grid
 * mirrors the narrowed ones row for row, so a grid row number is also a data row number. The
 * commands take their window from the THandOverCall and write their results back into it; a
 * command that ends early leaves those results untouched.
 */
#include "company_admin_form.h"

#include "company_tree_view.h"
#include "hand_overs.h"
#include "main_window.h"

#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "shell/current_company.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

constexpr int kClientWidth = 290;
constexpr int kClientHeight = 496;
constexpr int kNameColumnWidth = 200;

QPushButton *button(const QString &name, const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    // In a QDialog an auto-default button can be pressed by Enter in a line edit; with this off,
    // Enter in a search field starts nothing.
    b->setAutoDefault(false);
    return b;
}

MainWindow *mainWindow(const THandOverCall &call)
{
    // Gives null when the call has no owner or the owner is some other widget, so callers test the
    // result.
    return qobject_cast<MainWindow *>(call.Owner);
}

} // namespace

CompanySearchDialog::CompanySearchDialog(QWidget *parent) : QDialog(parent)
{
    buildControls();
}

void CompanySearchDialog::buildControls()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("查询"));
    setFixedSize(kClientWidth, kClientHeight);

    Edit1 = new QLineEdit(QStringLiteral("在此输入公司名"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 10, 190, 24);
    FlatButton1 = button(QStringLiteral("FlatButton1"), QStringLiteral("高级查询"), this, {204, 8, 78, 28});

    auto *pinyinLabel = new QLabel(QStringLiteral("拼音检索"), this);
    pinyinLabel->setGeometry(8, 44, 60, 24);
    EditCorp = new QLineEdit(this);
    EditCorp->setObjectName(QStringLiteral("EditCorp"));
    EditCorp->setGeometry(72, 44, 210, 24);

    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 76, 274, 370);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("名称")});
    DBGrid1->setColumnWidth(0, kNameColumnWidth);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);

    Button2 = button(QStringLiteral("Button2"), QStringLiteral("确认"), this, {110, 456, 80, 30});
    Button1 = button(QStringLiteral("Button1"), QStringLiteral("退出"), this, {200, 456, 80, 30});

    connect(FlatButton1, &QPushButton::clicked, this, &CompanySearchDialog::searchClicked);
    // The pinyin search follows every change of its field, while the name search waits for its
    // button.
    connect(EditCorp, &QLineEdit::textChanged, this, &CompanySearchDialog::EditCorpChange);
    connect(Button2, &QPushButton::clicked, this, &CompanySearchDialog::confirmClicked);
    connect(Button1, &QPushButton::clicked, this, &CompanySearchDialog::closeClicked);
}

void CompanySearchDialog::SetCorpData(const dataset::DataSet &packet)
{
    m_packet = packet;
    cdsSerData = packet;
    showRows();
}

void CompanySearchDialog::showRows()
{
    DBGrid1->setRowCount(cdsSerData.rowCount());
    // When the rows have no CorpName field the grid still gets one blank line per row, which keeps
    // grid and data rows in step.
    const int column = cdsSerData.fieldIndex(QStringLiteral("CorpName"));
    for (int row = 0; row < cdsSerData.rowCount(); ++row)
        DBGrid1->setItem(row, 0, new QTableWidgetItem(column >= 0 ? cdsSerData.asString(row, column) : QString()));
    cdsSerData.first();
    if (cdsSerData.rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

void CompanySearchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void CompanySearchDialog::FormShow()
{
    // Cleared at each show, so leaving with 退出 or the close button reports 0 and not a company
    // chosen earlier.
    SelectedCorpId = 0;
    Edit1->setFocus();
}

// Filters the full packet and not the rows already narrowed, so a second search can bring back
// rows the first one dropped. Text still in EditCorp is not applied again: the first row becomes
// current until that field changes.
void CompanySearchDialog::searchClicked()
{
    // The text is taken as typed, blanks included.
    cdsSerData = CompaniesNamedLike(m_packet, Edit1->text());
    showRows();
}

void CompanySearchDialog::EditCorpChange()
{
    // Searches only the narrowed rows. Without a match the current row stays where it is.
    const int row = PinyinLocate(cdsSerData, EditCorp->text(), QStringLiteral("CorpName"));
    if (row >= 0)
        DBGrid1->setCurrentCell(row, 0);
}

void CompanySearchDialog::confirmClicked()
{
    // An empty grid has no current row and gives -1, which ends as id 0; the dialog is accepted
    // all the same.
    const int row = DBGrid1->currentRow();
    SelectedCorpId = row >= 0 && row < cdsSerData.rowCount() ? int(cdsSerData.asInteger(row, QStringLiteral("id"))) : 0;
    accept();
}

void CompanySearchDialog::closeClicked()
{
    reject();
}

void DeleteCompanyClick(THandOverCall &call)
{
    MainWindow *window = mainWindow(call);
    QTreeWidgetItem *node = window ? window->selectedCompanyNode() : nullptr;
    const std::optional<TNodeInfo> info = CompanyNodeInfo(node);
    if (!info)
        return;
    const QString name = node->text(0).trimmed();
    // The right to delete is judged by the user id stored with the node, before any question is
    // asked.
    if (!MayChangeCompany(info->userid)) {
        platform::showMessage(QStringLiteral("您无权删除他人数据。"), QStringLiteral("删除数据"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, window);
        return;
    }
    // Selecting a company node made it the current company.
    TCompanyToDelete company{name, info->Corpcode, QString::number(info->id)};
    if (const std::unique_ptr<TGroupCom> &current = CurGroupCom()) {
        // The current company's code and id take the place of the node's own, which serve only
        // when there is no current company.
        company.Code = current->Code;
        company.Id = current->Id;
    }
    // Read before the question, since the same list is both shown in it and compared afterwards
    // with what DeleteCompany reports.
    const QStringList sharedBefore = CompaniesSharingCode(company);
    const QString question = DeleteCompanyQuestion(name, company.Code, sharedBefore);
    if (platform::showMessage(question, QStringLiteral("指示信息"), platform::MsgIcon::Question,
                              platform::MsgButton::Ok | platform::MsgButton::Cancel, platform::MsgButton::Cancel, window)
        != platform::MsgButton::Ok)
        return;
    // Another desktop may have deleted or added a record of the code while the question was open.
    const QString note = DeletedCompanyNote(company.Code, sharedBefore, DeleteCompany(company));
    if (!note.isEmpty())
        platform::showMessage(note, QStringLiteral("指示信息"), platform::MsgIcon::Information, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, window);
    window->setStatusPanelText(0, QString());
    // Reached only after the deletion went through; a refusal, a cancelled question or an
    // exception leaves the call unchanged.
    call.Changed = true;
    call.ChangedCorpId = company.Id.trimmed().toInt();
}

void SearchCompanyClick(THandOverCall &call)
{
    CompanySearchDialog form(call.Owner);
    // The search works on the cached company file as it is at this moment; the rows are handed in
    // before exec so that the grid is filled when it appears.
    form.SetCorpData(dataset::DataSet::loadFromFile(CorpsCachePath()));
    form.exec();
    call.SelectedCorpId = form.selectedCorpId();
}

void NavigatorPinyinChange(THandOverCall &call)
{
    MainWindow *window = mainWindow(call);
    if (!window)
        return;
    // Both widgets are looked up by object name, so renaming either in the main window would
    // silently end this search.
    const auto *edit = window->findChild<QLineEdit *>(QStringLiteral("EditCorp"));
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    if (!edit || !tree)
        return;
    // A cleared field looks for nothing: the company chosen stays.
    if (edit->text().trimmed().isEmpty())
        return;
    // An id of 0 means no match. An id that has no node in the tree also leaves the selection as
    // it is.
    const int id = CompanyIdByPinyin(edit->text());
    if (id == 0)
        return;
    // Chosen by its name as if clicked: the status bar and the period lists follow.
    if (QTreeWidgetItem *node = FindNodeById(id, tree))
        window->chooseNode(node);
}

void ExportCompanyList(QWidget *owner, const TCompanyListOutput &output)
{
    const TCompanyList list = LoadCompanyList();
    // Calling a std::function without a target throws, hence the test.
    if (output)
        output(list, owner);
}
