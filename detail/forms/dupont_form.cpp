/*
 * Lets the user tick periods of a year, shows their analysis as diagram and grid, and exports both
 * to Word. The form owns one analysis object, which the diagram view reads by reference and the
 * grid copies cell by cell. Ticks and the refresh button lead to periodsChanged, which reloads the
 * analysis and redraws both; edits in the grid go back through cellEdited. While the code itself
 * fills the widgets, m_filling is set, so that their change signals are not taken for user input.
 */
#include "dupont_form.h"

#include "detail/dupont_export.h"
#include "analysis/analysis_context.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "platform/message_box.h"
#include "shell/forms/exported_file.h"
#include "shell/forms/guarded_call.h"
#include "shell/forms/office_settings.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One chooser for the whole program, empty until SetDuPontColorChooser installs one. As a
// function-local static it is created on first use, whatever the order of static initialisation.
TColorChooser &colorChooser()
{
    static TColorChooser chooser;
    return chooser;
}

// An installed chooser replaces the dialog completely. A cancelled dialog returns an invalid
// colour, which becomes nullopt, so callers leave the present colour alone.
std::optional<QColor> chooseColor(const QColor &Initial, QWidget *Parent)
{
    if (colorChooser())
        return colorChooser()(Initial, Parent);
    const QColor chosen = QColorDialog::getColor(Initial, Parent);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

// The diagram panel: paints the analysis' diagram and reports clicks.
class DiagramView final : public QWidget {
public:
    DiagramView(const TDuPontAnalysis &Analysis, std::function<void(const QPoint &)> Clicked, QWidget *Parent)
        : QWidget(Parent), m_analysis(Analysis), m_clicked(std::move(Clicked))
    {
        // The fixed size keeps widget coordinates equal to diagram coordinates, so a click
        // position can be looked up without scaling.
        setFixedSize(TDuPontAnalysis::DiagramWidth, TDuPontAnalysis::DiagramHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_analysis.PaintDiagram(painter);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_clicked(event->position().toPoint());
    }

private:
    // A reference, not a copy: the analysis must outlive the painting, and a change to it becomes
    // visible only after update().
    const TDuPontAnalysis &m_analysis;
    std::function<void(const QPoint &)> m_clicked;
};

// The twelve caption labels take the caption colour on a click; the title and the signs do not.
bool isClickableCaption(const QString &Name)
{
    // Names are matched exactly. A caption missing from this list would not react to clicks at
    // all, as its name is too long for the value case in diagramClicked.
    static const QStringList captions{"Label1",  "Label3",  "Label7",  "Label5",  "Label9",  "Label19",
                                      "Label11", "Label13", "Label16", "Label18", "Label21", "Label23"};
    return captions.contains(Name);
}

} // namespace

void SetDuPontColorChooser(TColorChooser Chooser)
{
    colorChooser() = std::move(Chooser);
}

DuPontForm::DuPontForm(const QStringList &Years, QWidget *parent) : QDialog(parent), m_years(Years)
{
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("杜邦分析图"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    ScrollBox1 = new DiagramView(m_analysis, [this](const QPoint &p) { RunGuarded(this, [&] { diagramClicked(p); }); },
                                 this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("ScrollBox2"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(new QLabel(QStringLiteral("年份"), right));
    cbx_Year = new QComboBox(right);
    cbx_Year->setObjectName(QStringLiteral("cbx_Year"));
    rightLayout->addWidget(cbx_Year);
    clbx_Date = new QListWidget(right);
    clbx_Date->setObjectName(QStringLiteral("clbx_Date"));
    // Two columns of periods.
    clbx_Date->setFlow(QListView::TopToBottom);
    clbx_Date->setWrapping(true);
    clbx_Date->setResizeMode(QListView::Adjust);
    rightLayout->addWidget(clbx_Date, 1);
    BitBtn4 = new QPushButton(QStringLiteral("刷新"), right);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn1 = new QPushButton(QStringLiteral("导出内容"), right);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Nothing to export yet; periodsChanged enables the button once a period is shown.
    BitBtn1->setEnabled(false);
    BitBtn3 = new QPushButton(QStringLiteral("返  回"), right);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton *b : {BitBtn4, BitBtn1, BitBtn3})
        rightLayout->addWidget(b);

    auto *lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("ScrollBox3"));
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    Sgd_Value = new QTableWidget(lower);
    Sgd_Value->setObjectName(QStringLiteral("Sgd_Value"));
    Sgd_Value->horizontalHeader()->hide();
    Sgd_Value->verticalHeader()->hide();
    Sgd_Value->horizontalHeader()->setDefaultSectionSize(90);
    Sgd_Value->verticalHeader()->setDefaultSectionSize(20);
    lowerLayout->addWidget(Sgd_Value);

    auto *left = new QVBoxLayout;
    left->addWidget(ScrollBox1);
    left->addWidget(lower, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left, 1);
    layout->addWidget(right);
    resize(TDuPontAnalysis::DiagramWidth + 160, 563);

    // Also fires for ticks set by code, hence the check. Changing the year alone is not connected
    // here; it takes effect with the next tick or refresh.
    connect(clbx_Date, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            RunGuarded(this, [this] { periodsChanged(); });
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { periodsChanged(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { exportClicked(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::close);
    connect(Sgd_Value, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { RunGuarded(this, [&] { cellSelected(row, column); }); });
    connect(Sgd_Value, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_filling)
            cellEdited(row, column);
    });

    fillPickers();
    showGrid();
}

// Spontaneous show events come from the window system, for example on restoring a minimised
// window, and must not wipe the user's ticks.
void DuPontForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every showing starts from the year list as the main window has it and no ticked period.
    if (!event->spontaneous())
        fillPickers();
}

// Each item is already in the list when its flags and check state are set, so without m_filling
// every period would trigger a reload. The last year is preselected; with no years the index is
// -1, meaning no selection. Clearing m_toldMissing lets the notes on missing data appear again.
void DuPontForm::fillPickers()
{
    m_filling = true;
    m_toldMissing.clear();
    cbx_Year->clear();
    cbx_Year->addItems(m_years);
    cbx_Year->setCurrentIndex(cbx_Year->count() - 1);
    clbx_Date->clear();
    for (const QString &name : DuPontPeriodNames()) {
        auto *item = new QListWidgetItem(name, clbx_Date);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
}

void DuPontForm::periodsChanged()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including the rethrow below.
    struct CursorRestore {
        ~CursorRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    QStringList ticked;
    for (int i = 0; i < clbx_Date->count(); ++i)
        if (clbx_Date->item(i)->checkState() == Qt::Checked)
            ticked << clbx_Date->item(i)->text();
    try {
        // Only the first four characters of the entry count as the year: 2023年 gives 2023.
        m_analysis.ChoosePeriods(ticked, cbx_Year->currentText().left(4), analysisContext().CurCorpCode);
    } catch (...) {
        // Redraws first, so that grid and diagram match whatever state the failed load left in the
        // analysis, then passes the error on to RunGuarded.
        showGrid();
        throw;
    }
    // A period without the statements to show is unticked again, and the user told why.
    if (!m_analysis.LeftOutPeriods.isEmpty()) {
        // Without the flag each unticking would start periodsChanged again from inside itself.
        m_filling = true;
        for (const QString &left : std::as_const(m_analysis.LeftOutPeriods)) {
            // An entry starts with the period name, followed by a full-width colon and the reason;
            // only the part before the first colon is compared with the list.
            const QString name = left.section(QStringLiteral("："), 0, 0);
            for (int i = 0; i < clbx_Date->count(); ++i)
                if (clbx_Date->item(i)->text().trimmed() == name)
                    clbx_Date->item(i)->setCheckState(Qt::Unchecked);
        }
        m_filling = false;
    }
    showGrid();
    BitBtn1->setEnabled(!m_analysis.PeriodNames.isEmpty());
    const QString year = cbx_Year->currentText().left(4);
    QStringList parts;
    if (!m_analysis.LeftOutPeriods.isEmpty())
        parts << year + QStringLiteral("年以下期间没有可分析的报表数据，未列入杜邦分析：\n")
                     + m_analysis.LeftOutPeriods.join(u'\n');
    // A kept period's N/A cells are explained once, not again at every tick of another period.
    QStringList untold;
    // The year is part of the key, so the same note is shown again for another year but not for
    // another tick in the same one.
    for (const QString &missing : std::as_const(m_analysis.MissingFigures))
        if (!m_toldMissing.contains(year + missing))
            untold << missing;
    for (const QString &missing : std::as_const(untold))
        m_toldMissing << year + missing;
    if (!untold.isEmpty())
        parts << year + QStringLiteral("年以下期间缺少部分数据，用到这些数据的数值显示为N/A：\n") + untold.join(u'\n');
    if (!parts.isEmpty())
        platform::showMessage(parts.join(QStringLiteral("\n\n")), QStringLiteral("提示窗"), platform::MsgIcon::Information,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
}

void DuPontForm::showGrid()
{
    // Filling the cells emits cellChanged; unguarded, each text would be written back into the
    // analysis as if the user had typed it.
    m_filling = true;
    Sgd_Value->setRowCount(m_analysis.RowCount());
    Sgd_Value->setColumnCount(m_analysis.ColumnCount());
    for (int r = 0; r < m_analysis.RowCount(); ++r) {
        for (int c = 0; c < m_analysis.ColumnCount(); ++c) {
            auto *item = new QTableWidgetItem(m_analysis.Cell(c, r));
            // Data columns right-aligned, the header row centred; the name column is fixed.
            if (r == 0)
                item->setTextAlignment(Qt::AlignCenter);
            else if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0 || r == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            Sgd_Value->setItem(r, c, item);
        }
    }
    fitGridColumns();
    m_filling = false;
    ScrollBox1->update();
}

void DuPontForm::fitGridColumns()
{
    // Every column as wide as its longest text, so a figure is never cut short.
    const int padding = 2 * (Sgd_Value->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Sgd_Value) + 1) + 6;
    const QFontMetrics metrics(Sgd_Value->font());
    for (int c = 0; c < Sgd_Value->columnCount(); ++c) {
        // These are minimum widths. With a padding of 12, a text of 100 pixels widens a data
        // column to 112, while the name column stays at 120.
        int widest = c == 0 ? 120 : 90;
        for (int r = 0; r < Sgd_Value->rowCount(); ++r)
            if (const QTableWidgetItem *item = Sgd_Value->item(r, c))
                widest = std::max(widest, metrics.horizontalAdvance(item->text()) + padding);
        Sgd_Value->setColumnWidth(c, widest);
    }
}

// Column 0 holds names and no period, and -1 means no current cell, as can happen while the grid
// is rebuilt. The header row is accepted, so clicking a period's heading selects that period too.
void DuPontForm::cellSelected(int Row, int Column)
{
    if (Row < 0 || Column <= 0)
        return;
    m_analysis.ShowDuPontValues(Column);
    ScrollBox1->update();
}

void DuPontForm::cellEdited(int Row, int Column)
{
    if (QTableWidgetItem *item = Sgd_Value->item(Row, Column))
        m_analysis.SetCell(Column, Row, item->text());
    // The new text may be wider or narrower than the old one, so the widths are measured afresh.
    fitGridColumns();
}

void DuPontForm::exportClicked()
{
    TWordWriterSettings settings;
    settings.Soft = Office.Soft;
    settings.Word = Office.Word;
    settings.ShowMessage = [this](const QString &Text, const QString &Caption) {
        platform::showMessage(Text, Caption, platform::MsgIcon::Question, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
    };
    const QString path = ExportDuPontToWord(m_analysis, analysisContext().CurCorpName, cbx_Year->currentText(), settings,
                                            reportOutput(), QDateTime::currentDateTime());
    ShowExportedFile(path, this);
}

// Sorts the click by the name under it: no label means background, a listed caption means the
// caption colour, and a name of at most five characters means the value colour. Other names, such
// as Label2 with its six characters, do nothing. The caption and value setters receive no label,
// so the colour is not tied to the one clicked, which only supplies the dialog's starting colour.
void DuPontForm::diagramClicked(const QPoint &Point)
{
    const QString label = m_analysis.LabelAt(Point);
    if (label.isEmpty()) {
        if (const std::optional<QColor> color = chooseColor(m_analysis.Background(), this))
            m_analysis.SetBackground(*color);
    } else if (isClickableCaption(label)) {
        if (const std::optional<QColor> color = chooseColor(m_analysis.LabelColor(label), this))
            m_analysis.SetCaptionColor(*color);
    } else if (label.size() <= 5) {
        if (const std::optional<QColor> color = chooseColor(m_analysis.LabelColor(label), this))
            m_analysis.SetValueColor(*color);
    }
    ScrollBox1->update();
}
