#pragma once

#include "form_support.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// 计算: the company's period statements rebuilt from its cumulative ones for the checked years.
class DerivationDialog : public QDialog {
    Q_OBJECT
public:
    // showStoredFigures: the user holds 数据查看; without it the question before a derivation tells
    // nothing of the stored figures.
    explicit DerivationDialog(const TStatementCompany &company, QWidget *parent = nullptr, bool showStoredFigures = true);

    QString CorpCodes; // the company's code
    QString CorpId;    // its record, and its name
    QString CorpName;
    QString DateList;  // the checked years joined by ",", as of the last 计算

    void FormShow();
    void btnSelectAllClick();
    void btnUnSelectClick();
    void btnCalculateClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
    bool m_showStored = true;

    QListWidget *DateBox = nullptr;
    QPushButton *btnSelectAll = nullptr;
    QPushButton *btnUnSelect = nullptr;
    QPushButton *btnCalculate = nullptr;
    QPushButton *btnClose = nullptr;
};
