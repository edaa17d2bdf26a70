#pragma once

// 加乘关系因素分析: for the current company, a revenue or cost detail table, its products, the
// properties giving each product's total, quantity and unit price, two or more periods and the
// money unit; 分 析 writes the price-times-quantity report to Word.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;

class PriceQuantityDialog : public QDialog {
    Q_OBJECT
public:
    // CompanyTree: the main window's company tree (none: the form fills nothing).
    explicit PriceQuantityDialog(const QTreeWidget *CompanyTree, QWidget *parent = nullptr);

    void detailTableChanged();
    void periodKindChanged();
    void addPeriods();
    void removePeriods();
    void unitChanged();
    void chooseTotal();
    void choosePrice();
    void chooseQuantity();
    void addSelectedItem();
    void addChildItems();
    void itemDoubleClicked(QTreeWidgetItem *Node);
    void removeProduct();
    void clearProducts();
    void analyse();

    // The names chosen with the three property buttons and the money unit; kept for the program run.
    static QString ChosenTotalItemName();
    static QString ChosenQuantityItemName();
    static QString ChosenPriceItemName();
    static QString ChosenUnitText();

private:
    void FormCreate(const QTreeWidget *CompanyTree);
    int tableIndex() const;
    // The selected property's formula (InhertProperty), after the check that there is one.
    bool selectedProperty(QString &Name, QString &Formula, bool WithFormula);
    void addProductNode(const QTreeWidgetItem *Node);
    void itemMenu(const QPoint &Pos);

    QComboBox *cj_cbbox = nullptr;
    QListWidget *cybox = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QListWidget *clbox = nullptr;
    QListWidget *lsbox = nullptr;
    QButtonGroup *m_units = nullptr;
    QComboBox *Cbb_Name = nullptr;
    QTreeWidget *tvwItem = nullptr;
    QListWidget *ListBox2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QButtonGroup *m_additivity = nullptr;
    QMenu *m_itemMenu = nullptr;
};
