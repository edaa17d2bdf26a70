#pragma once

// The window of DevUz, "数据导入": a workbook sheet copied into the scratch table, shaped in the
// grid (hiding columns, deleting rows, splitting side-by-side blocks) and imported into the
// handed-over company's statements.

#include "devuz/devuz_settings.h"
#include "devuz/scratch_table.h"
#include "devuz/sheet_copy.h"
#include "devuz/statement_import.h"
#include "office/workbook_reader.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class TTextTableModel;

class TDataInputForm : public QWidget {
    Q_OBJECT

public:
    // Reads setup.scf and the company cache of the home folder; the application server must be
    // running for the window to get its scratch table when it is first shown.
    explicit TDataInputForm(QWidget *parent = nullptr);
    ~TDataInputForm() override;

    // The handed-over company: empty when none was found.
    QString importCorpCode() const { return m_company.Code; }
    QString companyName() const { return m_company.Name; }
    const devuz::TDevUzSettings &settings() const { return m_settings; }
    // Empty until the window was first shown.
    QString scratchTableName() const { return m_scratch ? m_scratch->name() : QString(); }

    // What "****" asks for a workbook path (tests answer without a dialog); empty: cancelled.
    using TFileChooser = std::function<QString(QWidget *parent)>;
    void setFileChooser(TFileChooser Chooser) { m_chooseFile = std::move(Chooser); }

    // The grid's rows as shown: the texts of its columns by position (cell edits included).
    QList<QStringList> gridRows() const;
    QStringList gridColumns() const;

    // Back to an empty grid, 元 and the remembered format: when the window is first shown (then
    // also this year) and when the matching window closes (the year stays the user's).
    void resetWindow();

Q_SIGNALS:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void chooseWorkbookClicked();
    void openWorkbook(const QString &Path);
    office::Workbook readWorkbook(const QString &Path);
    void sheetChanged(int Index);
    void copySheetClicked();
    // False when the copy was stopped.
    bool copySheet();
    void columnMenuClicked(int Column);
    void deleteRowsClicked();
    void splitToggled(bool Checked);
    void splitClicked();
    void statementTypeChanged();
    void formatChosen(int Index);
    void importClicked();
    // Names the figures the import left out because their cells hold error values.
    void sayLeftOutErrorCells(const devuz::TImportResult &Result, const devuz::TImportJob &Job);
    void undoClicked();
    devuz::TImportJob importJob() const;

    void reloadScratchGrid();
    // The grid shows the columns of the table (all of them kept aside, m_keptRows).
    void loadGrid(const QString &Columns);
    // The scratch table made again, with every column of the rows it held, when it went with an
    // ended connection.
    void renewScratch();
    // Work of the copy on the table: a table that went with an ended connection is made again on
    // the new one, holding the rows copied so far, and the work done there.
    void onCopiedTable(const QList<QStringList> &Copied, const std::function<void()> &Work);
    // A copy that failed leaves an empty grid and table and says why.
    void copyFailed(const std::exception &Error, const QString &Sheet);
    void applyColumnWidths();
    void resetColumnMenu();
    void showGridMenu(const QPoint &At);

    devuz::TDevUzSettings m_settings;
    devuz::THandedCompany m_company;
    std::unique_ptr<devuz::TScratchTable> m_scratch;
    bool m_activated = false;
    QStringList m_unmatchedRowNames;
    // The last import of this session, as far as 撤消 can take it back: a first import removes its
    // year, a repeated one puts back the figures it replaced.
    struct TLastImport {
        devuz::TImportTarget target;
        bool first = true;
        QList<devuz::TReplacedFigure> replaced;
    };
    std::optional<TLastImport> m_lastImport;

    TFileChooser m_chooseFile;
    QString m_openedPath;
    std::optional<office::Workbook> m_workbook;
    // The sheet last copied and its value cells that hold error values.
    QString m_copiedSheet;
    QList<devuz::TSheetErrorCell> m_copiedErrors;
    std::array<bool, 16> m_shownColumns{};
    // What the scratch table held when the grid was last loaded, every column A to AD: the table
    // goes with the connection, this stays.
    QList<QStringList> m_keptRows;

    // Upper panel.
    QLineEdit *Edit9 = nullptr;       // 文件名
    QPushButton *BitBtn1 = nullptr;   // ****
    QComboBox *ComboBox1 = nullptr;   // 文件页
    QPushButton *BitBtn5 = nullptr;   // 打开
    QCheckBox *C_line2 = nullptr;     // 分列
    QLineEdit *Edit5 = nullptr;       // 列从 … 起分
    QPushButton *BitBtn4 = nullptr;   // 开始
    QTableView *DBGrid1 = nullptr;
    TTextTableModel *m_model = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Nn1 = nullptr;           // 删除
    std::array<QAction *, 16> m_columnActions{};
    QProgressBar *ProgressBar1 = nullptr;
    // Lower panel.
    QSpinBox *SpinEdit1 = nullptr;    // 年份
    QComboBox *ComboBox3 = nullptr;   // 表类型
    std::array<QCheckBox *, 19> m_periodBoxes{};
    QComboBox *ComboBox4 = nullptr;   // 单位
    QComboBox *ComboBox5 = nullptr;   // 格式
    QSpinBox *SpinEdit2 = nullptr;    // 开始导入行号
    QLabel *Label_interest = nullptr;
    QLineEdit *Edit1 = nullptr;       // 利息支出
    QPushButton *BitBtn2 = nullptr;   // 导入
    QPushButton *BitBtn6 = nullptr;   // 撤消
    QPushButton *BitBtn3 = nullptr;   // 返回
    QLineEdit *FlatEdit1 = nullptr;   // 公司
};
