#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class QTableWidget;

// 图表设置: which report tables and charts the company's reports contain, one tab per topic with
// the groups "指标" (tables) and "图像" (charts).
class ExhibitSelectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExhibitSelectionDialog(const QString &corpCode, QWidget *parent = nullptr);

    void FormActivate();
    void okClicked();
    void closeClicked();
    void defaultChoicesClicked();
    // 全部选中 (BitBtn5) ticks, 全部取消 (BitBtn4) clears every box of every tab, hidden ones too.
    void tickAllClicked(QObject *sender);

    // The code a box stands for; empty for the boxes without one.
    static QString boxCode(const QCheckBox *box);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    QList<QCheckBox *> allBoxes() const;

    QString m_corpCode;
    bool m_activated = false;

    QTabWidget *PageContor1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn5 = nullptr;
};

// 视图样式: line or bar chart for each chart of the style list. Row 0 of Sg_Items is the fixed
// header row; row n (1 … 43) is entry n of the list.
class ChartStyleDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChartStyleDialog(const QString &corpCode, QWidget *parent = nullptr);

    void FormActivate();
    void Sg_ItemsSelectCell(int col, int row);
    void cb_typeChange();
    void okClicked();
    void closeClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void placePicker();

    QString m_corpCode;
    bool m_activated = false;
    QPoint m_cell;   // remembered cell: x = column, y = row

    QTableWidget *Sg_Items = nullptr;
    QComboBox *cb_type = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
