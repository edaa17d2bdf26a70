/*
 * Shows one page of a company's thresholds in two grids, takes the edits and saves the page back.
 * The first showing, a user's choice in the page box and a restore all end in
 * thresholdPageChanged, which loads the cells, lays out the grids and fits the window to the page.
 * m_loadedPage records which page the grids hold, and okClicked saves by it, not by the page box.
 * layOutGrid and gridCells are mirror images and must agree on the offset of one for the fixed row
 * and column.
 */
#include "thresholds_form.h"

#include "platform/message_box.h"
#include "shell/forms/guarded_call.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// Used both for the row size in makeGrid and for the grid heights in thresholdPageChanged; the two
// must stay equal or rows are cut off.
constexpr int RowHeight = 22;
constexpr int ValueColumnWidth = 80;
constexpr int FormWidth = 560;

// A grid whose open editor can be finished before its cells are read.
class ParameterGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    // Text being typed sits in the editor until it is committed, so reading the items first would
    // return the old value. With no current cell or no open editor nothing happens. The subclass
    // is needed because commitData and closeEditor are protected in the view.
    void commitOpenEditor()
    {
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// The band values are figures: only digits, "." and "-" can be typed, anywhere in the text.
class FigureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The validator belongs to the line edit and is deleted with it. The pattern also matches
        // an empty text, so a cell can be cleared.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-.0-9]*")), line));
        return editor;
    }
};

// Qt's own headers are hidden because row 0 and column 0 serve as headers, filled by layOutGrid
// with fixed cells.
ParameterGrid *makeGrid(QWidget *parent, const QString &name)
{
    auto *grid = new ParameterGrid(parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Lowered below RowHeight so that a style's larger minimum does not stand in the way of
    // 22-pixel rows.
    grid->verticalHeader()->setMinimumSectionSize(16);
    grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    grid->horizontalHeader()->setDefaultSectionSize(ValueColumnWidth);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    return grid;
}

// A header or caption cell: shown, never selected or edited.
QTableWidgetItem *fixedCell(const QString &text, const QPalette &palette)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(palette.button());
    return item;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

ThresholdsDialog::ThresholdsDialog(const TThresholdCompany &company, QWidget *parent) : QDialog(parent), m_company(company)
{
    setObjectName(QStringLiteral("form7"));
    setWindowTitle(QStringLiteral("企业参数设置"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 8, 160, 24);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    StringGrid1 = makeGrid(Panel1, QStringLiteral("StringGrid1"));
    // Just the first grid is limited to figures; the second keeps the default editor and takes any
    // text.
    StringGrid1->setItemDelegate(new FigureDelegate(StringGrid1));
    StringGrid2 = makeGrid(Panel1, QStringLiteral("StringGrid2"));

    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("恢复行业参数"));
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));

    // Only a choice of the user reloads; the opener's choice is loaded when the form shows.
    connect(ComboBox1, &QComboBox::activated, this, &ThresholdsDialog::thresholdPageChanged);
    connect(BitBtn1, &QPushButton::clicked, this, &ThresholdsDialog::okClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &ThresholdsDialog::closeClicked);
    connect(BitBtn3, &QPushButton::clicked, this, &ThresholdsDialog::restoreIndustryValuesClicked);

    FormCreate();
}

// Fills the box in the order of ThresholdPages, so an index given to setPage is a position in that
// list. Nothing is loaded yet.
void ThresholdsDialog::FormCreate()
{
    for (const TThresholdPage &page : ThresholdPages())
        ComboBox1->addItem(page.Name);
    ComboBox1->setCurrentIndex(0);
}

void ThresholdsDialog::setPageChoiceVisible(bool visible)
{
    ComboBox1->setVisible(visible);
}

// An index outside the list falls back to the first page: with four pages, both -1 and 4 open page
// 0. This merely moves the box and loads nothing, so the opener has to call it before the dialog
// is shown.
void ThresholdsDialog::setPage(int index)
{
    ComboBox1->setCurrentIndex(index >= 0 && index < ComboBox1->count() ? index : 0);
}

void ThresholdsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later show events, such as a restore from the task bar, must not reload the page over cells
    // the user has edited.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void ThresholdsDialog::FormActivate()
{
    thresholdPageChanged();
}

// Grid row r shows Lines[r - 1] and cells[r - 1], and column c shows Headers[c - 1], since index 0
// is the fixed row or column. value() yields an empty text past the end of a list, so short data
// gives blank cells instead of a failure.
void ThresholdsDialog::layOutGrid(QTableWidget *grid, const TThresholdGridLayout &layout, const QString &corner,
                        const QList<QStringList> &cells)
{
    grid->clear();
    grid->setColumnCount(layout.Columns);
    grid->setRowCount(layout.Rows);
    for (int c = 1; c < layout.Columns; ++c)
        grid->setColumnWidth(c, ValueColumnWidth);
    grid->setColumnWidth(0, layout.FirstColumnWidth);
    const QPalette pal = grid->palette();
    grid->setItem(0, 0, fixedCell(corner, pal));
    for (int c = 1; c < layout.Columns; ++c)
        grid->setItem(0, c, fixedCell(layout.Headers.value(c - 1), pal));
    for (int r = 1; r < layout.Rows; ++r) {
        grid->setItem(r, 0, fixedCell(layout.Lines.value(r - 1).Caption, pal));
        const QStringList values = cells.value(r - 1);
        for (int c = 1; c < layout.Columns; ++c)
            grid->setItem(r, c, new QTableWidgetItem(values.value(c - 1)));
    }
    // Leaves no current cell, so no value looks chosen and commitOpenEditor finds nothing until
    // the user picks a cell.
    grid->setCurrentCell(-1, -1);
}

// Reads back what layOutGrid laid out, without the fixed row and column: a layout of 3 rows and 5
// columns gives 2 lists of 4 texts. A missing item becomes an empty text so that the later values
// keep their columns.
QList<QStringList> ThresholdsDialog::gridCells(QTableWidget *grid, const TThresholdGridLayout &layout) const
{
    // The cast holds because both grids come from makeGrid; a plain QTableWidget must not be
    // passed here.
    static_cast<ParameterGrid *>(grid)->commitOpenEditor();
    QList<QStringList> cells;
    for (int r = 1; r < layout.Rows; ++r) {
        QStringList row;
        for (int c = 1; c < layout.Columns; ++c)
            row << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        cells << row;
    }
    return cells;
}

void ThresholdsDialog::thresholdPageChanged()
{
    RunGuarded(this, [this] {
        const int index = ThresholdPageIndex(ComboBox1->currentText());
        if (index < 0)
            return;
        const TThresholdPage &page = ThresholdPages()[index];
        // Loading comes before any change to the dialog. If it throws, the grids and m_loadedPage
        // still belong together and describe the earlier page.
        const TThresholdPageCells cells = TCorpThresholds(m_company.Id).LoadPage(page);
        m_loadedPage = index;

        setFixedSize(FormWidth, page.FormHeight);
        Panel1->setGeometry(8, 40, FormWidth - 16, page.PanelHeight);
        // Five rows, the header row included, give 5 * 22 + 4 = 114 pixels.
        const auto gridHeight = [](const TThresholdGridLayout &g) { return g.Rows * RowHeight + 4; };
        layOutGrid(StringGrid1, page.Grid1, QStringLiteral("规模参数"), cells.Grid1);
        StringGrid1->setGeometry(0, 0, Panel1->width(), gridHeight(page.Grid1));
        StringGrid2->setVisible(page.Grid2.Shown);
        if (page.Grid2.Shown) {
            layOutGrid(StringGrid2, page.Grid2, QStringLiteral("行业参数"), cells.Grid2);
            StringGrid2->setGeometry(0, StringGrid1->height() + 6, Panel1->width(), gridHeight(page.Grid2));
        } else {
            // Hidden cells would otherwise keep the figures of the page shown before.
            StringGrid2->clear();
        }
        // The buttons follow the panel, which starts at 40: a panel 200 high puts them at 248.
        // Their left edges are 168, 296 and 424, each 120 wide with a gap of 8.
        const int buttonsTop = 40 + page.PanelHeight + 8;
        BitBtn1->setGeometry(FormWidth - 392, buttonsTop, 120, 28);
        BitBtn3->setGeometry(FormWidth - 264, buttonsTop, 120, 28);
        BitBtn2->setGeometry(FormWidth - 136, buttonsTop, 120, 28);
    });
}

void ThresholdsDialog::okClicked()
{
    // Before the first successful load the grids are empty, and saving them would replace stored
    // values with nothing.
    if (m_loadedPage < 0)
        return;
    RunGuarded(this, [this] {
        // Taken from m_loadedPage because the page box may already name a page whose loading
        // failed.
        const TThresholdPage &page = ThresholdPages()[m_loadedPage];
        TThresholdPageCells cells;
        cells.Grid1 = gridCells(StringGrid1, page.Grid1);
        if (page.Grid2.Shown)
            cells.Grid2 = gridCells(StringGrid2, page.Grid2);
        TCorpThresholds(m_company.Id).SavePage(page, cells);
        platform::showMessage(QStringLiteral("修改完成！"), QStringLiteral("指示窗"), platform::MsgIcon::Information,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
    });
}

void ThresholdsDialog::closeClicked()
{
    close();
}

void ThresholdsDialog::restoreIndustryValuesClicked()
{
    RunGuarded(this, [this] {
        RestoreIndustryThresholds(m_company);
        // Called directly since showEvent activates the form just once. The reload replaces
        // unsaved edits with the restored values.
        FormActivate();
    });
}
