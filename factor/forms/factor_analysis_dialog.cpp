/*
 * Lets the user pick one analysis object, a money unit and at least two periods, evaluates the
 * object and shows the result as text, chart or table, or writes it to a Word report. Both preview
 * and writeWordReport go through analyse first, which fills m_analysis and stamps it with a key
 * made of the inputs. Paging and tab changes reuse m_analysis while that key still matches; 预览 and
 * the report evaluate anew. The chart page number lives outside the dialog object, so successive
 * dialogs share it.
 */
#include "factor/forms/factor_analysis_dialog.h"

#include "factor/analysis_objects.h"
#include "factor/factor_periods.h"
#include "output/forms/word_settings.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/exported_file.h"
#include "shell/forms/analysis_form_parts.h"
#include "shell/forms/check_list.h"
#include "shell/forms/guarded_call.h"
#include "shell/forms/office_settings.h"
#include "shell/forms/text_grid.h"
#include "shell/forms/work_progress.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using platform::MsgButton;
using platform::MsgIcon;

namespace {

const QString kNoticeCaption = QStringLiteral("提示窗");

// Returned by reference so that preview can move the page in place. The value outlives the dialog,
// so a page left over from one object may be too high for the next; preview clamps it before use.
int &pageIndex()
{
    static int index = 0;
    return index;
}

QListWidget *checkList(const char *Name, QWidget *Parent)
{
    auto *list = new QListWidget(Parent);
    list->setObjectName(QString::fromLatin1(Name));
    return list;
}

} // namespace

int FactorAnalysisDialog::chartPageIndex()
{
    return pageIndex();
}

// Builds the widgets, then the layouts, then the connections, and loads the data last. The slots
// use members such as BitBtn3 and lsbox without null checks, so connecting a signal before those
// widgets exist could run a slot on a null pointer.
FactorAnalysisDialog::FactorAnalysisDialog(int Mode, const QStringList &Years, QWidget *parent)
    : QDialog(parent)
    , m_mode(Mode)
{
    setObjectName(QStringLiteral("frm_yinsu"));
    setWindowTitle(QStringLiteral("因素分析"));
    resize(900, 600);

    tw_Source = new QTreeWidget(this);
    tw_Source->setObjectName(QStringLiteral("tw_Source"));
    tw_Source->setHeaderHidden(true);

    auto *GroupBox1 = new QGroupBox(QStringLiteral("时间区间"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    cj_cbbox = new QComboBox(GroupBox1);
    cj_cbbox->setObjectName(QStringLiteral("cj_cbbox"));
    cj_cbbox->addItems({QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份")});
    (new QVBoxLayout(GroupBox1))->addWidget(cj_cbbox);

    auto *GroupBox2 = new QGroupBox(QStringLiteral("年份"), this);
    cybox = checkList("cybox", GroupBox2);
    (new QVBoxLayout(GroupBox2))->addWidget(cybox);
    GroupBox3 = new QGroupBox(QStringLiteral("月份"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    clbox = checkList("clbox", GroupBox3);
    // Matches the first entry of cj_cbbox, 年终, which has no sub-periods to tick. periodKindChanged
    // does not run during construction, so the state has to be set here.
    clbox->setEnabled(false);
    (new QVBoxLayout(GroupBox3))->addWidget(clbox);
    auto *ck_button = AnalysisFormButton("ck_button", QStringLiteral("添加 >>"), this);
    auto *BitBtn1 = AnalysisFormButton("BitBtn1", QStringLiteral("<< 删除"), this);
    auto *GroupBox4 = new QGroupBox(QStringLiteral("比较时间"), this);
    lsbox = checkList("lsbox", GroupBox4);
    lsbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(GroupBox4))->addWidget(lsbox);

    m_units = new QButtonGroup(this);
    QGroupBox *RadioGroup1 = MoneyUnitGroup(this, m_units);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Panel1 = new QLabel;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    StringGrid1 = new QTableWidget;
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CheckBox1 = new QCheckBox(QStringLiteral("输出"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("输出"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("输出"));
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    // The order of the tabs is a contract with currentPart, which reads index 0 as text, 2 as
    // table and anything else as chart.
    AddOutputTab(PageControl1, Memo1, CheckBox1, "TabSheet1", QStringLiteral("分析文字"));
    AddOutputTab(PageControl1, Panel1, CheckBox2, "TabSheet2", QStringLiteral("分析图"));
    AddOutputTab(PageControl1, StringGrid1, CheckBox3, "TabSheet3", QStringLiteral("分析表"));
    // Opens on the chart tab. This comes before currentChanged is connected, because tabChanged
    // would touch BitBtn3 and BitBtn4, which are created further down.
    PageControl1->setCurrentIndex(1);

    auto *BitBtn2 = AnalysisFormButton("BitBtn2", QStringLiteral("预览"), this);
    BitBtn3 = AnalysisFormButton("BitBtn3", QStringLiteral("上一个"), this);
    BitBtn4 = AnalysisFormButton("BitBtn4", QStringLiteral("下一个"), this);
    BitBtn3->setEnabled(false);
    BitBtn4->setEnabled(false);
    auto *BitBtn5 = AnalysisFormButton("BitBtn5", QStringLiteral("输出word"), this);
    auto *BitBtn7 = AnalysisFormButton("BitBtn7", QStringLiteral("保存"), this);
    auto *BitBtn6 = AnalysisFormButton("BitBtn6", QStringLiteral("返回"), this);

    auto *periods = new QGridLayout;
    periods->addWidget(GroupBox1, 0, 0, 1, 2);
    periods->addWidget(GroupBox2, 1, 0);
    periods->addWidget(GroupBox3, 1, 1);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(ck_button);
    moves->addWidget(BitBtn1);
    moves->addStretch();
    periods->addLayout(moves, 1, 2);
    periods->addWidget(GroupBox4, 1, 3);
    periods->addWidget(RadioGroup1, 0, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn7, BitBtn6})
        buttons->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addLayout(periods);
    right->addWidget(PageControl1, 1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(tw_Source, 1);
    layout->addLayout(right, 3);

    connect(cj_cbbox, &QComboBox::currentIndexChanged, this, &FactorAnalysisDialog::periodKindChanged);
    connect(ck_button, &QPushButton::clicked, this, &FactorAnalysisDialog::addPeriods);
    connect(BitBtn1, &QPushButton::clicked, this, &FactorAnalysisDialog::removePeriods);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { preview(PreviewStep::First); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { preview(PreviewStep::Previous); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { preview(PreviewStep::Next); });
    connect(BitBtn5, &QPushButton::clicked, this, &FactorAnalysisDialog::writeWordReport);
    connect(BitBtn7, &QPushButton::clicked, this, &FactorAnalysisDialog::saveOutputChoice);
    connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
    connect(tw_Source, &QTreeWidget::itemClicked, this, &FactorAnalysisDialog::objectClicked);
    connect(PageControl1, &QTabWidget::currentChanged, this, &FactorAnalysisDialog::tabChanged);

    RunGuarded(this, [&] { FormCreate(Years); });
}

// Stores code and formula in one string, "code|formula", which analyse and saveOutputChoice split
// again at the first bar. A formula may therefore contain bars but a code may not: "A1|x|y" gives
// code "A1" and formula "x|y".
void FactorAnalysisDialog::FormCreate(const QStringList &Years)
{
    for (const TAnalysisObject &o : VisibleAnalysisObjects(CurUser().Id, m_mode)) {
        auto *node = new QTreeWidgetItem(tw_Source, {o.Name});
        node->setData(0, Qt::UserRole, QString(o.Code + u'|' + o.DisplayFormula));
        // The formula stays readable while the pointer rests on its object.
        node->setToolTip(0, o.DisplayFormula);
    }
    FillCheckList(cybox, Years);
    // The combo box already stands at 0 after its items were added, so this emits no change signal
    // and periodKindChanged is not called.
    cj_cbbox->setCurrentIndex(0);
    StringGrid1->setRowCount(0);
    StringGrid1->setColumnCount(0);
}

// Forgets that something was previewed, so that switching tabs after the dialog is shown does not
// start an evaluation until the user asks for a preview.
void FactorAnalysisDialog::showEvent(QShowEvent *event)
{
    m_previewed = false;
    QDialog::showEvent(event);
}

// Refills the sub-period list for the new kind and empties the comparison list. The entries in
// lsbox were built for the old kind, and analyse passes them to LoadFactorPeriods together with
// the current kind, so the two must not be mixed.
void FactorAnalysisDialog::periodKindChanged()
{
    const QString kind = cj_cbbox->currentText();
    FillCheckList(clbox, FactorSubPeriods(kind));
    clbox->setEnabled(kind != u"年终");
    GroupBox3->setTitle(kind);
    lsbox->clear();
}

// Rebuilds the comparison list from the present ticks instead of appending to it. Adding twice
// thus creates no duplicates, but it also brings back entries removed by hand if their ticks are
// still set.
void FactorAnalysisDialog::addPeriods()
{
    lsbox->clear();
    lsbox->addItems(FactorPeriodEntries(cj_cbbox->currentText(), TickedTexts(cybox), TickedTexts(clbox)));
}

void FactorAnalysisDialog::removePeriods()
{
    // Deleting an item also takes it out of lsbox. selectedItems() hands back its own list, so the
    // loop is not disturbed by the shrinking widget.
    for (QListWidgetItem *item : lsbox->selectedItems())
        delete item;
}

// checkedId() is -1 when no unit button is checked; the maximum turns that into 0, the first
// label, so the index can be used with MoneyUnitLabels().
int FactorAnalysisDialog::unitIndex() const
{
    return std::max(0, m_units->checkedId());
}

TFactorPart FactorAnalysisDialog::currentPart() const
{
    switch (PageControl1->currentIndex()) {
    case 0:
        return TFactorPart::Text;
    case 2:
        return TFactorPart::Table;
    default:
        return TFactorPart::Chart;
    }
}

// Joins mode, unit, period kind, chosen object and the comparison entries, one per line; mode 2
// with unit 0 and 年终 starts "2\n0\n年终". A further input of the evaluation has to be added here as
// well, otherwise analyse would keep a result made from its old value.
QString FactorAnalysisDialog::analysisKey() const
{
    QStringList parts{QString::number(m_mode), QString::number(unitIndex()), cj_cbbox->currentText()};
    if (const QTreeWidgetItem *node = tw_Source->currentItem())
        parts << node->data(0, Qt::UserRole).toString() << node->text(0);
    for (int i = 0; i < lsbox->count(); ++i)
        parts << lsbox->item(i)->text();
    return parts.join(u'\n');
}

// Works in a fixed order: check the selection, load unit and periods into the shared context,
// compare the key, evaluate. The object and period checks come first because they are the ones
// that may refuse before the context is touched.
bool FactorAnalysisDialog::analyse(bool Fresh, WorkProgress &Progress)
{
    TAnalysisContext &ctx = analysisContext();
    QTreeWidgetItem *node = tw_Source->currentItem();
    if (!node) {
        platform::showMessage(QStringLiteral("请选择分析对象"), kNoticeCaption, MsgIcon::Error, MsgButton::Ok,
                              MsgButton::Ok, this);
        return false;
    }
    if (lsbox->count() < 2) {
        platform::showMessage(QStringLiteral("至少选择两期时间"), kNoticeCaption, MsgIcon::Error, MsgButton::Ok,
                              MsgButton::Ok, this);
        return false;
    }
    // A refused analysis leaves the shared context as it found it.
    ctx.SetMoneyUnit(MoneyUnitLabels().at(unitIndex()));
    QStringList entries;
    for (int i = 0; i < lsbox->count(); ++i)
        entries << lsbox->item(i)->text();
    // Done before the key is compared, so the context is reloaded from the dialog even when the
    // earlier analysis is kept.
    LoadFactorPeriods(entries, cj_cbbox->currentText(), ctx);

    const QString key = analysisKey();
    if (!Fresh && key == m_analysisKey)
        return true;
    // Cleared before the evaluation and set again only after it succeeds. If the evaluation
    // throws, m_analysis still holds the previous result, and the empty key, which never equals a
    // built one, forces a new evaluation next time.
    m_analysisKey.clear();
    const QString data = node->data(0, Qt::UserRole).toString();
    const qsizetype bar = data.indexOf(u'|');
    try {
        m_analysis = EvaluateFactorAnalysis(data.left(bar), node->text(0), data.mid(bar + 1), m_mode, ctx,
                                            [&Progress](int Done, int Total) { Progress.Step(Done, Total); });
    } catch (const EFactorStatementGap &gap) {
        platform::showMessage(gap.Message, kNoticeCaption, MsgIcon::Information, MsgButton::Ok, MsgButton::Ok, this);
        return false;
    } catch (const std::exception &) {
        // An object that cannot be evaluated leaves the tabs as they are.
        return false;
    }
    m_analysisKey = key;
    return true;
}

// First evaluates anew and returns to page 0; the other steps accept a kept analysis. Again leaves
// the page where it is and serves a change of tab.
void FactorAnalysisDialog::preview(PreviewStep Step)
{
    RunGuarded(this, [&] {
        WorkProgress progress(QStringLiteral("正在进行因素分析，请稍候..."));
        if (!analyse(Step == PreviewStep::First, progress))
            return;
        // Reached only after a successful analyse, so a refused preview does not move the page.
        int &page = pageIndex();
        if (Step == PreviewStep::First)
            page = 0;
        else if (Step == PreviewStep::Previous)
            --page;
        else if (Step == PreviewStep::Next)
            ++page;
        // Keeps the page within the factors of this analysis. With 3 factors, Next on page 2 gives
        // 3 and is cut back to 2; Previous on page 0 gives -1 and becomes 0. With no factors the
        // upper limit is max(0, -1) = 0. Again needs this too, since the page may stem from
        // another object.
        page = std::clamp(page, 0, std::max(0, m_analysis.FactorCount() - 1));

        const TFactorPart part = currentPart();
        const TFactorView view = FactorPartView(m_analysis, part, page);
        if (!view.Shown)
            return;
        showView(view, part);
        // From here on tabChanged fills a newly opened tab by itself. A part that is not Shown
        // returns earlier and leaves both the widget and this flag unchanged.
        m_previewed = true;
    });
}

// Writes to the widget that belongs to Part, whether or not its tab is in front; the Word report
// relies on this to fill several tabs at once.
void FactorAnalysisDialog::showView(const TFactorView &View, TFactorPart Part)
{
    switch (Part) {
    case TFactorPart::Text:
        Memo1->setPlainText(View.Text);
        break;
    case TFactorPart::Chart:
        Panel1->setPixmap(QPixmap::fromImage(View.Picture));
        break;
    case TFactorPart::Table:
        ShowTextGrid(StringGrid1, View.Grid);
        break;
    }
}

void FactorAnalysisDialog::clearViews()
{
    Memo1->clear();
    Panel1->clear();
    StringGrid1->clear();
    // QTableWidget::clear() drops the contents but keeps the dimensions, so the empty rows and
    // columns are removed separately.
    StringGrid1->setRowCount(0);
    StringGrid1->setColumnCount(0);
}

// Runs on a click on any object, including the one already chosen. Dropping the key makes the next
// step evaluate anew, and resetting the flag keeps a tab change from doing so unasked.
void FactorAnalysisDialog::objectClicked()
{
    clearViews();
    m_previewed = false;
    m_analysisKey.clear();
}

// Paging is offered only for the chart of mode 2. After a preview the new tab is filled from the
// kept analysis; if unit or periods were changed meanwhile, the key differs and analyse evaluates
// again.
void FactorAnalysisDialog::tabChanged()
{
    const bool pages = m_mode == 2 && currentPart() == TFactorPart::Chart;
    BitBtn3->setEnabled(pages);
    BitBtn4->setEnabled(pages);
    if (m_previewed)
        preview(PreviewStep::Again);
}

// Evaluates anew even if a matching analysis is at hand, then writes the ticked parts and puts
// those marked Shown on their tabs. It leaves m_previewed alone, so a report by itself does not
// make tab changes start previews.
void FactorAnalysisDialog::writeWordReport()
{
    RunGuarded(this, [&] {
        WorkProgress progress(QStringLiteral("正在进行因素分析，请稍候..."));
        if (!analyse(true, progress))
            return;
        progress.Step(1, 2, QStringLiteral("正在输出Word报告，请稍候..."));
        TOutputWord word(FormWordSettings(this));
        // Without an office suite the writer has said so and writes nothing.
        if (!word.HasApplication())
            return;
        TFactorReportChoice choice;
        choice.Text = CheckBox1->isChecked();
        choice.Chart = CheckBox2->isChecked();
        choice.Table = CheckBox3->isChecked();
        const TFactorReport report = WriteFactorReport(m_analysis, choice, word, QDateTime::currentDateTime());
        if (report.Text.Shown)
            showView(report.Text, TFactorPart::Text);
        if (report.Chart.Shown)
            showView(report.Chart, TFactorPart::Chart);
        if (report.Table.Shown)
            showView(report.Table, TFactorPart::Table);
        ShowExportedFile(report.SavedPath, this);
    });
}

// Stores unit and ticked parts for the chosen object without evaluating anything. With no object
// chosen it returns without a message; a std::exception while saving becomes the failure message.
void FactorAnalysisDialog::saveOutputChoice()
{
    QTreeWidgetItem *node = tw_Source->currentItem();
    if (!node)
        return;
    const QString data = node->data(0, Qt::UserRole).toString();
    bool saved = true;
    try {
        // The ticks are passed as table, chart, text, the reverse of the tab order. They are all
        // bool, so the compiler would not notice a swap.
        SaveFactorOutputChoice(data.left(data.indexOf(u'|')), unitIndex(), CheckBox3->isChecked(),
                               CheckBox2->isChecked(), CheckBox1->isChecked(), CurUser().Id);
    } catch (const std::exception &) {
        saved = false;
    }
    platform::showMessage(saved ? QStringLiteral("保存成功！") : QStringLiteral("保存失败！"), kNoticeCaption,
                          MsgIcon::Information, MsgButton::Ok, MsgButton::Ok, this);
}
