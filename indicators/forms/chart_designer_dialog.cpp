/*
 * Lets the user pick items and periods, choose a chart kind and a horizontal axis, and then view,
 * save or export the chart. The radio buttons themselves hold the options: options() reads them,
 * the rule functions adjust the copy and applyOptions() writes it back. Drawing takes two steps:
 * arrange() turns the picked items and periods into m_chart, and showPicture() renders m_chart
 * into m_picture, the image that is both displayed and exported. A change of title or of 2D and 3D
 * repeats only the second step, while a new kind or axis goes through both.
 */
#include "chart_designer_dialog.h"

#include "designer_common.h"
#include "designer_pickers_ui.h"
#include "form_controls.h"

#include "indicators/user_defined_store.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/guarded_call.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <exception>

namespace {

void chartHint(const QString &Text, QWidget *Parent)
{
    platform::showMessage(Text, QStringLiteral("指示窗"), platform::MsgIcon::Error, platform::MsgButton::Ok,
                          platform::MsgButton::Ok, Parent);
}

} // namespace

// The pickers are created first because the handlers and counts below all go through them. The
// last step draws the still empty chart, so the label has a picture from the start.
ChartDesignerDialog::ChartDesignerDialog(const QStringList &Years, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_zidingyitu"));
    setWindowTitle(QStringLiteral("自定义图"));
    setFixedSize(1120, 520);
    m_pickers = new DesignerPickers(this, false, Years);
    auto *all = MakeControl<QPushButton>(this, "BitBtn5", QStringLiteral("全      选"), 444, 440, 100, 28);
    auto *clear = MakeControl<QPushButton>(this, "BitBtn3", QStringLiteral("清      空"), 444, 476, 100, 28);

    // Radio buttons exclude each other among siblings. Two group boxes keep kind and axis
    // independent; with one common parent, choosing an axis would uncheck the kind.
    auto *kinds = MakeControl<QGroupBox>(this, "GroupBox1", QStringLiteral("图形"), 444, 280, 126, 96);
    RadioButton1 = MakeControl<QRadioButton>(kinds, "RadioButton1", QStringLiteral("折线图"), 10, 20, 100, 22);
    RadioButton2 = MakeControl<QRadioButton>(kinds, "RadioButton2", QStringLiteral("柱状图"), 10, 44, 100, 22);
    RadioButton4 = MakeControl<QRadioButton>(kinds, "RadioButton4", QStringLiteral("构成图"), 10, 68, 100, 22);
    RadioButton1->setChecked(true);
    auto *axis = MakeControl<QGroupBox>(this, "GroupBox2", QStringLiteral("水平轴"), 444, 380, 126, 56);
    RadioButton3 = MakeControl<QRadioButton>(axis, "RadioButton3", QStringLiteral("按时间"), 6, 24, 60, 22);
    RadioButton5 = MakeControl<QRadioButton>(axis, "RadioButton5", QStringLiteral("按指标"), 64, 24, 60, 22);
    RadioButton3->setChecked(true);

    Chart1 = MakeControl<QLabel>(this, "Chart1", QString(), 580, 10, DesignerChartSize().width(), DesignerChartSize().height());
    Chart1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *title = new QAction(QStringLiteral("修改标题名"), Chart1);
    title->setObjectName(QStringLiteral("N1"));
    auto *three = new QAction(QStringLiteral("3 D  预览图"), Chart1);
    three->setObjectName(QStringLiteral("N31"));
    auto *two = new QAction(QStringLiteral("2 D  预览图"), Chart1);
    two->setObjectName(QStringLiteral("N2D1"));
    Chart1->addActions({title, three, two});

    b2d = MakeControl<QPushButton>(this, "b2d", QStringLiteral("2D预览图"), 600, 350, 100, 26);
    b3d = MakeControl<QPushButton>(this, "b3d", QStringLiteral("3D预览图"), 710, 350, 100, 26);
    for (QPushButton *b : {b2d, b3d})
        b->setCheckable(true);
    // Checkable push buttons do not exclude each other by themselves; the group does it.
    // preview2D() and preview3D() rely on this and check only their own button.
    auto *previewGroup = new QButtonGroup(this);
    previewGroup->addButton(b2d);
    previewGroup->addButton(b3d);
    b2d->setChecked(true);

    auto *viewButton = MakeControl<QPushButton>(this, "BitBtn6", QStringLiteral("查 看 图"), 600, 470, 100, 30);
    auto *save = MakeControl<QPushButton>(this, "BitBtn7", QStringLiteral("保     存"), 730, 470, 100, 30);
    auto *exportButton = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("导  出  图"), 860, 470, 100, 30);
    auto *back = MakeControl<QPushButton>(this, "BitBtn4", QStringLiteral("返     回"), 990, 470, 100, 30);

    // Wraps a handler so that it runs through RunGuarded(). The handler is captured by value
    // because the connection outlives this constructor.
    const auto guard = [this](auto Handler) { return [this, Handler] { RunGuarded(this, Handler); }; };
    connect(all, &QPushButton::clicked, this, guard([this] {
                m_pickers->selectAllClicked();
                updateOptions();
            }));
    connect(clear, &QPushButton::clicked, this, guard([this] {
                m_pickers->clearClicked();
                // Opens every choice again except the line chart, which keeps its present enabled
                // state. The chosen kind and axis are kept.
                applyOptions(TChartOptions{options().LineEnabled, true, true, true, true, options().Kind, options().ByTime});
            }));
    connect(viewButton, &QPushButton::clicked, this, guard([this] { viewClicked(); }));
    connect(save, &QPushButton::clicked, this, guard([this] { saveClicked(); }));
    connect(exportButton, &QPushButton::clicked, this, guard([this] { exportClicked(); }));
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(RadioButton1, &QRadioButton::clicked, this, guard([this] { kindClicked(TChartKindButton::Line); }));
    connect(RadioButton2, &QRadioButton::clicked, this, guard([this] { kindClicked(TChartKindButton::Bar); }));
    connect(RadioButton4, &QRadioButton::clicked, this, guard([this] { kindClicked(TChartKindButton::Pie); }));
    connect(RadioButton3, &QRadioButton::clicked, this, guard([this] { axisClicked(); }));
    connect(RadioButton5, &QRadioButton::clicked, this, guard([this] { axisClicked(); }));
    connect(b2d, &QPushButton::clicked, this, [this] { preview2D(); });
    connect(b3d, &QPushButton::clicked, this, [this] { preview3D(); });
    connect(two, &QAction::triggered, this, [this] { preview2D(); });
    connect(three, &QAction::triggered, this, [this] { preview3D(); });
    connect(title, &QAction::triggered, this, guard([this] { editTitleClicked(); }));
    // An added item has its own rule, ApplyItemAdded(), while other changes of the target go
    // through updateOptions().
    connect(m_pickers, &DesignerPickers::itemAdded, this, [this] {
        TChartOptions o = options();
        ApplyItemAdded(o, periodCount(), itemCount());
        applyOptions(o);
    });
    connect(m_pickers, &DesignerPickers::targetChanged, this, [this] { updateOptions(); });
    connect(m_pickers->Tw_Target, &QTreeWidget::currentItemChanged, this, [this] { updateOptions(); });
    // Without mouse tracking, move events arrive only while a button is held, and eventFilter()
    // would miss plain hovering. The tree is watched through its viewport, since that is the
    // widget that receives its mouse events.
    m_pickers->lsbox->parentWidget()->setMouseTracking(true);
    m_pickers->lsbox->parentWidget()->installEventFilter(this);
    m_pickers->Tw_Target->viewport()->setMouseTracking(true);
    m_pickers->Tw_Target->viewport()->installEventFilter(this);

    showPicture();
}

// Sets these fields at each showing, so values left by an earlier export do not carry over into
// this one.
void ChartDesignerDialog::showEvent(QShowEvent *event)
{
    TExportState &state = exportState();
    state.ExportFinish = 1;
    state.ExportAppend = 0;
    state.FinishAsReport = false;
    QDialog::showEvent(event);
}

// Refreshes the options as the mouse passes over the pickers. Over an empty target tree every
// choice is enabled; around the period list the usual rules apply. The event itself is only
// observed and goes on to its widget.
bool ChartDesignerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == m_pickers->Tw_Target->viewport() && itemCount() == 0)
            applyOptions(TChartOptions{true, true, true, true, true, options().Kind, options().ByTime});
        else if (watched == m_pickers->lsbox->parentWidget())
            updateOptions();
    }
    return QDialog::eventFilter(watched, event);
}

int ChartDesignerDialog::itemCount() const
{
    return m_pickers->Tw_Target->topLevelItemCount();
}

int ChartDesignerDialog::periodCount() const
{
    return int(m_pickers->periods().size());
}

// Takes a snapshot of the radio buttons. Line is the fallback when neither pie nor bar is checked.
TChartOptions ChartDesignerDialog::options() const
{
    TChartOptions o;
    o.LineEnabled = RadioButton1->isEnabled();
    o.BarEnabled = RadioButton2->isEnabled();
    o.PieEnabled = RadioButton4->isEnabled();
    o.ByTimeEnabled = RadioButton3->isEnabled();
    o.ByItemEnabled = RadioButton5->isEnabled();
    o.Kind = RadioButton4->isChecked()   ? TChartKindButton::Pie
             : RadioButton2->isChecked() ? TChartKindButton::Bar
                                         : TChartKindButton::Line;
    o.ByTime = RadioButton3->isChecked();
    return o;
}

// setChecked() does not emit clicked, the signal the handlers are connected to. Writing the
// options back therefore cannot start kindClicked() or axisClicked(), which would redraw and end
// up here again.
void ChartDesignerDialog::applyOptions(const TChartOptions &O)
{
    RadioButton1->setEnabled(O.LineEnabled);
    RadioButton2->setEnabled(O.BarEnabled);
    RadioButton4->setEnabled(O.PieEnabled);
    RadioButton3->setEnabled(O.ByTimeEnabled);
    RadioButton5->setEnabled(O.ByItemEnabled);
    (O.Kind == TChartKindButton::Pie ? RadioButton4 : O.Kind == TChartKindButton::Bar ? RadioButton2 : RadioButton1)
        ->setChecked(true);
    (O.ByTime ? RadioButton3 : RadioButton5)->setChecked(true);
}

void ChartDesignerDialog::updateOptions()
{
    TChartOptions o = options();
    UpdateChartOptions(o, periodCount(), itemCount());
    applyOptions(o);
}

// Rebuilds m_chart from the present selection without drawing it. The options are applied on both
// paths, so the buttons show what ArrangeChart() left in them. On failure m_chart is emptied and
// the error shown, so the next showPicture() cannot display the previous chart as if it were
// current.
bool ChartDesignerDialog::arrange()
{
    TChartData &data = chartData();
    FillChartData(data, m_pickers->targetItems(), m_pickers->periods());
    TChartOptions o = options();
    try {
        m_chart = ArrangeChart(data, o);
    } catch (const std::exception &e) {
        // Nothing is drawn from values that could not all be read.
        m_chart = TDesignerChart{};
        applyOptions(o);
        ShowApplicationError(e, this);
        return false;
    }
    applyOptions(o);
    return true;
}

// The background image appears only when there is neither a series nor a title; a chart with just
// a title keeps its rendered picture. If the background cannot be had, the rendered picture stays
// too. scaled() stretches it to the chart size without keeping proportions.
void ChartDesignerDialog::showPicture()
{
    m_empty = m_chart.SeriesNames.isEmpty() && m_chart.Title.isEmpty();
    m_picture = RenderDesignerChart(m_chart, &m_drawn, b3d->isChecked());
    if (m_drawn.Series.isEmpty() && m_empty) {
        const QImage background = EmptyChartPicture();
        if (!background.isNull())
            m_picture = background.scaled(DesignerChartSize());
    }
    Chart1->setPixmap(QPixmap::fromImage(m_picture));
}

// Refuses without periods or items and records the refusal in ChartViewFailed, which saveClicked()
// checks. The flag is reset at the start, so a later successful view allows saving again. The
// picture is refreshed even when arrange() fails, which clears the old chart from the screen.
bool ChartDesignerDialog::view()
{
    TChartData &data = chartData();
    data.ChartViewFailed = false;
    if (m_pickers->periods().isEmpty()) {
        chartHint(QStringLiteral("分析年份不足！"), this);
        data.ChartViewFailed = true;
        return false;
    }
    if (itemCount() == 0) {
        chartHint(QStringLiteral("先选择要显示的指标！"), this);
        data.ChartViewFailed = true;
        return false;
    }
    const bool arranged = arrange();
    updateOptions();
    applyPreview();
    return arranged;
}

void ChartDesignerDialog::viewClicked()
{
    view();
}

// The same sequence as view() without its refusals; callers check the counts beforehand.
void ChartDesignerDialog::redraw()
{
    arrange();
    updateOptions();
    applyPreview();
}

// Redraws only from 2 periods and 1 item on; below that the click just moves the selection. A line
// chart runs over time, so it forces 按时间 and locks 按指标, while bar and pie open both axes. With 3
// periods and 1 item, a click on bar unlocks both and redraws.
void ChartDesignerDialog::kindClicked(TChartKindButton Kind)
{
    const int p = periodCount();
    const int i = itemCount();
    if (p < 2 || i < 1)
        return;
    if (Kind == TChartKindButton::Line) {
        RadioButton3->setChecked(true);
        RadioButton5->setEnabled(false);
    } else {
        RadioButton3->setEnabled(true);
        RadioButton5->setEnabled(true);
    }
    redraw();
}

// The axis makes a difference only when both directions have several entries, so 3 periods with 1
// item do not redraw.
void ChartDesignerDialog::axisClicked()
{
    if (periodCount() >= 2 && itemCount() >= 2)
        redraw();
}

void ChartDesignerDialog::applyPreview()
{
    showPicture();
}

// The button is checked before drawing because showPicture() reads the mode from b3d. The context
// menu comes through here as well, which keeps the buttons in step with it.
void ChartDesignerDialog::preview2D()
{
    b2d->setChecked(true);
    applyPreview();
}

void ChartDesignerDialog::preview3D()
{
    b3d->setChecked(true);
    applyPreview();
}

void ChartDesignerDialog::editTitleClicked()
{
    QString name;
    if (!AskDesignerName(this, m_chart.Title, name))
        return;
    // Changes only the arranged chart. Switching between 2D and 3D keeps the new title, but the
    // next arrange() replaces m_chart as a whole and the title with it.
    m_chart.Title = name;
    showPicture();
}

// Does nothing after a refused view, or when the name dialog is not confirmed. The items, kind and
// axis are stored; the periods are not passed on, so loadDefinition() gets its labels separately.
void ChartDesignerDialog::saveClicked()
{
    if (chartData().ChartViewFailed)
        return;
    QString name;
    if (!AskDesignerName(this, QStringLiteral("自定义图"), name, QStringLiteral("db_chartdefine"), QStringLiteral("chartname")))
        return;
    const TChartOptions o = options();
    // These codes are read back by loadDefinition() and must stay in step with it. A bar chart by
    // item is stored as kind 1 and axis 1, a line chart by time as 0 and 0.
    const QString type = o.Kind == TChartKindButton::Line  ? QStringLiteral("0")
                         : o.Kind == TChartKindButton::Bar ? QStringLiteral("1")
                                                           : QStringLiteral("2");
    try {
        SaveChartDefinition(name, type, o.ByTime ? QStringLiteral("0") : QStringLiteral("1"), m_pickers->targetItems(),
                            CurUser().Id);
    } catch (const std::exception &) {
        platform::showMessage(QStringLiteral("信息保存失败"), QStringLiteral("提示窗"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    platform::showMessage(QStringLiteral("信息已保存"), QStringLiteral("提示窗"), platform::MsgIcon::Warning,
                          platform::MsgButton::Ok, platform::MsgButton::Ok, this);
}

void ChartDesignerDialog::exportClicked()
{
    const TExportState &state = exportState();
    // The subtitle is the title as it stands; the saved chart's title is drawn.
    const QString subtitle = m_chart.Title;
    // A title from the export state replaces the one in m_chart, and the picture has to be drawn
    // again because m_picture is what gets exported. The replacement stays on screen afterwards.
    if (!state.ExportChartTitle.isEmpty()) {
        m_chart.Title = state.ExportChartTitle;
        showPicture();
    }
    // The document is named for the newest listed period (the list runs oldest first).
    const TExportResult done =
        ExportChartPicture(this, m_picture, subtitle, m_pickers->periods().value(periodCount() - 1));
    ShowSavedDesignerDocument(done.SavedPath, this);
}

// Restores a saved selection into the controls but draws nothing; the chart appears with the next
// view. Any kind other than 1 or 2 becomes a line chart, and any axis other than 0, even an empty
// one, means by item.
void ChartDesignerDialog::loadDefinition(const QList<TDesignerItem> &Items, const QString &ChartType,
                                         const QString &Bottom, const QStringList &Labels)
{
    m_pickers->setTargetItems(Items);
    (ChartType == u"2" ? RadioButton4 : ChartType == u"1" ? RadioButton2 : RadioButton1)->setChecked(true);
    (Bottom != u"0" ? RadioButton5 : RadioButton3)->setChecked(true);
    m_pickers->setPeriods(Labels);
}
