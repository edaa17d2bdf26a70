#pragma once

// "数据匹配": the template items a first import left without a row, each to be paired with one of
// the sheet's row names that no item took (or left empty). "导入" remembers the pairs and codes the
// rows; "撤消" takes the year's import back. The window closes only through the two.

#include "devuz/statement_import.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;
class QTableWidget;

class TInputMoreForm : public QDialog {
    Q_OBJECT

public:
    // UnmatchedRowLines: which of the year's rows of its name each listed name is (the import's
    // TImportResult::UnmatchedRowLines); by their order in the list where not given. A name listed
    // more than once shows it ("其他（第2行）").
    TInputMoreForm(const devuz::TImportTarget &Target, const QStringList &UnmatchedItems,
                   const QStringList &UnmatchedRowNames, const QList<int> &UnmatchedRowLines = {},
                   QWidget *parent = nullptr);

    // The pairs as the grid holds them: item name, chosen row name (trimmed).
    QList<QPair<QString, QString>> pairs() const;
    // By grid row, which row of the chosen name it is (from 1): a name listed twice is two rows.
    QList<int> lines() const;
    // Whether the window closed through 撤消: the year's import is gone.
    bool undone() const { return m_undone; }
    // The import as it stands after the window's 导入: what 撤消 then takes back.
    const devuz::TImportTarget &target() const { return m_target; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cellSelected(int Row, int Column);
    void placeList();
    void listChanged(int Index);
    void importClicked();
    void undoClicked();
    void undoImport();

    devuz::TImportTarget m_target;
    int m_currentRow = -1;
    int m_currentColumn = 1;
    bool m_closing = false;
    bool m_undone = false;

    QTableWidget *StringGrid1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *BitBtn2 = nullptr; // 撤消
    QPushButton *BitBtn3 = nullptr; // 导入
};
