#pragma once

// 定义分析内容 (加减定义, 相乘定义, 相除定义): an analysis object is built by picking factors from the
// statement and detail tables, the indicator lists and the objects already defined, joined by the
// operators of the object's kind, and saved under a new code; the user's own objects can be
// deleted here too.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class ObjectDefinitionDialog : public QDialog {
    Q_OBJECT
public:
    // Mode: 1 additive, 2 multiplicative, 3 ratio.
    explicit ObjectDefinitionDialog(int Mode, QWidget *parent = nullptr);

    // The list under a node of 可选表 (a table, an indicator list or the defined objects).
    void tableChosen(QTreeWidgetItem *Node);
    // Appends a factor of the list to both formulas, refused after an operand.
    void factorPicked(QTreeWidgetItem *Factor);
    // Appends an operator to both formulas after an operand.
    void addOperator(QChar Op);
    // The selected factor's caption as the object's name (分析对象).
    void nameFromFactor();
    // The unit sign of the subject type (相除定义).
    void subjectTypeChosen(int Index);
    void clearFormula();
    void saveObject();
    void deleteObject();

    const QString &codedFormula() const { return CodedFormula; }

private:
    void FormCreate();
    void addTableNodes(QTreeWidgetItem *Parent, const QString &TableType);
    void resetUnitSign();
    bool objectsListChosen() const;

    int m_mode;
    QString CodedFormula;
    QString CurrentOperand;
    int OpenBrackets = 0;
    int CloseBrackets = 0;
    QTreeWidgetItem *CurrentTableNode = nullptr;
    QTreeWidgetItem *m_objectsRoot = nullptr;

    QTreeWidget *tablelist = nullptr;
    QTreeWidget *tw_Source = nullptr;
    QLineEdit *edt_name = nullptr;
    QLineEdit *Edit1 = nullptr; // unit sign
    QTextEdit *edt_value = nullptr;
    QLineEdit *Edit2 = nullptr; // module name
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn7 = nullptr;
    QPushButton *BitBtn8 = nullptr;
    QGroupBox *RadioGroup2 = nullptr;
    QButtonGroup *m_subjectTypes = nullptr;
};
