// The main window's controls, laid out as designed; filled by the tree, grid, menu and report
// parts of MainWindow.
#include "main_window.h"

#include "hand_overs.h"
#include "main_window_rules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kToolBarHeight = 81;
// Serves twice, as the fixed width of Panel5 and as the share held back from the splitter's
// starting sizes, so a change here moves both.
constexpr int kTopicColumnWidth = 148;
// Status panels 0..6; the last one takes the rest of the bar.
constexpr int kStatusPanelWidths[] = {400, 5, 300, 5, 150, 5, 50};

// The parent owns the new button, but the caller still has to put it in a layout. The minimum
// width of 64 keeps buttons with short captions from shrinking to their text.
QToolButton *toolButton(const QString &name, const QString &text, const QIcon &icon, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(64);
    return b;
}

// A report kind's button face: one character on a coloured tile.
QIcon badgeIcon(const QString &glyph, QRgb colour)
{
    QPixmap picture(64, 64);
    // A new pixmap has undefined contents. Without this fill the margin and the corners outside
    // the rounded tile could show stray pixels.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(colour));
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    QFont font = p.font();
    // Sized in pixels, not points, so the character keeps its proportion to the 64-pixel tile
    // whatever the screen's resolution.
    font.setPixelSize(32);
    font.setBold(true);
    p.setFont(font);
    // The tile was drawn without a pen to have no outline; text is drawn with the pen, so one must
    // be set again or the character would not appear.
    p.setPen(Qt::white);
    p.drawText(picture.rect(), Qt::AlignCenter, glyph);
    return QIcon(picture);
}

QWidget *panel(const QString &name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

} // namespace

// The order counts: Splitter1 must exist before buildNavigator() and buildCentre(), which parent
// their panels to it, and those two must run before PnlNavigator and Panel3 are added to it. Index
// 0 of the splitter is therefore the navigator and index 1 the centre, which the stretch factors
// and sizes below rely on.
void MainWindow::buildLayout()
{
    setObjectName(QStringLiteral("Form1"));
    resize(1296, 736);

    MainMenu2 = new QMenuBar(this);
    MainMenu2->setObjectName(QStringLiteral("MainMenu2"));
    setMenuBar(MainMenu2);

    buildToolBar();

    auto *centre = panel(QStringLiteral("PnlBody"), this);
    auto *body = new QHBoxLayout(centre);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    Splitter1 = new QSplitter(Qt::Horizontal, centre);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither side can be dragged down to nothing.
    Splitter1->setChildrenCollapsible(false);
    buildNavigator();
    buildCentre();
    Splitter1->addWidget(PnlNavigator);
    Splitter1->addWidget(Panel3);
    // Extra width from enlarging the window goes to the centre; the navigator keeps its own.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // 168 for the navigator and 1296 - 168 - 148 = 980 for the centre. The 1296 repeats the width
    // given to resize() above, so the two should change together.
    Splitter1->setSizes({kNavigatorWidth, 1296 - kNavigatorWidth - kTopicColumnWidth});
    // splitterMoved comes from moving the handle, not from setSizes(), so setting sizes in the
    // handler does not call it again.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });
    body->addWidget(Splitter1, 1);

    Panel5 = panel(QStringLiteral("Panel5"), centre);
    Panel5->setFixedWidth(kTopicColumnWidth);
    auto *topics = new QVBoxLayout(Panel5);
    topics->setContentsMargins(4, 4, 4, 4);
    fcButtonGroup1 = panel(QStringLiteral("fcButtonGroup1"), Panel5);
    fcButtonGroup1->setLayout(new QVBoxLayout);
    buildModuleButtons();
    topics->addWidget(fcButtonGroup1);
    topics->addStretch(1);
    // An explicit hide() outlasts the showing of the window, and a hidden widget takes no room in
    // the layout, so the splitter has the full width until ToggleDataView() shows the column for
    // the report view.
    Panel5->hide();
    body->addWidget(Panel5);
    setCentralWidget(centre);

    buildStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
    // The first tick comes from the event loop a second later at the earliest, so it cannot arrive
    // while the window is still being built.
    Timer1->start();
}

// Each set of buttons sits in one container widget, so the tool bar holds a single action for the
// whole set. setToolBarWidgetVisible() shows or hides a set through that action, and the
// visibility of CoolBar2 is also how statementViewShowing() tells the two views apart.
void MainWindow::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(kToolBarHeight);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    CoolBar1 = panel(QStringLiteral("CoolBar1"), ToolBar1);
    auto *left = new QHBoxLayout(CoolBar1);
    left->setContentsMargins(4, 2, 4, 2);
    const auto standard = [this](QStyle::StandardPixmap icon) { return style()->standardIcon(icon); };
    SpeedButton160 = toolButton(QStringLiteral("SpeedButton160"), QStringLiteral("导入数据"), standard(QStyle::SP_DialogOpenButton), CoolBar1);
    SpeedButton5 = toolButton(QStringLiteral("SpeedButton5"), QStringLiteral("新建公司"), standard(QStyle::SP_FileDialogNewFolder), CoolBar1);
    SpeedButton161 = toolButton(QStringLiteral("SpeedButton161"), QStringLiteral("写入数据"), standard(QStyle::SP_FileDialogDetailedView), CoolBar1);
    SpeedButton9 = toolButton(QStringLiteral("SpeedButton9"), QStringLiteral("查看数据"), standard(QStyle::SP_FileDialogContentsView), CoolBar1);
    for (QToolButton *b : {SpeedButton160, SpeedButton5, SpeedButton161, SpeedButton9})
        left->addWidget(b);
    ToolBar1->addWidget(CoolBar1);
    ToolBar1->addSeparator();

    CoolBar2 = panel(QStringLiteral("CoolBar2"), ToolBar1);
    auto *right = new QHBoxLayout(CoolBar2);
    right->setContentsMargins(4, 2, 4, 2);
    struct Kind {
        const char *name;
        const char *caption;
        const char *hint;
        const char *glyph;
        QRgb colour;
    };
    // The row order is the order on the bar, and the first and last rows also become SpeedButton1
    // and SpeedButton14 below. Names are read as Latin-1 and must stay plain ASCII; captions,
    // hints and glyphs are UTF-8. An empty hint leaves the button without a tooltip.
    static const Kind kinds[] = {
        {"SpeedButton1", "结论报告", "总体结论性分析报告", "结", 0xff2f5f9e},
        {"btnWenTiZhenDuan", "问题诊断", "问题诊断报告", "诊", 0xffc0392b},
        {"btnGuanLi", "管理水平", "管理水平报告", "管", 0xff16a085},
        {"BtnCaiWuZhuangKuang", "财务状况", "财务状况报告", "财", 0xff2980b9},
        {"btnCaiWuZhiBiao", "四大能力", "财务指标报告", "能", 0xff8e44ad},
        {"btnJingYingCG", "经营成果", "经营成果报告", "成", 0xff27ae60},
        {"btnJingYingFX", "经营风险", "经营风险报告", "险", 0xffd35400},
        {"btnXianJinLL", "现金流量", "现金流量报告", "现", 0xff117a8b},
        {"btnZiDingY", "图文报告", "", "图", 0xff7f8c8d},
        {"SpeedButton14", "主表预算", "主表预算同期比报告", "预", 0xffb7950b},
    };
    for (const Kind &k : kinds) {
        QToolButton *b = toolButton(QString::fromLatin1(k.name), QString::fromUtf8(k.caption),
                                    badgeIcon(QString::fromUtf8(k.glyph), k.colour), CoolBar2);
        b->setToolTip(QString::fromUtf8(k.hint));
        b->setCheckable(true);
        right->addWidget(b);
        m_reportKindButtons.append(b);
    }
    // Taken by position: a row added before the first or after the last would make these members
    // point to the wrong button.
    SpeedButton1 = m_reportKindButtons.first();
    SpeedButton14 = m_reportKindButtons.last();
    // One group with all-up allowed: at most one kind is down.
    for (QToolButton *b : m_reportKindButtons) {
        // Lifting another button fires its own toggled(false), which returns at once, so the slots
        // do not chase each other. With SpeedButton1 down, pressing btnGuanLi lifts SpeedButton1
        // and nothing more; pressing btnGuanLi again leaves all ten up, which an exclusive
        // QButtonGroup would not allow.
        connect(b, &QToolButton::toggled, this, [this, b](bool down) {
            if (!down)
                return;
            for (QToolButton *other : m_reportKindButtons) {
                if (other != b)
                    other->setChecked(false);
            }
        });
    }
    ToolBar1->addWidget(CoolBar2);
    buildMoneyUnitGroup();
}

// Needs Splitter1 and leaves PnlNavigator for buildLayout() to add to it. buildNavigatorSections()
// comes last because it empties this column and lays it out again with PnlUserManage in it.
void MainWindow::buildNavigator()
{
    PnlNavigator = panel(QStringLiteral("PnlNavigator"), Splitter1);
    auto *column = new QVBoxLayout(PnlNavigator);
    column->setContentsMargins(0, 0, 0, 0);

    // The navigator's sections are hidden in this build; the tree panel fills the column.
    PnlUserManage = panel(QStringLiteral("PnlUserManage"), PnlNavigator);
    auto *tree = new QVBoxLayout(PnlUserManage);
    tree->setContentsMargins(2, 2, 2, 2);
    TreeView1 = new QTreeWidget(PnlUserManage);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // Names are shown whole: the column takes its content's width, with a scroll bar when the
    // navigator is narrower.
    TreeView1->header()->setStretchLastSection(false);
    // Section 0 exists already, since a QTreeWidget starts with one column.
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TreeView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->addWidget(TreeView1, 1);
    auto *search = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("拼音检索"), PnlUserManage);
    searchLabel->setObjectName(QStringLiteral("Label1"));
    search->addWidget(searchLabel);
    EditCorp = new QLineEdit(PnlUserManage);
    EditCorp->setObjectName(QStringLiteral("EditCorp"));
    search->addWidget(EditCorp, 1);
    // The pinyin search belongs to the company administration, which registers it.
    connect(EditCorp, &QLineEdit::textChanged, this, [this] {
        // textChanged also fires when code sets the text, so clearing the box from code hands over
        // as well.
        THandOverCall call;
        call.Entry = QStringLiteral("EditCorp");
        handOver(QStringLiteral("TForm1.EditCorpChange"), call);
    });
    tree->addLayout(search);
    FlatButton1 = new QPushButton(QStringLiteral("高级查询"), PnlUserManage);
    FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
    tree->addWidget(FlatButton1);
    column->addWidget(PnlUserManage, 1);
    buildNavigatorSections();
}

// Stacks every centre view in one column and switches between them by hiding: hidden widgets take
// no room, so at the start mainBrower alone fills the panel. It and Sjk_dbgrid both have stretch 1
// and would share the height if shown together.
void MainWindow::buildCentre()
{
    Panel3 = panel(QStringLiteral("Panel3"), Splitter1);
    auto *centre = new QVBoxLayout(Panel3);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);

    Panel2 = panel(QStringLiteral("Panel2"), Panel3);
    buildReportPanel();
    Panel2->hide();
    centre->addWidget(Panel2);

    Panel8 = panel(QStringLiteral("Panel8"), Panel3);
    auto *filters = new QHBoxLayout(Panel8);
    ComboBox1 = new QComboBox(Panel8);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // These texts serve as keys: ToggleDataView() and LstDetailDblClick() choose a statement with
    // setCurrentText(), which leaves the selection alone when no item matches. Rename an entry
    // here and in those places together.
    ComboBox1->addItems({QStringLiteral("资产负债表"), QStringLiteral("利润表"), QStringLiteral("现金流量表"),
                         QStringLiteral("利润累计表"), QStringLiteral("现金累计表"), QStringLiteral("利润预算表"),
                         QStringLiteral("资产预算表"), QStringLiteral("利润预算累计表")});
    filters->addWidget(ComboBox1);
    ComboBox3 = new QComboBox(Panel8);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    filters->addWidget(ComboBox3);
    filters->addStretch(1);
    Panel8->hide();
    centre->addWidget(Panel8);

    mainBrower = new QTextBrowser(Panel3);
    mainBrower->setObjectName(QStringLiteral("mainBrower"));
    // A clicked link is only reported by signal and the page stays; setSource() from code, as in
    // chooseCompany(), still loads a page.
    mainBrower->setOpenLinks(false);
    centre->addWidget(mainBrower, 1);

    Sjk_dbgrid = new QTableWidget(Panel3);
    Sjk_dbgrid->setObjectName(QStringLiteral("Sjk_dbgrid"));
    Sjk_dbgrid->horizontalHeader()->setDefaultSectionSize(90);
    Sjk_dbgrid->verticalHeader()->setDefaultSectionSize(20);
    Sjk_dbgrid->hide();
    centre->addWidget(Sjk_dbgrid, 1);

    pnl1 = panel(QStringLiteral("pnl1"), Panel3);
    pnl1->setLayout(new QHBoxLayout);
    // Stays hidden until ToggleDataView() enters the statement view, which shows it; going back
    // hides it again.
    pnl1->hide();
    centre->addWidget(pnl1);
}

void MainWindow::buildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
    // Seven widths give last = 6. Adding a width to the array adds a panel and moves the
    // stretching role to it.
    const int last = int(std::size(kStatusPanelWidths)) - 1;
    for (int i = 0; i <= last; ++i) {
        auto *p = new QLabel(StatusBar1);
        p->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        if (i < last)
            p->setFixedWidth(kStatusPanelWidths[i]);
        else
            p->setMinimumWidth(kStatusPanelWidths[i]);
        // Panels 0 to 5 are fixed at 400 + 5 + 300 + 5 + 150 + 5 = 865 pixels. At the starting
        // width of 1296 the last one gets the remaining 431, less the bar's spacing and margins.
        StatusBar1->addWidget(p, i == last ? 1 : 0);
        m_statusPanels.append(p);
    }
    // Index 2 is the 300-pixel panel; it exists only after the loop above has filled the list.
    m_statusPanels[2]->setAlignment(Qt::AlignCenter);
    m_statusPanels[2]->setText(QStringLiteral("企业财务分析 · 顾问报告"));
}
