// The report panel's controls, the module buttons of the topic column and the money-unit group.
#include "main_menu_entries.h"

#include "guarded_call.h"

#include "analysis/report_periods.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the pointer it was given with its own type, so a widget can be created, named and
// assigned to a typed member in one expression without a cast.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Takes over the content: the box becomes its parent and so deletes it. The box itself belongs to
// the given parent.
QGroupBox *group(const char *name, const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = named(new QGroupBox(title, parent), name);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 4);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

// The list is created without a parent. The caller has to pass it on to group(), which gives it an
// owner.
QListWidget *periodList(const char *name, QAbstractItemView::SelectionMode mode, int width)
{
    auto *list = named(new QListWidget, name);
    list->setSelectionMode(mode);
    list->setFixedWidth(width);
    return list;
}

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    return named(new QPushButton(text, parent), name);
}

} // namespace

// Panel2 must exist and have no layout yet. Run this once: a second call would append further
// buttons to m_periodKindButtons and break the match between button index and combo box index.
// ReportPeriodKinds() must not be empty, because the first button is checked below.
void MainWindow::buildReportPanel()
{
    auto *column = new QVBoxLayout(Panel2);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    // The period settings.
    Panel9 = named(new QWidget(Panel2), "Panel9");
    auto *row = new QHBoxLayout(Panel9);
    row->setContentsMargins(0, 0, 0, 0);

    RadioGroup1 = named(new QGroupBox(QStringLiteral("时间区间"), Panel9), "RadioGroup1");
    auto *kinds = new QVBoxLayout(RadioGroup1);
    auto *kindGroup = new QButtonGroup(RadioGroup1);
    for (const QString &kind : ReportPeriodKinds()) {
        auto *radio = new QRadioButton(kind, RadioGroup1);
        // The size is read before the button is appended, so the first one gets id 0 and the name
        // RadioGroup1_0. The id thus equals the button's index in m_periodKindButtons and its
        // kind's index in cj_cbbox.
        radio->setObjectName(QStringLiteral("RadioGroup1_%1").arg(m_periodKindButtons.size()));
        kindGroup->addButton(radio, int(m_periodKindButtons.size()));
        kinds->addWidget(radio);
        m_periodKindButtons << radio;
    }
    // Checking from code does not emit idClicked, so no handler runs here, where cj_cbbox and the
    // lists do not exist yet. The first kind also matches cj_cbbox, which selects index 0 when it
    // is first filled.
    m_periodKindButtons.first()->setChecked(true);
    connect(kindGroup, &QButtonGroup::idClicked, this, [this] { RunGuarded(this, [this] { periodKindClicked(); }); });
    row->addWidget(RadioGroup1);

    // Single selection concerns the highlighted row only. The years that count are the ticked
    // ones, and several can be ticked at once, as FillReportPeriodLists does for 年终.
    cybox = periodList("cybox", QAbstractItemView::SingleSelection, 90);
    row->addWidget(group("GroupBox2", QStringLiteral("年份"), cybox, Panel9));
    clbox = periodList("clbox", QAbstractItemView::SingleSelection, 100);
    // This box is kept in a member because FillReportPeriodLists changes its title with the period
    // kind; 月份 is just the starting caption.
    GroupBox3 = group("GroupBox3", QStringLiteral("月份"), clbox, Panel9);
    row->addWidget(GroupBox3);

    auto *moves = new QVBoxLayout;
    // The two buttons work in this order: 分析时间 fills LsBox1, and 比较时间 refuses with a warning until
    // it has an entry.
    bitbtn3 = button("bitbtn3", QStringLiteral("分析时间 >"), Panel9);
    ck_button = button("ck_button", QStringLiteral("比较时间 >"), Panel9);
    moves->addStretch(1);
    moves->addWidget(bitbtn3);
    moves->addWidget(ck_button);
    moves->addStretch(1);
    row->addLayout(moves);

    LsBox1 = periodList("LsBox1", QAbstractItemView::SingleSelection, 130);
    row->addWidget(group("GroupBox5", QStringLiteral("分析时间"), LsBox1, Panel9));
    // Extended selection lets 删除 remove several comparison periods in one click.
    lsbox = periodList("lsbox", QAbstractItemView::ExtendedSelection, 130);
    row->addWidget(group("GroupBox4", QStringLiteral("比较时间"), lsbox, Panel9));
    BitBtn1 = button("BitBtn1", QStringLiteral("删除"), Panel9);
    row->addWidget(BitBtn1, 0, Qt::AlignBottom);
    row->addStretch(1);

    // Code reads the period kind and the years from these two; the user never sees them.
    cj_cbbox = named(new QComboBox(Panel9), "cj_cbbox");
    // Must come from the same source as the radio buttons, since periodKindClicked carries an
    // index from one to the other.
    cj_cbbox->addItems(ReportPeriodKinds());
    cj_cbbox->hide();
    // Stays empty until showReportYears fills it together with cybox.
    ComboBox5 = named(new QComboBox(Panel9), "ComboBox5");
    ComboBox5->hide();
    // The stretch factor gives Panel9 the spare height of the column; Panel6 and the row of
    // actions keep what they need.
    column->addWidget(Panel9, 1);

    // The compact line shown while the settings are folded away.
    Panel6 = named(new QWidget(Panel2), "Panel6");
    auto *compact = new QHBoxLayout(Panel6);
    compact->setContentsMargins(0, 0, 0, 0);
    compact->addStretch(1);
    BitBtn11 = button("BitBtn11", QStringLiteral("返回"), Panel6);
    compact->addWidget(BitBtn11);
    // Starts hidden because Panel9 is the one shown at first. showPeriodSettingsClicked shows
    // Panel9 and hides this line again.
    Panel6->hide();
    column->addWidget(Panel6);

    auto *actions = new QHBoxLayout;
    BitBtn7 = button("BitBtn7", QStringLiteral("设置"), Panel2);
    BitBtn8 = button("BitBtn8", QStringLiteral("分析预览"), Panel2);
    BitBtn9 = button("BitBtn9", QStringLiteral("导出Word"), Panel2);
    BitBtn10 = button("BitBtn10", QStringLiteral("导出PPT"), Panel2);
    BitBtn4 = button("BitBtn4", QStringLiteral("返回"), Panel2);
    // The array order is the order on screen, from 设置 on the left to 返回 on the right.
    for (QPushButton *b : {BitBtn7, BitBtn8, BitBtn9, BitBtn10, BitBtn4})
        actions->addWidget(b);
    actions->addStretch(1);
    column->addLayout(actions);

    // The report run is another part's; until it registers, its buttons stay disabled.
    for (QPushButton *b : {BitBtn8, BitBtn9, BitBtn10})
        b->setProperty("handOver", QStringLiteral("TForm1.BitBtn2Click"));

    // The inner lambdas drop the checked flag that clicked sends. With this as the context object,
    // Qt ends the connections when the window is destroyed.
    connect(bitbtn3, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { setAnalysisPeriodClicked(); }); });
    connect(ck_button, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { ck_buttonClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { removeComparisonPeriodsClicked(); }); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { showPeriodSettingsClicked(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { previewClicked(); }); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { exportWordClicked(); }); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { exportPptClicked(); }); });
    // Both 返回 buttons, this one in the row of actions and BitBtn11 on the compact line, lead to
    // the same handler.
    connect(BitBtn4, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { backToReportsClicked(); }); });
    connect(BitBtn11, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { backToReportsClicked(); }); });
    // Only a change by the user refills the lists; code sets the year itself.
    connect(ComboBox5, &QComboBox::activated, this, [this] { RunGuarded(this, [this] { FillReportPeriodLists(); }); });
    connect(cj_cbbox, &QComboBox::activated, this, [this] { RunGuarded(this, [this] { cj_cbboxChange(); }); });
}

// fcButtonGroup1 must already carry a QVBoxLayout, since the static_cast below does not check. The
// buttons are appended to that layout and to m_moduleButtons in table order.
void MainWindow::buildModuleButtons()
{
    struct Module {
        const char *caption;
        int number;   // chapter code of the module
    };
    // The order here is the order on screen, not that of the codes: 发展能力 with 10 stands before
    // 营运能力 with 9.
    static const Module modules[] = {{"实现利润", 1}, {"成本分析", 3},  {"资产结构", 5},  {"资本结构", 6},
                                     {"偿债能力", 7}, {"盈利能力", 8},  {"发展能力", 10}, {"营运能力", 9},
                                     {"经营协调", 11}, {"经营风险", 12}, {"现金流量", 13}, {"杜邦分析", 14}};
    auto *layout = static_cast<QVBoxLayout *>(fcButtonGroup1->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    for (const Module &m : modules) {
        auto *b = new QToolButton(fcButtonGroup1);
        // The name counts positions from 1, while the module property holds the chapter code. The
        // third button is fcShapeBtn3 with module 5, the eighth is fcShapeBtn8 with module 9, so
        // one cannot be derived from the other.
        b->setObjectName(QStringLiteral("fcShapeBtn%1").arg(m_moduleButtons.size() + 1));
        b->setText(QString::fromUtf8(m.caption));
        b->setCheckable(true);
        b->setProperty("module", m.number);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(30);
        layout->addWidget(b);
        m_moduleButtons << b;
        // The pressed module reads bold, whichever way it was pressed or released.
        connect(b, &QToolButton::toggled, this, [b](bool down) {
            // font() yields a copy, so the changed font has to be set back. As toggled also fires
            // when setChecked changes a button, the ones released by the click handler below lose
            // their bold face here too.
            QFont font = b->font();
            font.setBold(down);
            b->setFont(font);
        });
        // Radio-group click style: the pressed button is down, the others up, before the handler.
        connect(b, &QToolButton::clicked, this, [this, b] {
            // The buttons are checkable but not exclusive, so Qt has already released a button
            // that was down when clicked. Setting each one to (other == b) presses it again and
            // lifts the rest; without this a second click would leave no module pressed.
            runCommand(b, [this, b] {
                for (QToolButton *other : m_moduleButtons)
                    other->setChecked(other == b);
                moduleButtonClicked(b);
            });
        });
    }
}

// ToolBar1 must exist. The four radio buttons exclude one another because they share GroupBox7 as
// parent. Their captions are also the values moneyUnitChoice returns, so rewording one changes
// what its callers receive.
void MainWindow::buildMoneyUnitGroup()
{
    GroupBox7 = named(new QGroupBox(QStringLiteral("单位"), ToolBar1), "GroupBox7");
    auto *units = new QHBoxLayout(GroupBox7);
    units->setContentsMargins(4, 2, 4, 2);
    RadioButton1 = named(new QRadioButton(QStringLiteral("元"), GroupBox7), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("万元"), GroupBox7), "RadioButton2");
    RadioButton3 = named(new QRadioButton(QStringLiteral("千元"), GroupBox7), "RadioButton3");
    RadioButton4 = named(new QRadioButton(QStringLiteral("亿元"), GroupBox7), "RadioButton4");
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        units->addWidget(r);
    // 万元 is the starting unit, the same one cj_cbboxChange goes back to when a statement is
    // showing.
    RadioButton2->setChecked(true);
    ToolBar1->addWidget(GroupBox7);
}
