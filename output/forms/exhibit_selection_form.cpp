/*
 * Two dialogs edit report settings of one company: which tables and charts its reports contain,
 * and whether a chart is drawn as lines or bars. Their constructors only build the widgets; the
 * stored choices are loaded by FormActivate on the first show, which m_activated remembers. From
 * then on the widgets themselves hold the state, as ticks in the boxes or as words in the grid
 * cells. Storage is written when the user presses 确定, or at once when the defaults are restored,
 * and closing the window drops unsaved changes.
 */
#include "exhibit_selection_form.h"

#include "output/report_settings_exhibits.h"
#include "platform/message_box.h"
#include "shell/forms/guarded_call.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Dynamic property that ties a check box to its exhibit code. makeGroup writes it and boxCode
// reads it back, so both must use this one name.
const char *const CodeProperty = "exhibitCode";

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    button->setAutoDefault(false);
    return button;
}

// A group of boxes in `columns` columns, top to bottom.
QGroupBox *makeGroup(QWidget *parent, const QString &title, const QList<TExhibitBox> &boxes, int columns)
{
    auto *group = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(group);
    int shown = 0;
    for (const TExhibitBox &b : boxes) {
        auto *box = new QCheckBox(b.Caption, group);
        box->setObjectName(b.Name);
        box->setProperty(CodeProperty, b.Code());
        box->setEnabled(!b.Disabled);
        // A hidden box gets no grid cell but stays a child of the group, so allBoxes still finds
        // it and its tick takes part in loading and saving.
        if (b.Hidden) {
            box->hide();
            continue;
        }
        // shown counts only the boxes placed, so hidden ones leave no gap. With 2 columns the
        // values 0, 1, 2 land in cells (0,0), (0,1) and (1,0).
        grid->addWidget(box, shown / columns, shown % columns);
        ++shown;
    }
    // The empty row below the last box takes the spare height; otherwise the boxes would spread
    // over the whole group.
    grid->setRowStretch(grid->rowCount(), 1);
    return group;
}

// These words are data as well as display: FormActivate writes them into the style cells, and
// okClicked compares with BarChart to tell bars from lines.
const QString BarChart = QStringLiteral("柱状图");
const QString LineChart = QStringLiteral("折线图");

} // namespace

// ---- ExhibitSelectionDialog ------------------------------------------------------------------------------------

ExhibitSelectionDialog::ExhibitSelectionDialog(const QString &corpCode, QWidget *parent) : QDialog(parent), m_corpCode(corpCode)
{
    buildControls();
}

void ExhibitSelectionDialog::buildControls()
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("图表设置"));
    resize(760, 520);

    PageContor1 = new QTabWidget(this);
    PageContor1->setObjectName(QStringLiteral("PageContor1"));
    const QList<TExhibitTab> &tabs = ExhibitSelectionTabs();
    for (int i = 0; i < tabs.size(); ++i) {
        const TExhibitTab &tab = tabs[i];
        auto *page = new QWidget(PageContor1);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        auto *row = new QHBoxLayout(page);
        row->addWidget(makeGroup(page, QStringLiteral("指标"), tab.Tables, 1), 1);
        row->addWidget(makeGroup(page, QStringLiteral("图像"), tab.Charts, 2), 2);
        PageContor1->addTab(page, tab.Caption);
        // The index i fits because each page is appended in list order. An invisible tab still
        // counts in PageContor1->count(), so its boxes are loaded, saved and ticked like the
        // others.
        PageContor1->setTabVisible(i, tab.Shown);
    }

    BitBtn5 = makeButton(this, QStringLiteral("BitBtn5"), QStringLiteral("全部选中"));
    BitBtn4 = makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("全部取消"));
    BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("默认选项"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn5, BitBtn4, BitBtn3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageContor1, 1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &ExhibitSelectionDialog::okClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &ExhibitSelectionDialog::closeClicked);
    connect(BitBtn3, &QPushButton::clicked, this, &ExhibitSelectionDialog::defaultChoicesClicked);
    // clicked carries only a bool, so the lambdas hand over the button by which tickAllClicked
    // tells ticking from clearing.
    connect(BitBtn4, &QPushButton::clicked, this, [this] { tickAllClicked(BitBtn4); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { tickAllClicked(BitBtn5); });
}

// A box whose property is unset or empty gives an empty string, which okClicked uses to leave it
// out.
QString ExhibitSelectionDialog::boxCode(const QCheckBox *box)
{
    return box->property(CodeProperty).toString();
}

// Walks from tab to group to box, taking direct children only, which mirrors the nesting made by
// buildControls. A box placed deeper, say inside an extra container, would be missed by loading,
// saving and the two tick-all buttons.
QList<QCheckBox *> ExhibitSelectionDialog::allBoxes() const
{
    QList<QCheckBox *> boxes;
    for (int i = 0; i < PageContor1->count(); ++i)
        for (QGroupBox *group : PageContor1->widget(i)->findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly))
            boxes << group->findChildren<QCheckBox *>(Qt::FindDirectChildrenOnly);
    return boxes;
}

void ExhibitSelectionDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing the dialog again keeps the ticks the user left. The flag is set before the load, so
    // a load that fails is not repeated by a later show.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void ExhibitSelectionDialog::FormActivate()
{
    RunGuarded(this, [this] {
        const TExhibitChoices choices = LoadExhibitChoices(m_corpCode);
        // Only ticks: a box is never cleared by loading.
        for (QCheckBox *box : allBoxes())
            if (choices.IsChosen(boxCode(box)))
                box->setChecked(true);
    });
}

// Collects the codes of the ticked boxes into a set, so two boxes sharing a code count once and
// one tick among them is enough. The success message comes after the save and is not reached if
// the save throws. The dialog stays open.
void ExhibitSelectionDialog::okClicked()
{
    RunGuarded(this, [this] {
        QSet<QString> chosen;
        for (QCheckBox *box : allBoxes())
            if (box->isChecked() && !boxCode(box).isEmpty())
                chosen.insert(boxCode(box));
        SaveExhibitChoices(m_corpCode, chosen);
        platform::showMessage(QStringLiteral("设置完成！"), QStringLiteral("指示窗"), platform::MsgIcon::Information,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
    });
}

void ExhibitSelectionDialog::closeClicked()
{
    close();
}

// Takes effect in storage at once, without 确定. The ticks on screen are not refreshed, which is why
// the dialog closes; a reopened one loads the restored choices.
void ExhibitSelectionDialog::defaultChoicesClicked()
{
    RunGuarded(this, [this] {
        RestoreDefaultExhibits(m_corpCode);
        close();
    });
}

void ExhibitSelectionDialog::tickAllClicked(QObject *sender)
{
    // Any sender other than BitBtn5 means clear. setChecked also works on disabled boxes, so those
    // change too.
    const bool tick = sender == BitBtn5;
    for (QCheckBox *box : allBoxes())
        box->setChecked(tick);
}

// ---- ChartStyleDialog -------------------------------------------------------------------------------

ChartStyleDialog::ChartStyleDialog(const QString &corpCode, QWidget *parent) : QDialog(parent), m_corpCode(corpCode)
{
    setObjectName(QStringLiteral("fr_shituSz"));
    setWindowTitle(QStringLiteral("视图样式"));
    resize(360, 520);

    Sg_Items = new QTableWidget(this);
    Sg_Items->setObjectName(QStringLiteral("Sg_Items"));
    Sg_Items->horizontalHeader()->hide();
    Sg_Items->verticalHeader()->hide();
    Sg_Items->setSelectionMode(QAbstractItemView::SingleSelection);
    Sg_Items->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // As a child of the viewport the picker shares the coordinates of visualItemRect and is
    // clipped with the cells.
    cb_type = new QComboBox(Sg_Items->viewport());
    cb_type->setObjectName(QStringLiteral("cb_type"));
    // The line entry must stay first, because placePicker always opens the picker on index 0.
    cb_type->addItems({LineChart, BarChart});
    cb_type->hide();

    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Sg_Items, 1);
    layout->addLayout(buttons);

    // The signal delivers row before column, while the handler takes column before row, so the two
    // are swapped here.
    connect(Sg_Items, &QTableWidget::currentCellChanged, this,
            [this](int row, int col) { Sg_ItemsSelectCell(col, row); });
    // The picker follows its cell when the grid scrolls.
    connect(Sg_Items->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // isVisibleTo is false after an explicit hide, so scrolling moves an open picker but does
        // not bring back a closed one.
        if (cb_type->isVisibleTo(Sg_Items))
            placePicker();
    });
    // A user's pick, also of the entry already shown.
    connect(cb_type, &QComboBox::activated, this, &ChartStyleDialog::cb_typeChange);
    connect(BitBtn1, &QPushButton::clicked, this, &ChartStyleDialog::okClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &ChartStyleDialog::closeClicked);

    FormCreate();
}

void ChartStyleDialog::FormCreate()
{
    const QList<TChartStyleEntry> &list = ChartStyleList();
    Sg_Items->setColumnCount(2);
    // One row more than the list, for the header in row 0: 43 entries make 44 rows.
    Sg_Items->setRowCount(list.size() + 1);
    Sg_Items->setColumnWidth(0, 200);
    Sg_Items->setColumnWidth(1, 100);
    const auto cell = [](const QString &text, bool centred) {
        auto *item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (centred)
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return item;
    };
    for (int c = 0; c < 2; ++c) {
        QTableWidgetItem *header = cell(c == 0 ? QStringLiteral("视图") : QStringLiteral("样式"), true);
        header->setFlags(Qt::ItemIsEnabled);   // the fixed row
        header->setBackground(palette().button());
        Sg_Items->setItem(0, c, header);
    }
    // Row r shows entry r - 1, so row 1 holds list[0]. The style cells stay empty until
    // FormActivate fills them.
    for (int r = 1; r <= list.size(); ++r) {
        Sg_Items->setItem(r, 0, cell(list[r - 1].Caption, true));
        Sg_Items->setItem(r, 1, cell(QString(), false));
    }
}

void ChartStyleDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

// Value i goes to row i + 1, below the header, so there may be no more loaded values than entries
// in the style list.
void ChartStyleDialog::FormActivate()
{
    RunGuarded(this, [this] {
        const QList<bool> bars = LoadChartStyles(m_corpCode);
        for (int i = 0; i < bars.size(); ++i)
            Sg_Items->item(i + 1, 1)->setText(bars[i] ? BarChart : LineChart);
    });
    cb_type->hide();
    // Cell (0,0) is one that placePicker and cb_typeChange both reject, so nothing can be written
    // before a style cell is selected.
    m_cell = QPoint(0, 0);
}

// Column 1 below the header opens the picker: column 1, row 5 is stored as (1,5). The header, the
// caption column and the -1 of no current cell hide it.
void ChartStyleDialog::Sg_ItemsSelectCell(int col, int row)
{
    m_cell = QPoint(col, row);
    if (col == 1 && row >= 1)
        placePicker();
    else
        cb_type->hide();
}

void ChartStyleDialog::placePicker()
{
    if (m_cell.x() != 1 || m_cell.y() < 1)
        return;
    const QTableWidgetItem *item = Sg_Items->item(m_cell.y(), m_cell.x());
    if (!item)
        return;
    const QRect rect = Sg_Items->visualItemRect(item);
    cb_type->setGeometry(rect.x(), rect.y(), rect.width() + 5, rect.height() + 8);
    // Shown on its first entry; only a pick of the user writes the cell.
    const bool blocked = cb_type->blockSignals(true);
    // The picker does not show what the cell holds: on a bar cell it still opens with the line
    // entry. Choosing that entry writes it, since activated also fires for the entry already
    // shown.
    cb_type->setCurrentIndex(0);
    cb_type->blockSignals(blocked);
    cb_type->show();
}

// Changes the grid text only; the choice reaches storage in okClicked.
void ChartStyleDialog::cb_typeChange()
{
    if (m_cell.x() != 1 || m_cell.y() < 1)
        return;
    if (QTableWidgetItem *item = Sg_Items->item(m_cell.y(), m_cell.x()))
        item->setText(cb_type->currentText());
}

// Row r becomes bars[r - 1], the same order FormActivate reads. Only the exact bar word gives
// true, so an empty or missing cell is saved as a line chart.
void ChartStyleDialog::okClicked()
{
    RunGuarded(this, [this] {
        QList<bool> bars;
        for (int r = 1; r < Sg_Items->rowCount(); ++r)
            bars << (Sg_Items->item(r, 1) && Sg_Items->item(r, 1)->text() == BarChart);
        SaveChartStyles(m_corpCode, bars);
        // Shown without an owner window.
        platform::showMessage(QStringLiteral("设置完成"), QStringLiteral("提示窗"), platform::MsgIcon::Information,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, nullptr);
    });
}

void ChartStyleDialog::closeClicked()
{
    close();
}
