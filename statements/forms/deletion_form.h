#pragma once

#include "form_support.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;

// 数据删除: whole years of the company's main statements, or single period columns of chosen
// years set to 0.
class DataDeletionDialog : public QDialog {
    Q_OBJECT
public:
    explicit DataDeletionDialog(const TStatementCompany &company, QWidget *parent = nullptr);

    void FormActivate();
    // A click on a table entry: its check mark turns over and its years join the year list.
    void tableListClicked(int index);
    void deleteClicked();
    void closeClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();

    TStatementCompany m_company;
    QString m_companyCode;
    bool m_activated = false;

    QListWidget *CheckListBox1 = nullptr;
    QListWidget *cybox = nullptr;
    QGroupBox *JD_gpbox = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
