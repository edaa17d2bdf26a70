#pragma once

#include <QDialog>
#include <QString>

class QListWidget;
class QTableWidget;

// 附注内容选择: which indicators the report notes list (one list for every company and user).
// Only its buttons close it.
class ReportNotesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportNotesDialog(QWidget *parent = nullptr);

    void okClicked(); // 确定
    void closeClicked() { close(); }
    void clearAllClicked(); // 全部取消
    void selectAllClicked(); // 全部选中

private:
    void FormCreate();
    void checkAll(bool ticked);

    QListWidget *CheckListBox1 = nullptr;
};

// 成本设置: the fixed and variable shares of the company's five cost items.
class CostStructureDialog : public QDialog {
    Q_OBJECT
public:
    explicit CostStructureDialog(const QString &CorpCode, QWidget *parent = nullptr);

    void FormActivate();
    void okClicked(); // 确定
    void closeClicked() { close(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_code;
    bool m_activated = false;
    QTableWidget *StringGrid1 = nullptr;
};
