#pragma once

#include <QDialog>

#include <functional>

class QGroupBox;
class QPushButton;
class QRadioButton;

// 设置办公软件: which office suite the reports are meant for. Stores the choice in Office and
// in setup.scf [office]; closes with Accepted only when it was stored.
class OfficeSuiteDialog : public QDialog {
    Q_OBJECT
public:
    // Whether the chosen suite (by its soft value) is present; OfficeSuiteInstalled by default.
    using SuiteCheck = std::function<bool(const QString &soft)>;

    explicit OfficeSuiteDialog(QWidget *parent = nullptr, SuiteCheck suiteCheck = {});

public Q_SLOTS:
    void confirmClicked();
    void closeClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    SuiteCheck m_suiteCheck;
    QGroupBox *grp1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QPushButton *btn1 = nullptr;
    QPushButton *btn2 = nullptr;
};
