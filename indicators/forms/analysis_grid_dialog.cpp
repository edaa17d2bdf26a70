/*
 * Shows statement items and indicators by period in a grid, then exports that grid as a table or
 * as charts. The base dialog owns the tabs, the period panel and the grid, while two subclasses
 * supply the rows, the titles and compute(). A change of periods or page runs compute(), which
 * gets the active rows from rowsToCompute(), has the panel fill the analysis context and hands
 * headers and a cell function to fillGrid(). Exports reread the grid's text instead of calculating
 * again and take names from the same context, so a successful compute() must come first.
 */
#include "analysis_grid_dialog.h"

#include "chart_view.h"
#include "form_controls.h"
#include "indicator_exports.h"
#include "indicator_pages.h"
#include "period_panel.h"

#include "office/docx_document.h"
#include "office/xlsx_workbook.h"
#include "output/report_output.h"
#include "platform/message_box.h"
#include "shell/forms/guarded_call.h"
#include "shell/forms/office_settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Tables at or above this many periods go to a workbook rather than to Word.
constexpr int kWorkbookPeriods = 6;

} // namespace

// Builds the shared controls only. The pages do not exist yet: each subclass constructor adds its
// own with addPage() and then calls fitPages().
AnalysisGridDialog::AnalysisGridDialog(const char *ObjectName, const QString &Caption, TPeriodPanelForm Form,
                                       const QStringList &Years, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(ObjectName));
    setWindowTitle(Caption);
    setFixedSize(900, 600);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(10, 10, 240, 370);

    sjk_dbgrid = new QTableWidget(this);
    sjk_dbgrid->setObjectName(QStringLiteral("sjk_dbgrid"));
    sjk_dbgrid->setGeometry(260, 10, 630, 370);
    sjk_dbgrid->setToolTip(QStringLiteral("点击右鍵输出图"));
    sjk_dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own headers are hidden because row 0 and column 0 of the grid serve as headers. Data
    // therefore starts at row 1, and the item at index r of a row list sits in grid row r + 1.
    sjk_dbgrid->horizontalHeader()->hide();
    sjk_dbgrid->verticalHeader()->hide();
    sjk_dbgrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *picture = new QAction(QStringLiteral("图片输出"), sjk_dbgrid);
    picture->setObjectName(QStringLiteral("N1"));
    sjk_dbgrid->addAction(picture);
    // A child of the viewport, not of the table, so that the viewport coordinates visualRect()
    // returns can be used unchanged in placeStyleBox().
    cb_type = new QComboBox(sjk_dbgrid->viewport());
    cb_type->setObjectName(QStringLiteral("cb_type"));
    cb_type->addItems({QStringLiteral("折线图"), QStringLiteral("柱状图")});
    cb_type->hide();

    panel = new PeriodPanel(Form, Years, this);
    panel->move(10, 390);
    exportTable = MakeControl<QPushButton>(this, "BitBtn3", QStringLiteral("导出指标"), 660, 400, 110, 30);
    exportCharts = MakeControl<QPushButton>(this, "BitBtn4", QStringLiteral("导出图表"), 780, 400, 110, 30);
    auto *back = MakeControl<QPushButton>(this, "BitBtn5", QStringLiteral("返        回"), 780, 550, 110, 30);
    // Both exports stay off until fillGrid() has finished once, because they need a filled grid
    // and the period labels that compute() puts in the context.
    exportTable->setEnabled(false);
    exportCharts->setEnabled(false);

    connect(picture, &QAction::triggered, this, &AnalysisGridDialog::pictureClicked);
    connect(exportTable, &QPushButton::clicked, this, &AnalysisGridDialog::exportTableClicked);
    connect(exportCharts, &QPushButton::clicked, this, &AnalysisGridDialog::exportChartsClicked);
    connect(back, &QPushButton::clicked, this, &AnalysisGridDialog::returnClicked);
    connect(sjk_dbgrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) { cellSelected(row, column); });
    // activated fires on the user's choice, not when code changes the box, so showing or moving
    // the box never writes a style into the grid.
    connect(cb_type, &QComboBox::activated, this, [this](int i) { styleChosen(cb_type->itemText(i)); });
    connect(panel, &PeriodPanel::periodsChanged, this, [this] { RunGuarded(this, [this] { compute(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, &AnalysisGridDialog::pageChanged);
}

QTreeWidget *AnalysisGridDialog::addPage(const char *PageName, const QString &Caption, const char *TreeName,
                                         const QString &Tag, const QList<TIndicatorRow> &Rows)
{
    return AddIndicatorPage(PageControl1, PageName, Caption, TreeName, Tag, Rows);
}

// The grid moves right by the width the tabs gained and the window widens by the same amount,
// which keeps the right margin. With a growth of 40 the grid goes from x 260 to 300 and the window
// from 900 to 940 wide. The panel and the buttons below stay where they are.
void AnalysisGridDialog::fitPages()
{
    const int grow = FitPageTabs(PageControl1);
    if (grow == 0)
        return;
    sjk_dbgrid->move(sjk_dbgrid->x() + grow, sjk_dbgrid->y());
    setFixedSize(width() + grow, height());
}

QList<TIndicatorRow> AnalysisGridDialog::activeRows() const
{
    return CurrentPageRows(PageControl1);
}

// Takes the column first, the reverse of QTableWidget::item(). A position without an item reads as
// an empty string, so callers need no null check.
QString AnalysisGridDialog::cell(int Column, int Row) const
{
    const QTableWidgetItem *item = sjk_dbgrid->item(Row, Column);
    return item ? item->text() : QString();
}

int AnalysisGridDialog::columnCount() const
{
    return sjk_dbgrid->columnCount();
}

int AnalysisGridDialog::rowCount() const
{
    return sjk_dbgrid->rowCount();
}

// The missing base and the missing periods share one message and are tested before the rows, so
// only one refusal appears at a time. After a refusal compute() returns at once and the grid keeps
// whatever it showed before.
std::optional<QList<TIndicatorRow>> AnalysisGridDialog::rowsToCompute(bool BaseMissing)
{
    const auto refuse = [this](const QString &Text) {
        platform::showMessage(Text, QStringLiteral("指示窗"), platform::MsgIcon::Error, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
    };
    if (BaseMissing || panel->periods().isEmpty()) {
        refuse(QStringLiteral("分析年份不足！"));
        return std::nullopt;
    }
    QList<TIndicatorRow> rows = activeRows();
    if (rows.isEmpty()) {
        refuse(QStringLiteral("先选择要显示的指标！"));
        return std::nullopt;
    }
    return rows;
}

// Rebuilds the whole grid, but carries over the chart styles chosen by the user. They are read
// from the old last column before anything is cleared and put back by row position, not by item
// name.
void AnalysisGridDialog::fillGrid(const QStringList &Headers, const QList<TIndicatorRow> &Rows,
                                  const std::function<QStringList(const TIndicatorRow &)> &Cells)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard also restores the cursor when Cells throws. Override cursors stack, so one set by
    // a caller is left in place.
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const int oldColumns = sjk_dbgrid->columnCount();
    QStringList styles;
    // Starts at 1 to skip the header, so styles[r] belongs to data row r. After pageChanged() the
    // grid has no rows, the list stays empty and the new page begins with the styles that Cells
    // delivers.
    for (int r = 1; r < sjk_dbgrid->rowCount(); ++r)
        styles << cell(oldColumns - 1, r);
    const int columns = int(Headers.size());
    sjk_dbgrid->clearContents();
    sjk_dbgrid->setColumnCount(columns);
    sjk_dbgrid->setRowCount(int(Rows.size()) + 1);
    // The cash flow page gets a wider name column. The test goes by the page's object name, so
    // renaming that page in a subclass would lose the width.
    const bool cashFlow = PageControl1->currentWidget() && PageControl1->currentWidget()->objectName() == u"TabSheet3";
    sjk_dbgrid->setColumnWidth(0, cashFlow ? 230 : 150);
    for (int c = 1; c < columns; ++c)
        sjk_dbgrid->setColumnWidth(c, 80);
    // The table takes ownership of each new item and deletes the one it replaces, which is why a
    // style can simply be put over the default written just before.
    const auto put = [this](int row, int column, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(row == 0      ? Qt::Alignment(Qt::AlignCenter)
                               : column > 0 ? Qt::AlignRight | Qt::AlignVCenter
                                            : Qt::AlignLeft | Qt::AlignVCenter);
        sjk_dbgrid->setItem(row, column, item);
    };
    for (int c = 0; c < columns; ++c)
        put(0, c, Headers[c]);
    // Cells go in from column 1, since column 0 holds the name. The kept style is written last so
    // that it wins over the default one. Going from 5 to 6 columns, a style from old column 4
    // lands in column 5; going from 5 to 4, the defaults remain.
    for (int r = 0; r < Rows.size(); ++r) {
        put(r + 1, 0, Rows[r].Name);
        const QStringList cells = Cells(Rows[r]);
        for (int c = 0; c < cells.size(); ++c)
            put(r + 1, c + 1, cells[c]);
        // A narrower grid loses the chart styles; otherwise each row keeps its own.
        if (columns >= oldColumns && r < styles.size())
            put(r + 1, columns - 1, styles[r]);
        QCoreApplication::processEvents();
    }
    exportTable->setEnabled(true);
    exportCharts->setEnabled(true);
}

// Empties the grid before computing, so if the new page has no rows to show, the old page's
// figures are gone and the exports stay disabled. clear() removes the items but keeps the
// dimensions, so both counts are set to zero as well.
void AnalysisGridDialog::pageChanged()
{
    sjk_dbgrid->clear();
    sjk_dbgrid->setRowCount(0);
    sjk_dbgrid->setColumnCount(0);
    exportTable->setEnabled(false);
    exportCharts->setEnabled(false);
    cb_type->hide();
    RunGuarded(this, [this] { compute(); });
}

// The box is hidden first, so it disappears when the selection leaves the style column. Row 0 is
// excluded because it holds the headers.
void AnalysisGridDialog::cellSelected(int Row, int Column)
{
    m_cellColumn = Column;
    m_cellRow = Row;
    cb_type->hide();
    if (Row > 0 && Column > 0 && Column == sjk_dbgrid->columnCount() - 1)
        placeStyleBox();
}

void AnalysisGridDialog::placeStyleBox()
{
    const QRect rect = sjk_dbgrid->visualRect(sjk_dbgrid->model()->index(m_cellRow, m_cellColumn));
    cb_type->setGeometry(rect.left(), rect.top(), rect.width() + 5, rect.height() + 8);
    cb_type->show();
}

// Writes to the remembered cell. The grid may have been refilled or emptied since the selection,
// so the position is checked against its present size.
void AnalysisGridDialog::styleChosen(const QString &Style)
{
    if (m_cellRow <= 0 || m_cellColumn <= 0 || m_cellRow >= rowCount() || m_cellColumn >= columnCount())
        return;
    sjk_dbgrid->setItem(m_cellRow, m_cellColumn, new QTableWidgetItem(Style));
}

// Previews the row of the remembered cell, whichever of its columns was selected; the name column
// and the header row do nothing. The figures come from the grid's text.
void AnalysisGridDialog::pictureClicked()
{
    if (m_cellColumn <= 0 || m_cellRow <= 0 || m_cellRow >= rowCount())
        return;
    ChartViewDialog &view = Form120();
    view.clearSeries();
    view.clearTitle();
    // Stops before the last column, which holds the style. In a grid of 5 columns the points come
    // from columns 1 to 3, each labelled with its header in row 0.
    for (int c = 1; c + 1 < columnCount(); ++c) {
        const QString text = cell(c, m_cellRow);
        const std::optional<double> value = CellNumber(text);
        if (text == u"N/A" || text.isEmpty() || !value)
            continue;
        // The same value goes in as a line point and as a bar point, regardless of the row's
        // chosen style, unlike in exportChartsClicked().
        view.addLinePoint(*value, cell(c, 0));
        view.addBarPoint(*value, cell(c, 0));
    }
    view.addTitleLine(cell(0, m_cellRow));
    view.exec();
}

// Chosen by object name, so it does not depend on tab order. The indicator pages of the trend
// analysis match none of the names and give an empty caption, which the workbook export leaves
// out.
QString AnalysisGridDialog::sheetCaption() const
{
    const QString page = PageControl1->currentWidget() ? PageControl1->currentWidget()->objectName() : QString();
    if (page == u"TabSheet1")
        return QStringLiteral("利润表");
    if (page == u"TabSheet2")
        return QStringLiteral("资产负债表数据");
    if (page == u"TabSheet3")
        return QStringLiteral("现金流量表");
    return {};
}

void AnalysisGridDialog::exportTableClicked()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    RunGuarded(this, [this] {
        // Counts periods, not grid columns: 5 periods still go to Word, 6 already go to a
        // workbook.
        if (panel->periods().size() < kWorkbookPeriods)
            exportTableToWord();
        else
            exportTableToWorkbook();
    });
}

// Copies the grid without its style column into a document table. If the writer has no
// application, it returns before a document is begun.
void AnalysisGridDialog::exportTableToWord()
{
    const TAnalysisContext &context = analysisContext();
    std::unique_ptr<TOutputWord> writer = MakeIndicatorWriter(this);
    if (!writer->HasApplication())
        return;
    const QString title = tableTitle();
    writer->BeginDocument(context.CurCorpName + context.PeriodLabels[0] + QStringLiteral("财务分析报告"), title);
    office::DocxSelection &s = writer->GetDocument()->selection();
    const TReportOutput &styles = reportOutput();
    s.font() = {{}, styles.StyleFontNames[3], styles.StyleFontSizes[3].toDouble(), false};
    s.setAlignment(office::Align::Center);
    // The document table counts rows and columns from 1, the grid from 0, hence the + 1 on both
    // indexes when text is inserted.
    office::Table &table = s.addTable(rowCount(), columnCount() - 1);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c + 1 < columnCount(); ++c)
            table.insertText(r + 1, c + 1, cell(c, r));
    if (Office.Soft == u"word")
        table.fitToContents(writer->GetDocument()->page().textWidth());
    s.endKey();
    writer->FinishDocument();
    SaveAndOpenIndicatorDocument(*writer, context.CurCorpName + context.PeriodLabels[0] + title + ExportTimeText(), this);
}

// Lays out the sheet with the caption in row 2, the date in row 3 and the grid from row 4, so the
// headers land in row 4 and the first item in row 5. The style column is left out here too.
void AnalysisGridDialog::exportTableToWorkbook()
{
    const TAnalysisContext &context = analysisContext();
    office::XlsxWorkbook book;
    book.setTitle(tableTitle());
    office::XlsxSheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
    if (const QString caption = sheetCaption(); !caption.isEmpty())
        sheet.setText(2, 2, caption);
    sheet.setDate(3, 4, QDate::currentDate());
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c + 1 < columnCount(); ++c)
            sheet.setEnteredText(r + 4, c + 1, cell(c, r));
    sheet.setColumnWidth(1, 30);
    // The range runs from the first figure column to the last. With 8 grid columns it covers sheet
    // columns 2 to 7; with only 2 it would run backwards from 2 to 1, so it is skipped.
    if (columnCount() > 2)
        sheet.setColumnWidth(2, columnCount() - 1, 12);
    stmtforms::saveAndOpenWorkbook(book, context.CurCorpName + context.PeriodLabels[0] + tableTitle() + QStringLiteral(".xlsx"),
                                   workbookOutput, this);
}

// Writes one picture for each grid row that has at least one usable point. The chart view serves
// as the drawing surface for all of them and is not opened as a dialog here.
void AnalysisGridDialog::exportChartsClicked()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    RunGuarded(this, [this] {
        const TAnalysisContext &context = analysisContext();
        std::unique_ptr<TOutputWord> writer = MakeIndicatorWriter(this);
        if (!writer->HasApplication())
            return;
        const QString title = chartsTitle();
        writer->BeginDocument(context.CurCorpName + context.PeriodLabels[0] + QStringLiteral("财务分析报告"), title);
        ChartViewDialog &view = Form120();
        const int styleColumn = columnCount() - 1;
        for (int r = 1; r < rowCount(); ++r) {
            // The view is reused from row to row, so without this the points and titles of earlier
            // rows would pile up in later pictures.
            view.clearSeries();
            view.clearTitle();
            // Any text other than 折线图, an empty cell included, is drawn as bars.
            const bool line = cell(styleColumn, r) == u"折线图";
            int points = 0;
            for (int c = 1; c < styleColumn; ++c) {
                const QString text = cell(c, r);
                const std::optional<double> value = CellNumber(text);
                // The subclass decides first which cells count. A cell that passes but does not
                // parse as a number is dropped as well, and the chart simply gets fewer points.
                if (!chartPoint(text) || !value)
                    continue;
                if (line)
                    view.addLinePoint(*value, cell(c, 0));
                else
                    view.addBarPoint(*value, cell(c, 0));
                ++points;
            }
            // Has to match the series just filled and to be set before picture() is taken.
            view.showOnlyLine(line);
            view.addTitleLine(chartTitle(cell(0, r)));
            if (points > 0)
                writer->AddPicture(view.picture());
        }
        writer->AddParagraph(ExportClosingText());
        SaveAndOpenIndicatorDocument(*writer, context.CurCorpName + context.PeriodLabels[0] + title, this);
    });
}

void AnalysisGridDialog::returnClicked()
{
    close();
}

// ---------------------------------------------------------------------------------------------
// 趋势分析

TrendAnalysisDialog::TrendAnalysisDialog(const QStringList &Years, QWidget *parent)
    : AnalysisGridDialog("Form5", QStringLiteral("趋势分析"), TPeriodPanelForm::Trend, Years, parent)
{
    // The object names matter beyond lookup: sheetCaption() and the column width in fillGrid()
    // test them.
    addPage("TabSheet1", QStringLiteral("利润表"), "Tw_lir", QStringLiteral("lir"), StatementRows(QStringLiteral("lir")));
    addPage("TabSheet2", QStringLiteral("资产负债表"), "tw_zich", QStringLiteral("zich"), StatementRows(QStringLiteral("zich")));
    addPage("TabSheet3", QStringLiteral("现金流量表"), "tw_xianj", QStringLiteral("xianj"), StatementRows(QStringLiteral("xianj")));
    addPage("TabSheet4", QStringLiteral("常用指标"), "tw_yunsuan", QStringLiteral("yunsuan"), IndicatorRows(QStringLiteral("yunsuan")));
    // Every user's indicators: the analysis reads them all.
    addPage("TabSheet5", QStringLiteral("自定义指标"), "tw_zidingy", QStringLiteral("zidingy"),
            IndicatorRows(QStringLiteral("zidingy")));
    fitPages();
    PageControl1->setCurrentIndex(0);

    auto *mode = MakeControl<QGroupBox>(this, "GroupBox8", QStringLiteral("比较方式"), 500, 390, 150, 60);
    // The group box as parent makes the two buttons exclude each other.
    RadioButton1 = MakeControl<QRadioButton>(mode, "RadioButton1", QStringLiteral("环比"), 10, 24, 60, 24);
    RadioButton2 = MakeControl<QRadioButton>(mode, "RadioButton2", QStringLiteral("基期比"), 74, 24, 70, 24);
    RadioButton1->setChecked(true);
    connect(RadioButton1, &QRadioButton::clicked, this, &TrendAnalysisDialog::modeClicked);
    connect(RadioButton2, &QRadioButton::clicked, this, &TrendAnalysisDialog::modeClicked);
}

bool TrendAnalysisDialog::baseMode() const
{
    return RadioButton2->isChecked();
}

// Leaving 基期比 also drops the chosen base period, so no hidden base lingers in the panel.
void TrendAnalysisDialog::modeClicked()
{
    panel->setBaseVisible(baseMode());
    if (!baseMode())
        panel->clearBase();
}

// A base period is demanded only in 基期比 mode. The context must be filled before the gap scope, the
// headers and the cells, since all three work from it.
void TrendAnalysisDialog::compute()
{
    const bool base = baseMode();
    const std::optional<QList<TIndicatorRow>> rows = rowsToCompute(base && panel->basePeriod().isEmpty());
    if (!rows)
        return;
    TAnalysisContext &context = analysisContext();
    panel->fillContext(context, base);
    // One look at each period's statements for the whole grid.
    const TIndicatorGapScope gaps(context);
    // The lambda captures locals by reference, which holds because fillGrid() calls it only while
    // it runs and does not keep it.
    fillGrid(TrendHeaders(base, context), *rows, [&](const TIndicatorRow &row) { return TrendCells(row, base, context); });
}

// Reads the mode at the time of the call; chartsTitle() builds on it, so the two export titles
// agree.
QString TrendAnalysisDialog::tableTitle() const
{
    return baseMode() ? QStringLiteral("趋势分析(基期比)指标") : QStringLiteral("趋势分析(环比)指标");
}

QString TrendAnalysisDialog::chartsTitle() const
{
    return tableTitle() + QStringLiteral("(视图)");
}

QString TrendAnalysisDialog::chartTitle(const QString &RowName) const
{
    return RowName + QStringLiteral("趋势图(%)");
}

bool TrendAnalysisDialog::chartPoint(const QString &Cell) const
{
    return Cell != u"N/A";
}

// ---------------------------------------------------------------------------------------------
// 结构分析

StructureAnalysisDialog::StructureAnalysisDialog(const QStringList &Years, QWidget *parent)
    : AnalysisGridDialog("Form60", QStringLiteral("结构分析"), TPeriodPanelForm::Structure, Years, parent)
{
    // The order of these pages is fixed by tableTitle(), which picks its text by tab index.
    addPage("TabSheet1", QStringLiteral("利润表"), "Tw_lir", QStringLiteral("lir"), StatementRows(QStringLiteral("lir")));
    addPage("TabSheet2", QStringLiteral("资产负债表"), "tw_zich", QStringLiteral("zich"), StatementRows(QStringLiteral("zich")));
    addPage("TabSheet3", QStringLiteral("现金流量表"), "tw_xianj", QStringLiteral("xianj"), StatementRows(QStringLiteral("xianj")));
    fitPages();
    PageControl1->setCurrentIndex(0);
    // 显示指标, the hidden button the form presses itself.
    auto *show = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("显示指标"), 660, 440, 110, 30);
    show->hide();
    connect(show, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { compute(); }); });
}

// Needs no base period, so only missing periods or missing rows can refuse.
void StructureAnalysisDialog::compute()
{
    cb_type->hide();
    const std::optional<QList<TIndicatorRow>> rows = rowsToCompute(false);
    if (!rows)
        return;
    TAnalysisContext &context = analysisContext();
    panel->fillContext(context);
    const TIndicatorGapScope gaps(context);
    fillGrid(StructureHeaders(context), *rows, [&](const TIndicatorRow &row) { return StructureCells(row, context); });
}

QString StructureAnalysisDialog::tableTitle() const
{
    // Must follow the tab order set in the constructor: index 1 gives 结构分析(资产表)指标. value() returns
    // an empty string for an index outside the list, so the title then just lacks its middle part.
    static const QStringList parts{QStringLiteral("(利润表)"), QStringLiteral("(资产表)"), QStringLiteral("(现金流量表)")};
    return QStringLiteral("结构分析") + parts.value(PageControl1->currentIndex()) + QStringLiteral("指标");
}

QString StructureAnalysisDialog::chartsTitle() const
{
    return tableTitle() + QStringLiteral("(视图)");
}

QString StructureAnalysisDialog::chartTitle(const QString &RowName) const
{
    return RowName + QStringLiteral("(%)");
}

// Zero shares are left out of the exported charts, compared as text: 0.00% is skipped, 0.01% is
// drawn. The preview in pictureClicked() does not ask this method.
bool StructureAnalysisDialog::chartPoint(const QString &Cell) const
{
    return Cell != u"N/A" && Cell != u"0.00%";
}
