/*
 * Turns comparison data into chart descriptions and shows them in a window with buttons for axis,
 * split, line or bar, and 3D. A button click ends in Rebuild, which copies the button states into
 * m_charts, lets it compute the charts, copies the axis states back and draws the last chart's
 * parts into one image. The drawn descriptions stay in m_parts and m_chart, from which picture
 * and, in one of its two cases, exportPictures render again.
 */
#include "comparison_chart_window.h"

#include "indicators/forms/form_controls.h"
#include "shell/forms/guarded_call.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>

#include <cmath>

namespace {

// Height of the button panel, and so the top edge of the scroll area below it.
constexpr int kChartTop = 80;
const QSize kComparisonChartSize(520, 400);

} // namespace

// Parts of a divided chart are lower but keep the full width, so they can be stacked in one image:
// three parts give 520 x 900, a single chart 520 x 400.
QSize ComparisonChartSize(int Parts)
{
    return Parts > 1 ? QSize(kComparisonChartSize.width(), 300) : kComparisonChartSize;
}

// Kind 5 is a pie, 0 lines, 2 and 4 horizontal bars, and other values vertical bars. The early
// returns for a pie leave a description that has its title but no series.
TChartDescription ComparisonChartDescription(const TComparisonChartData &Data, bool View3D, QSize Size)
{
    TChartDescription d;
    d.Size = Size;
    d.Title = {Data.Title};
    d.View3D = View3D;
    d.View.DepthPercent = 20;
    if (Data.Kind == 5) {
        // A pie of the first series; nothing when it has no categories or a negative value.
        if (Data.Categories.isEmpty() || Data.Data.isEmpty())
            return d;
        // The whole is summed before any slice is made because each mark needs it. Values of 2,
        // NaN and 6 give a total of 8; NaN passes the negative test, since comparing it with 0 is
        // false, and is then kept out of the sum.
        double total = 0;
        for (double v : Data.Data[0]) {
            if (v < 0)
                return d;
            if (std::isfinite(v)) // a cell without a value is no slice
                total += v;
        }
        d.View.Rotation = 15;
        TChartSeries pie;
        pie.Title = Data.SeriesNames.value(0);
        pie.Kind = TChartSeriesKind::Pie;
        pie.MarksVisible = true;
        pie.ValueFormat = QStringLiteral("##0.###");
        for (int j = 0; j < Data.Categories.size(); ++j) {
            const double v = Data.Data[0].value(j);
            pie.Points << TChartPoint{Data.Categories[j], v, {}, PercentMark(v, total)};
        }
        d.Series << pie;
        return d;
    }
    // Stacking is set apart from the direction: kind 4 gets horizontal bars in the switch below,
    // while kind 3 falls to the default and gets vertical ones.
    if (Data.Kind == 3 || Data.Kind == 4)
        d.BarLayout = TChartBarLayout::Stacked;
    for (int i = 0; i < Data.SeriesNames.size(); ++i) {
        TChartSeries s;
        s.Title = Data.SeriesNames[i];
        switch (Data.Kind) {
        case 0:
            s.Kind = TChartSeriesKind::Line;
            s.PenWidth = 2;
            s.DiamondPointers = true;
            // A line needs two points: over one category each series is its point and value.
            s.PointersVisible = s.MarksVisible = Data.Categories.size() == 1;
            break;
        case 2:
        case 4:
            s.Kind = TChartSeriesKind::HorizontalBar;
            if (Data.GradientBars)
                s.BarStyle = TChartBarStyle::Cylinder;
            break;
        default:
            s.Kind = TChartSeriesKind::Bar;
            if (Data.GradientBars)
                s.BarStyle = TChartBarStyle::GradientRectangle;
            break;
        }
        // Both value() calls fall back to a default, so a series with fewer values than
        // categories, or none, is filled up with 0 instead of reading past the end.
        for (int j = 0; j < Data.Categories.size(); ++j)
            s.Points << TChartPoint{Data.Categories[j], Data.Data.value(i).value(j), {}, {}};
        d.Series << s;
    }
    return d;
}

// Sets the default choices before the signals are connected, and draws no chart itself; the first
// one needs a call of Rebuild. The slots hang on clicked, which setChecked does not emit, so code
// may set the buttons without starting another rebuild.
ComparisonChartWindow::ComparisonChartWindow(const TComparisonChoice &Choice, QWidget *parent)
    : QWidget(parent), m_charts(Choice)
{
    setObjectName(QStringLiteral("FrmChart"));
    setWindowTitle(QStringLiteral("指标图"));

    auto *pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setGeometry(0, 0, 540, kChartTop);
    auto *axis = MakeControl<QGroupBox>(pnl1, "GroupBox1", QStringLiteral("水平轴"), 4, 2, 200, 40);
    radiobutton3 = MakeControl<QRadioButton>(axis, "radiobutton3", QStringLiteral("按时间"), 6, 16, 62, 20);
    radiobutton5 = MakeControl<QRadioButton>(axis, "radiobutton5", QStringLiteral("按指标"), 70, 16, 62, 20);
    radiobutton4 = MakeControl<QRadioButton>(axis, "radiobutton4", QStringLiteral("按企业"), 134, 16, 62, 20);
    auto *split = MakeControl<QGroupBox>(pnl1, "GroupBox2", QStringLiteral("输出方式"), 210, 2, 220, 40);
    radiobutton6 = MakeControl<QRadioButton>(split, "radiobutton6", QStringLiteral("按时间分"), 6, 16, 70, 20);
    radiobutton8 = MakeControl<QRadioButton>(split, "radiobutton8", QStringLiteral("按指标分"), 76, 16, 70, 20);
    radiobutton7 = MakeControl<QRadioButton>(split, "radiobutton7", QStringLiteral("按企业分"), 146, 16, 70, 20);
    radiobutton7->setChecked(true);
    btn1 = MakeControl<QPushButton>(pnl1, "btn1", QStringLiteral("折线图"), 4, 48, 70, 26);
    SpeedButton1 = MakeControl<QPushButton>(pnl1, "SpeedButton1", QStringLiteral("柱状图"), 80, 48, 70, 26);
    chk1 = MakeControl<QCheckBox>(pnl1, "chk1", QStringLiteral("3D"), 160, 50, 50, 22);
    // This hidden holder keeps the line-or-bar choice: its two radio buttons are exclusive as
    // children of one parent, and btn1 and SpeedButton1 check one or the other. Bars are the
    // default.
    auto *kind = new QWidget(this);
    kind->hide();
    radiobutton1 = MakeControl<QRadioButton>(kind, "radiobutton1", QStringLiteral("矩形图"), 0, 0, 60, 20);
    radiobutton2 = MakeControl<QRadioButton>(kind, "radiobutton2", QStringLiteral("折线图"), 0, 20, 60, 20);
    radiobutton1->setChecked(true);
    // The charts check and uncheck the axis buttons themselves.
    for (QRadioButton *b : {radiobutton3, radiobutton5, radiobutton4})
        b->setAutoExclusive(false);
    // The parts of a chart stand one under the other; the area scrolls when they are taller.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ChartScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setGeometry(0, kChartTop, 540, kComparisonChartSize.height());
    // The label is made without a parent because setWidget hands it to the scroll area, which then
    // owns it.
    Chart1 = new QLabel;
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(Chart1);
    m_charts.SetUnitOf(ComparisonIndicatorUnit);

    for (QRadioButton *b : {radiobutton3, radiobutton5, radiobutton4})
        connect(b, &QRadioButton::clicked, this, [this, b] { axisClicked(b); });
    for (QRadioButton *b : {radiobutton6, radiobutton8, radiobutton7})
        connect(b, &QRadioButton::clicked, this, [this] { RunGuarded(this, [this] { Rebuild(); }); });
    connect(btn1, &QPushButton::clicked, this, [this] { lineOrBarClicked(btn1); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { lineOrBarClicked(SpeedButton1); });
    connect(chk1, &QCheckBox::clicked, this, &ComparisonChartWindow::view3DClicked);
    resize(540, kChartTop + kComparisonChartSize.height());
}

void ComparisonChartWindow::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // The area takes what the panel leaves: a window 480 high gives it 400. The lower bound of 0
    // keeps the height from going negative in a window lower than the panel.
    m_scroll->setGeometry(0, kChartTop, width(), std::max(0, height() - kChartTop));
}

// Copies the buttons into m_charts and has to run before m_charts.Rebuild, which works from these
// fields. The split falls back to ByCompany when neither of the other two buttons is checked.
void ComparisonChartWindow::readButtons()
{
    m_charts.Axis.Time.Checked = radiobutton3->isChecked();
    m_charts.Axis.Indicator.Checked = radiobutton5->isChecked();
    m_charts.Axis.Company.Checked = radiobutton4->isChecked();
    m_charts.Bars = radiobutton1->isChecked();
    m_charts.Split = radiobutton6->isChecked()   ? TChartSplit::ByTime
                     : radiobutton8->isChecked() ? TChartSplit::ByIndicator
                                                 : TChartSplit::ByCompany;
}

// The counterpart of readButtons, for the axis only: it shows the enabled and checked states that
// m_charts holds after its rebuild. More than one button, or none, can end up checked, which works
// because auto-exclusivity is off for these three.
void ComparisonChartWindow::showButtons()
{
    const auto set = [](QRadioButton *b, const TAxisButton &s) {
        b->setEnabled(s.Enabled);
        b->setChecked(s.Checked);
    };
    set(radiobutton3, m_charts.Axis.Time);
    set(radiobutton5, m_charts.Axis.Indicator);
    set(radiobutton4, m_charts.Axis.Company);
}

// Computes the charts anew and shows the last one. The old descriptions, title and picture are
// dropped before the test for an empty result, so a choice without charts leaves the window blank
// rather than showing the previous chart.
void ComparisonChartWindow::Rebuild()
{
    readButtons();
    const QList<TComparisonChartData> charts = m_charts.Rebuild();
    showButtons();
    m_chart = TChartDescription{};
    m_parts.clear();
    m_title.clear();
    Chart1->clear();
    if (charts.isEmpty())
        return;
    // The last chart with all its parts.
    qsizetype first = charts.size() - 1;
    // Parts of one chart share a Group and stand next to each other. With groups 0, 0, 1, 1, 1 the
    // index goes back from 4 to 2, and parts becomes 3.
    while (first > 0 && charts[first - 1].Group == charts.last().Group)
        --first;
    const int parts = int(charts.size() - first);
    for (qsizetype i = first; i < charts.size(); ++i)
        m_parts << ComparisonChartDescription(charts[i], m_is3D, ComparisonChartSize(parts));
    // Heading names the chart as a whole; without one, the title of the last part serves.
    m_title = charts.last().Heading.isEmpty() ? charts.last().Title : charts.last().Heading;
    m_chart = m_parts.last();
    QList<QImage> images;
    int height = 0;
    for (const TChartDescription &part : std::as_const(m_parts)) {
        images << RenderChart(part);
        height += images.last().height();
    }
    // The width is the one ComparisonChartSize gives for any number of parts, and the height is
    // the sum of the rendered images.
    QImage all(kComparisonChartSize.width(), height, QImage::Format_RGB32);
    all.fill(Qt::white);
    QPainter painter(&all);
    int y = 0;
    for (const QImage &image : std::as_const(images)) {
        painter.drawImage(0, y, image);
        y += image.height();
    }
    // The painter has to let go of the image before it is converted to a pixmap.
    painter.end();
    Chart1->setPixmap(QPixmap::fromImage(all));
    // The scroll area does not resize its widget by default, so the label takes the image's size
    // here; scrolling follows from that size.
    Chart1->resize(all.size());
}

// Renders the last part only, not the stacked image on screen. A chart description without series
// and title, as before the first Rebuild or after an empty one, gives a null image.
QImage ComparisonChartWindow::picture() const
{
    return m_chart.Series.isEmpty() && m_chart.Title.isEmpty() ? QImage() : RenderChart(m_chart);
}

// Gives one picture per part, unstacked. Unless threeWay holds, these are the parts on display;
// otherwise the charts are computed again and all of them are rendered, not just the last group,
// while m_parts and m_chart stay as they are.
QList<QImage> ComparisonChartWindow::exportPictures()
{
    QList<QImage> pictures;
    if (!threeWay()) {
        for (const TChartDescription &part : std::as_const(m_parts))
            if (!part.Series.isEmpty() || !part.Title.isEmpty())
                pictures << RenderChart(part);
        return pictures;
    }
    readButtons();
    const QList<TComparisonChartData> charts = m_charts.Rebuild();
    for (const TComparisonChartData &c : charts) {
        // Counting the charts of the same group gives each picture its size on screen: a part of a
        // group of three is 520 x 300, a chart alone in its group 520 x 400.
        int parts = 0;
        for (const TComparisonChartData &other : charts)
            parts += other.Group == c.Group ? 1 : 0;
        pictures << RenderChart(ComparisonChartDescription(c, m_is3D, ComparisonChartSize(parts)));
    }
    // The rebuild above works on the same m_charts as the window, so the buttons are brought in
    // line with its axis states again.
    showButtons();
    return pictures;
}

// With auto-exclusivity off, a click on a checked button would uncheck it; setting all three here
// keeps the pressed one checked and clears the others before readButtons looks at them.
void ComparisonChartWindow::axisClicked(QRadioButton *Button)
{
    // A pressed axis button is the one checked of its group.
    for (QRadioButton *b : {radiobutton3, radiobutton5, radiobutton4})
        b->setChecked(b == Button);
    RunGuarded(this, [this] { Rebuild(); });
}

// The caption decides: the button reading 柱状图 selects bars and any other caption lines, so a
// changed caption has to be changed here too.
void ComparisonChartWindow::lineOrBarClicked(QPushButton *Button)
{
    if (Button->text() == u"柱状图")
        radiobutton1->setChecked(true);
    else
        radiobutton2->setChecked(true);
    RunGuarded(this, [this] { Rebuild(); });
}

void ComparisonChartWindow::view3DClicked()
{
    // The flag is kept in a member because exportPictures also uses it when it describes the
    // charts afresh.
    m_is3D = chk1->isChecked();
    RunGuarded(this, [this] { Rebuild(); });
}
