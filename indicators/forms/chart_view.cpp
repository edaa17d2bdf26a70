/*
 * Holds one line series and one bar series in memory and draws the visible ones into a fixed-size
 * picture for the screen and for Word. Callers fill the points and title through the public
 * methods, each of which stores its change and then calls redraw, so the dialog can be prepared
 * while hidden and painted by showEvent. The label and the export both take their image from
 * picture(), which renders chart(), so they show the same thing. Form120 creates the shared
 * instance on first use and has it deleted at application shutdown.
 */
#include "chart_view.h"

#include "form_controls.h"
#include "indicator_exports.h"
#include "shell/forms/exported_file.h"

#include "analysis/analysis_context.h"
#include "office/docx_document.h"
#include "output/report_files.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/guarded_call.h"
#include "shell/forms/office_settings.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The window and its controls are laid out from these two values: the dialog is 560 + 20 = 580
// wide and 340 + 60 = 400 high, which leaves a strip under the chart for the buttons.
constexpr int kChartWidth = 560;
constexpr int kChartHeight = 340;

// Returns a reference to the pointer itself, so that Form120 can set it and the shutdown routine
// can reset it.
ChartViewDialog *&theView()
{
    static ChartViewDialog *view = nullptr;
    return view;
}

office::Paragraph lineOf(const QString &Text, const office::RunFormat &Format, office::Align Align)
{
    office::Paragraph p;
    p.format.align = Align;
    office::Run run;
    run.text = Text;
    run.format = Format;
    p.runs << run;
    return p;
}

} // namespace

ChartViewDialog::ChartViewDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form120"));
    setWindowTitle(QStringLiteral("视图"));
    setFixedSize(kChartWidth + 20, kChartHeight + 60);
    m_view = MakeControl<QLabel>(this, "Chart1", QString(), 10, 10, kChartWidth, kChartHeight);
    RadioButton1 = MakeControl<QRadioButton>(this, "RadioButton1", QStringLiteral("折线"), 20, kChartHeight + 20, 60, 24);
    RadioButton2 = MakeControl<QRadioButton>(this, "RadioButton2", QStringLiteral("柱形"), 90, kChartHeight + 20, 60, 24);
    // Agrees with the line series being hidden below. setChecked does not emit clicked, so this
    // does not run barClicked.
    RadioButton2->setChecked(true);
    auto *output = MakeControl<QPushButton>(this, "BitBtn2", QStringLiteral("输出"), kChartWidth - 190, kChartHeight + 18, 90, 28);
    auto *back = MakeControl<QPushButton>(this, "BitBtn3", QStringLiteral("返回"), kChartWidth - 90, kChartHeight + 18, 90, 28);
    connect(RadioButton1, &QRadioButton::clicked, this, &ChartViewDialog::lineClicked);
    connect(RadioButton2, &QRadioButton::clicked, this, &ChartViewDialog::barClicked);
    connect(output, &QPushButton::clicked, this, &ChartViewDialog::outputClicked);
    connect(back, &QPushButton::clicked, this, &ChartViewDialog::returnClicked);

    m_line.Name = QStringLiteral("Series1");
    m_line.Kind = TChartSeriesKind::Line;
    m_line.Color = Qt::black;
    m_line.PenWidth = 2;
    m_line.PointersVisible = true;
    m_line.Visible = false;
    m_bar.Name = QStringLiteral("Series2");
    m_bar.Kind = TChartSeriesKind::Bar;
    m_bar.Color = QColor(0, 255, 255);
    m_bar.ValueFormat = QStringLiteral("##0.## ");
    m_title = {QStringLiteral("经营协调性")};
}

// Removes the points only. Colours, names, visibility and title stay, so a caller that needs a
// particular series to show must set that as well.
void ChartViewDialog::clearSeries()
{
    m_line.Points.clear();
    m_bar.Points.clear();
    redraw();
}

void ChartViewDialog::clearTitle()
{
    m_title.clear();
    redraw();
}

void ChartViewDialog::addTitleLine(const QString &Line)
{
    m_title << Line;
    redraw();
}

void ChartViewDialog::addLinePoint(double Value, const QString &Label)
{
    m_line.Points << TChartPoint{Label, Value, {}, {}};
    redraw();
}

void ChartViewDialog::addBarPoint(double Value, const QString &Label)
{
    m_bar.Points << TChartPoint{Label, Value, {}, {}};
    redraw();
}

void ChartViewDialog::setLineVisible(bool Visible)
{
    m_line.Visible = Visible;
    redraw();
}

void ChartViewDialog::setBarVisible(bool Visible)
{
    m_bar.Visible = Visible;
    redraw();
}

// The two flags are set as opposites here, while setLineVisible and setBarVisible change one flag
// each and can leave both series or neither showing.
void ChartViewDialog::showOnlyLine(bool Line)
{
    m_line.Visible = Line;
    m_bar.Visible = !Line;
    redraw();
}

// Builds a fresh description from the members on each call. The line comes before the bar when
// both are visible, and Series stays empty when neither is.
TChartDescription ChartViewDialog::chart() const
{
    TChartDescription c;
    c.Size = QSize(kChartWidth, kChartHeight);
    c.Title = m_title;
    // A hidden series is not drawn at all (the renderer's invisible series still take room).
    for (const TChartSeries *s : {&m_line, &m_bar})
        if (s->Visible) {
            // Works on a copy, so the caption set for drawing does not get into the stored series.
            TChartSeries shown = *s;
            shown.Title = s->Kind == TChartSeriesKind::Line ? QStringLiteral("折线") : QStringLiteral("柱形");
            c.Series << shown;
        }
    return c;
}

QImage ChartViewDialog::picture() const
{
    return RenderChart(chart());
}

// While the dialog is hidden nothing is rendered, so filling twelve points costs no drawing. While
// it is visible each added point renders the whole chart again.
void ChartViewDialog::redraw()
{
    if (isVisible())
        m_view->setPixmap(QPixmap::fromImage(picture()));
}

// Paints unconditionally, because changes made while the dialog was hidden have not reached the
// label.
void ChartViewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_view->setPixmap(QPixmap::fromImage(picture()));
}

void ChartViewDialog::lineClicked()
{
    showOnlyLine(true);
}

void ChartViewDialog::barClicked()
{
    showOnlyLine(false);
}

void ChartViewDialog::outputClicked()
{
    // Checked before anything is built, so without a configured Word setting no document is made
    // and no file is written.
    if (Office.Word.isEmpty()) {
        platform::showMessage(QStringLiteral("没有安装office"), QStringLiteral("提示信息"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    RunGuarded(this, [this] {
        const TAnalysisContext &context = analysisContext();
        office::DocxDocument document;
        document.header() << lineOf(QStringLiteral("Veltrana"), {{}, QStringLiteral("Times New Roman"), 12, true},
                                    office::Align::Right);
        document.footer() << lineOf(QStringLiteral("Morvex 企业财务分析系统"), {}, office::Align::Center);
        office::DocxSelection &s = document.selection();
        s.setAlignment(office::Align::Center);
        // typeText takes no format of its own, so the font is assigned before each text.
        s.font() = {{}, QStringLiteral("仿宋_GB2312"), 16, false};
        s.typeText(context.CurCorpName + context.PeriodLabels[0]);
        s.typeParagraph();
        s.font() = {{}, QStringLiteral("仿宋_GB2312"), 20, true};
        s.typeText(QStringLiteral("——财务分析报告"));
        s.typeParagraph();
        s.insertPicture(picture());
        const QString path = NewReportFilePath(ReportFolder(ReadSavePath(CurUser().Id)),
                                               context.CurCorpName + context.PeriodLabels[0] + QStringLiteral("视图")
                                                   + ExportTimeText(),
                                               QStringLiteral("docx"), QStringLiteral("doc"));
        // The file has to be written before it is handed on for showing, since only its path is
        // passed.
        document.save(path);
        ShowExportedFile(path, this);
    });
}

void ChartViewDialog::returnClicked()
{
    close();
}

// The view has no parent widget, so no other widget deletes it. The shutdown routine is registered
// inside the creation branch, so it is added once for each view made rather than on each call.
ChartViewDialog &Form120()
{
    ChartViewDialog *&view = theView();
    if (!view) {
        view = new ChartViewDialog;
        // Gone before the application object, with the program.
        qAddPostRoutine([] {
            // qAddPostRoutine takes a plain function pointer, so the lambda captures nothing and
            // reaches the view through theView(). Resetting the pointer keeps it from dangling
            // after the delete.
            delete theView();
            theView() = nullptr;
        });
    }
    return *view;
}
