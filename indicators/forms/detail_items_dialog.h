#pragma once

#include "indicators/detail_item_tree.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// 建立表项目: the current company's item tree of each of the eight detail tables. Opening gives the
// company the template where it has none of it; items are added, renamed, moved among their
// siblings and deleted; the revenue and cost details get their properties. Every change is
// stored at once, and closing stores the shown tree once more.
class DetailItemsDialog : public QDialog {
    Q_OBJECT
public:
    // AtTopLevel: the company's node is at the top of the main window's company tree (only then
    // does it receive the template's total profit row).
    DetailItemsDialog(const QString &Company, bool AtTopLevel, QWidget *parent = nullptr);

    int shownTable() const;
    void tableChanged();        // 报表名称 chosen
    void addItemsClicked();     // 新增项目
    void moveUpClicked();       // 上移
    void moveDownClicked();     // 下移
    void deleteClicked();       // 删除
    void deleteAllClicked();    // 删除所有
    void renameClicked();       // 修改项目
    void propertiesClicked();   // 定义属性
    void returnClicked();       // 返回
    void writeBackClicked();    // 刷新 (hidden): the shown tree stored

    // The unit chosen in the last add dialog.
    QString LastUnit;

    QTreeWidget *tvwItem = nullptr;
    QComboBox *Cbb_Name = nullptr;

    void done(int result) override;

private:
    void showTable();
    void moveSelected(bool up);
    // One add dialog and its names; true when another is to follow (连续添加).
    bool addOnce();
    QList<QTreeWidgetItem *> treeOrder() const;
    QList<TDetailItemNode> nodesOf(const QList<QTreeWidgetItem *> &Items) const;

    QString m_company;

    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn7 = nullptr;
    QPushButton *BitBtn8 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn6 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *BitBtn10 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
