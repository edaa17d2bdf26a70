#pragma once

#include <QMainWindow>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTableWidget;
class QTextBrowser;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The main window: tool bars, navigator with the company tree, the centre (browser, statement
// grid, report panel), the topic column and the status bar. The menus, the tree, the grid and
// the report panel are filled by their own parts of this class.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The password text form the user list stores: see appserver::passwordDigestText.
    static QString PasswordDigestText(const QString &text);

    // Office from setup.scf [office]; with no suite named, the office-suite dialog, and when
    // that is cancelled the program is to end (terminateRequested).
    void LoadOfficeSettings();
    bool terminateRequested() const { return m_terminateRequested; }

    QString statusPanelText(int index) const;
    void setStatusPanelText(int index, const QString &text);

public Q_SLOTS:
    void Timer1Timer();
    void Splitter1Moved();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildLayout();
    void buildToolBar();
    void buildNavigator();
    void buildCentre();
    void buildStatusBar();

    void FormCreate();
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void FormDestroy();
    void FormCanResize();

    bool m_shown = false;
    bool m_terminateRequested = false;
    bool m_keepMaximised = false;

    QMenuBar *MainMenu2 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *CoolBar1 = nullptr;
    QWidget *CoolBar2 = nullptr;
    QToolButton *SpeedButton160 = nullptr;  // 导入数据
    QToolButton *SpeedButton5 = nullptr;    // 新建公司
    QToolButton *SpeedButton161 = nullptr;  // 写入数据
    QToolButton *SpeedButton9 = nullptr;    // 查看数据
    QList<QToolButton *> m_reportKindButtons;
    QToolButton *SpeedButton1 = nullptr;    // 结论报告

    QSplitter *Splitter1 = nullptr;
    QWidget *PnlNavigator = nullptr;
    QWidget *PnlUserManage = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QLineEdit *EditCorp = nullptr;
    QPushButton *FlatButton1 = nullptr;     // 高级查询

    QWidget *Panel3 = nullptr;
    QWidget *Panel2 = nullptr;              // report panel
    QComboBox *cj_cbbox = nullptr;
    QWidget *Panel8 = nullptr;              // data-view filters
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QTextBrowser *mainBrower = nullptr;
    QTableWidget *Sjk_dbgrid = nullptr;
    QWidget *pnl1 = nullptr;
    QWidget *Panel5 = nullptr;              // topic buttons
    QWidget *fcButtonGroup1 = nullptr;

    QStatusBar *StatusBar1 = nullptr;
    QList<QLabel *> m_statusPanels;
    QTimer *Timer1 = nullptr;
};

// The main window while it exists.
extern TForm1 *Form1;
