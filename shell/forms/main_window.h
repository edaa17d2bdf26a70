#pragma once

#include "guarded_call.h"

#include <QMainWindow>
#include <QSet>

class QAbstractButton;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTableWidget;
class QTextBrowser;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct THandOverCall;
struct TNodeInfo;

// The main window: tool bars, navigator with the company tree, the centre (browser, statement
// grid, report panel), the topic column and the status bar. The menus (main_menu*.cpp), the tree
// (main_window_tree.cpp), the report panel (report_panel*.cpp) and the report kinds
// (report_kinds.cpp) are filled by their own parts of this class.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The password text form the user list stores: see appserver::passwordDigestText.
    static QString PasswordDigestText(const QString &text);

    // Office from setup.scf [office]; with no suite named, the office-suite dialog, and when
    // that is cancelled the program is to end (terminateRequested).
    void LoadOfficeSettings();
    bool terminateRequested() const { return m_terminateRequested; }
    // 配置数据库 chose another database and closed the window: the program is to start again.
    bool restartRequested() const { return m_restartRequested; }

    QString statusPanelText(int index) const;
    void setStatusPanelText(int index, const QString &text);

    // --- company tree and current company ---
    // Builds the tree and the caches (a large tree comes while the window shows: LoadOrgTree);
    // status panel 3 names the last operator of Morvex.ini.
    void BuildCompanyTreeAndUser();
    // Selection changed (by the user or by code): a company node becomes the current company, or,
    // when what that needs cannot be read, the tree goes back to the node it had (and the error
    // goes on to the caller).
    void treeSelectionChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    // The same for the node selected now, as the statement view runs it after each fill: the
    // current company's record and report years are read again.
    void treeSelectionChanged();
    // A click on the tree: the status bar names the organisation; a click on the current company
    // reads it again.
    void treeNodeClicked();
    // The node chosen as a click on it chooses it (the company search, the pinyin field).
    void chooseNode(QTreeWidgetItem *node);
    // After a command changed company records: the current company, renamed, is named anew.
    void followCurrentCompanyRecord();
    // Status panel 0 names the selected organisation, or the selected company and its creator.
    void showSelectedNodeInStatusBar();
    void EnsureCostDefaults();
    QString UserNameById(const QString &userId) const;
    // The selected tree node when it is a company, else none.
    QTreeWidgetItem *selectedCompanyNode() const;
    // Writes DBAll for the current company. Without a selected company: "请选择公司。" and false;
    // the command that asked then ends without a further word.
    bool CacheGroupStatements();

    // --- menus, rights and commands ---
    // Enables the menu items the user's rights name (first two levels), once at the first showing.
    void ApplyMenuRights();
    // Runs a hand-over with the common fields filled in; false when it is not registered.
    bool handOver(const QString &name, THandOverCall &call);

    // Rights belong to commands: a command is its main-menu entry (by component name), and every
    // other path to it (tool button, tree pop-up entry, report-kind or module button) follows
    // that entry's right. Whether the user holds the right of the command: the entry's and those
    // of the menus above it, as the rights left them at the first showing.
    bool commandRightHeld(const QString &component) const;
    // For the paths that cannot be disabled with the entry (another part's buttons): true when
    // the right is held, else "您没有…权限。" and false.
    bool commandAllowed(const QString &component);

    // Menu and button commands; Sender is the entry or button used.
    void openForm(QAction *sender);
    void importDataClick();
    void startImportProgram(QAction *sender);
    void writeDataClick(QObject *sender);
    void buildItemsClick(QAction *sender);
    void deleteDataClick(QAction *sender);
    void exportDataClick(QAction *sender);
    void duPontClick(QAction *sender);
    void companyThresholdsClick(QAction *sender);
    void dataViewClick(QAction *sender);
    void switchViewClicked();
    void viewDataClicked();
    void logViewerClick(QAction *sender);
    void helpClick();
    void calculatorClick();
    void connectionClick();
    void aboutClick();
    void officeSettingsClick();
    void exitClick();
    void dataCalculationClick(QAction *sender);
    void advancedSearchClicked();

    // --- navigator sections (hidden in this build) ---
    // A section clicked: its list (or, for 公司管理, the tree) fills the column and the sections
    // are docked above and below it.
    void navigatorSectionClicked(QWidget *section);
    // An item of the section list double-clicked: runs the command of that item.
    void LstDetailDblClick();

    // --- statement view (the grid part registers "TForm1.data", "TForm1.LoadGridYears" and
    // "TForm1.mmclick", which tells it of every change of view) ---
    void ToggleDataView();
    void mmclick();
    void LoadGridYears();
    void data();
    // The statement view shows in place of the report tool bar.
    bool statementViewShowing() const;
    // After 写数据 or 数据删除: the statement view, when showing, lists and shows what is stored now.
    void refreshStatementView();
    QString MainViewMode = QStringLiteral("0");
    QString LastViewMode;

    // --- report panel ---
    void cj_cbboxChange();
    void periodKindClicked();
    void LoadReportYears();
    void FillReportPeriodLists();
    // After 写数据 or 数据删除: when the company's years are no longer those listed, the period
    // lists start again from the years stored now, as at a click on the company.
    void refreshReportYears();
    void setAnalysisPeriodClicked();
    void ck_buttonClick();
    void removeComparisonPeriodsClicked();
    void showPeriodSettingsClicked();
    // Output buttons 分析预览, 导出Word, 导出PPT: hand over to the report run with the target.
    void previewClicked();
    void exportWordClicked();
    void exportPptClicked();
    // Fills the period fields of the analysis context from the panel and loads the company's
    // chart and table choices; called by the report run.
    void SetAnalysisContext();
    QString periodKindText() const;
    QString reportYearText() const;              // the hidden year list's text, empty without years
    QString analysisPeriodEntry() const;
    QStringList comparisonPeriodEntries() const;
    // The money unit ticked in the unit group.
    QString moneyUnitChoice() const;

    // --- report kinds and modules ---
    void reportKindClicked(QToolButton *sender);
    void moduleButtonClicked(QToolButton *sender);
    void ReleaseModuleButtons();
    void backToReportsClicked();
    void ResetReportTopic();
    void reportMenuClicked(QAction *sender);
    void reportPeriodMenuClicked(QAction *sender);
    void detailModuleMenuClicked(QAction *sender);
    void detailTopicClick(QAction *sender);
    void budgetReportMenuClicked();
    void budgetDetailMenuClicked(QAction *sender);
    void budgetDetailItemsMenuClicked();
    void budgetDetailContentMenuClicked(QAction *sender);
    // 指标输出 > 指标图: the view report alone, until a report-kind or module button is pressed.
    void viewReportClick();
    bool viewReportState() const { return m_viewReportState; }
    // 指标输出 > 指标表, 上市企业分析, 国资委分析: the indicator report alone in the entry's variant,
    // until a report-kind or module button is pressed.
    void indicatorReportClick(QAction *sender);
    bool indicatorReportState() const { return m_indicatorReportState; }
    // The report-kind button that is down, none when no kind is chosen.
    QToolButton *downReportKindButton() const;
    bool problemDiagnosisMode() const { return m_problemDiagnosisMode; }
    bool fourAbilitiesMode() const { return m_fourAbilitiesMode; }

    // A menu entry as the menus are declared (main_menu_entries.h).
    struct MenuEntry;
    // The main menu's entries that run a command of their own, at any depth, in menu order.
    QList<QAction *> menuCommandEntries() const;

public Q_SLOTS:
    void Timer1Timer();
    void Splitter1Moved();
    // The navigator widens, within the widths the splitter keeps, to show the longest name of the
    // tree whole.
    void fitNavigatorToTree();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QSet<QAction *> m_commandActions;   // menu entries with a command of their own
    // The command that chose the report the panel shows now (empty: none chosen).
    QString m_reportCommand;
    static QList<MenuEntry> mainMenuEntries();
    static QList<MenuEntry> treePopupEntries();

    void buildLayout();
    void buildToolBar();
    void buildNavigator();
    void buildNavigatorSections();
    void relayoutNavigator();
    void runMenuCommand(const char *name);
    void buildCentre();
    void buildStatusBar();
    void buildMainMenu();
    void buildTreePopup();
    void wireToolButtons();
    void buildReportPanel();
    void buildModuleButtons();
    void buildMoneyUnitGroup();
    // Disables every entry and button whose hand-over is not registered; a path of a command is
    // enabled only while its command's right is held too.
    void applyHandOverState();
    QAction *commandEntry(const QString &component) const;
    bool rightHeld(const QAction *entry) const;
    // The command a path runs: its own entry for a main-menu entry, else the one it names.
    QString commandOf(const QObject *path) const;
    // Runs a path's handler the way the application runs it, when its command's right is held.
    template <class Handler>
    void runCommand(const QObject *path, Handler &&handler);
    bool reportChoiceAllowed();
    void showIndicatorOutputPanel();
    // Every report-kind and module button up, the modes they set off.
    void releaseReportChoiceButtons();
    void grantEditionEntries();

    // The company becomes the current one: its record with its children, the context and the
    // report years; with wholeWindow also the statement view's years, the period lists, the status
    // bar and the grid. Whatever it reads fails before the current company changes.
    void chooseCompany(const TNodeInfo &info, bool wholeWindow);
    void treeNodePressed(QTreeWidgetItem *node);
    static QString currentCompanyText(const QString &name, const QString &creator);
    // What the last change of the tree's node did to the current company, for the click after it.
    enum class TreeChoice { None, Made, Refused };
    TreeChoice m_treeChoice = TreeChoice::None;
    // The years of the report panel's lists.
    void showReportYears(const QStringList &years);

    void FormCreate();
    void FormShow();
    // What the first showing does with the tree: the first organisation below the root selected,
    // the selection named, the navigator fitted to the names. Once the first nodes are there.
    void treeFirstShown();
    void FormActivate();
    bool FormCloseQuery();
    void FormDestroy();
    void FormCanResize();

    void setToolBarWidgetVisible(QWidget *widget, bool visible);
    bool toolBarWidgetVisible(QWidget *widget) const;
    void setReportModes(bool problemDiagnosis, bool fourAbilities);
    void setBudgetReportKind(const QString &kind);
    void showReportPanels();
    // The report-kind handler for the hidden 图文报告 state button.
    void reportKindStateClick();
    QToolButton *reportKindButton(const QString &name) const;
    QToolButton *moduleButton(int module) const;
    QStringList tickedEntries(QListWidget *list) const;

    bool m_shown = false;
    TActivationWork m_activationWork;
    bool m_terminateRequested = false;
    bool m_restartRequested = false;
    bool m_keepMaximised = false;
    bool m_problemDiagnosisMode = false;
    bool m_fourAbilitiesMode = false;
    bool m_viewReportState = false;
    bool m_indicatorReportState = false;

    QMenuBar *MainMenu2 = nullptr;
    QMenu *PopupMenu4 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *CoolBar1 = nullptr;
    QWidget *CoolBar2 = nullptr;
    QToolButton *SpeedButton160 = nullptr;  // 导入数据
    QToolButton *SpeedButton5 = nullptr;    // 新建公司
    QToolButton *SpeedButton161 = nullptr;  // 写入数据
    QToolButton *SpeedButton9 = nullptr;    // 查看数据
    QList<QToolButton *> m_reportKindButtons;
    QToolButton *SpeedButton1 = nullptr;    // 结论报告
    QToolButton *SpeedButton14 = nullptr;   // 主表预算
    QGroupBox *GroupBox7 = nullptr;         // money unit
    QRadioButton *RadioButton1 = nullptr;   // 元
    QRadioButton *RadioButton2 = nullptr;   // 万元
    QRadioButton *RadioButton3 = nullptr;   // 千元
    QRadioButton *RadioButton4 = nullptr;   // 亿元

    QSplitter *Splitter1 = nullptr;
    QWidget *PnlNavigator = nullptr;
    QWidget *PnlUserManage = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QLineEdit *EditCorp = nullptr;
    QPushButton *FlatButton1 = nullptr;     // 高级查询
    QList<QPushButton *> m_navigatorSections;
    QListWidget *LstDetail = nullptr;
    int m_navigatorTag = 0;                 // the section clicked last

    QWidget *Panel3 = nullptr;
    QWidget *Panel2 = nullptr;              // report panel
    QWidget *Panel9 = nullptr;              // its period settings
    QWidget *Panel6 = nullptr;              // its compact line
    QGroupBox *RadioGroup1 = nullptr;       // 时间区间
    QList<QRadioButton *> m_periodKindButtons;
    QComboBox *cj_cbbox = nullptr;          // the period kind as code reads it (hidden)
    QComboBox *ComboBox5 = nullptr;         // years with data (hidden)
    QListWidget *cybox = nullptr;           // 年份
    QGroupBox *GroupBox3 = nullptr;
    QListWidget *clbox = nullptr;           // sub-periods
    QPushButton *bitbtn3 = nullptr;
    QListWidget *LsBox1 = nullptr;          // 分析时间
    QListWidget *lsbox = nullptr;           // 比较时间
    QPushButton *ck_button = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn7 = nullptr;         // 设置
    QPushButton *BitBtn8 = nullptr;         // 分析预览
    QPushButton *BitBtn9 = nullptr;         // 导出Word
    QPushButton *BitBtn10 = nullptr;        // 导出PPT
    QPushButton *BitBtn4 = nullptr;         // 返回
    QPushButton *BitBtn11 = nullptr;        // 返回 (compact line)
    QWidget *Panel8 = nullptr;              // data-view filters
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QTextBrowser *mainBrower = nullptr;
    QTableWidget *Sjk_dbgrid = nullptr;
    QWidget *pnl1 = nullptr;
    QWidget *Panel5 = nullptr;              // topic buttons
    QWidget *fcButtonGroup1 = nullptr;
    QList<QToolButton *> m_moduleButtons;

    QStatusBar *StatusBar1 = nullptr;
    QList<QLabel *> m_statusPanels;
    QTimer *Timer1 = nullptr;
};

// The main window while it exists.
extern MainWindow *Form1;
