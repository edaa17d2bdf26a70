#pragma once

// The item and period pickers of the chart and table designers, built onto the designer form
// itself so that every control keeps its designer name: the table list, the source and target
// trees, and the period kind, years, sub-periods and period list.

#include "indicators/designer_pickers.h"

#include <QObject>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class DesignerPickers : public QObject {
    Q_OBJECT
public:
    // Years: the main window's year entries. The table designer lists its periods newest first and
    // offers no budget detail tables.
    DesignerPickers(QWidget *Form, bool TableDesigner, const QStringList &Years);

    void tableChanged(QTreeWidgetItem *Node);            // tablelistChange
    void sourceDoubleClicked(QTreeWidgetItem *Node);     // tw_SourceDblClick
    void targetDoubleClicked(QTreeWidgetItem *Node);     // Tw_TargetDblClick
    void selectAllClicked();                             // 全选
    void clearClicked();                                 // 清空
    void kindChanged();                                  // cj_cbboxChange
    void addPeriodsClicked();                            // ck_buttonClick
    void removePeriodsClicked();                         // BitBtn2Click

    QList<TDesignerItem> targetItems() const;
    void setTargetItems(const QList<TDesignerItem> &Items);
    QStringList periods() const;
    void setPeriods(const QStringList &Labels);
    QString kind() const;
    // The item of a source or target node.
    static TDesignerItem itemOf(const QTreeWidgetItem *Node);

    QTreeWidget *tablelist = nullptr;
    QTreeWidget *tw_Source = nullptr;
    QTreeWidget *Tw_Target = nullptr;
    QComboBox *cj_cbbox = nullptr;
    QListWidget *cybox = nullptr;
    QListWidget *clbox = nullptr;
    QListWidget *lsbox = nullptr;
    QGroupBox *subGroup = nullptr;
    QPushButton *ck_button = nullptr;
    QPushButton *removeButton = nullptr;

Q_SIGNALS:
    void itemAdded();
    void targetChanged();
    void periodsChanged();

private:
    static void addNode(QTreeWidget *Tree, const TDesignerItem &Item);
    bool m_tableDesigner;
};
