#pragma once

#include <QDialog>

#include <QList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// 选择时间: one year and one month, quarter, half-year or the year end; the choice goes to
// ChosenYear, ChosenPeriodColumn and ChosenPeriodLabel (indicators/period_choice.h).
class PeriodChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit PeriodChoiceDialog(QWidget *parent = nullptr);

    // A press on a box clears every other box first, so that at most one is ticked.
    void boxPressed(QCheckBox *Box);
    void confirmClicked();   // 确定
    void returnClicked();    // 返回

    QSpinBox *SpinEdit1 = nullptr;
    QList<QCheckBox *> boxes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// 保存为: the name a user-defined chart, table or report template is saved under.
class NamePromptDialog : public QDialog {
    Q_OBJECT
public:
    explicit NamePromptDialog(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    // Why the typed name cannot be saved (empty when it can): 确 定 then says so and the prompt stays.
    std::function<QString(const QString &)> Refusal;

    void accept() override;
};
