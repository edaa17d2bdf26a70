#pragma once

// 数据输入: the current company's supplementary figures of one year (mode 0 listed-company items,
// mode 1 SASAC items).

#include <QDialog>

class QSpinBox;
class QTableWidget;

class SupplementaryEntryDialog : public QDialog {
    Q_OBJECT
public:
    SupplementaryEntryDialog(int Mode, const QString &CompanyCode, QWidget *Parent = nullptr);

    QSpinBox *SpinEdit1 = nullptr;
    QTableWidget *StringGrid1 = nullptr;

    void saveClicked();

private:
    void setupEntryGrid();

    int m_mode;
    QString m_company;
};
