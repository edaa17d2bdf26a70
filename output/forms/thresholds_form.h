#pragma once

#include "output/report_settings_thresholds.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTableWidget;
class QWidget;

// 企业参数设置: the company's thresholds, one page at a time. Grid 1 holds the four-band rows,
// grid 2 the single values; row 0 and column 0 of each grid are fixed (headers and captions).
class ThresholdsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ThresholdsDialog(const TThresholdCompany &company, QWidget *parent = nullptr);

    // The opener's choices: the page list is shown only for "全部"; the page to open on.
    void setPageChoiceVisible(bool visible);
    void setPage(int index);

    void FormActivate();
    void thresholdPageChanged();
    void okClicked();
    void closeClicked();
    void restoreIndustryValuesClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void layOutGrid(QTableWidget *grid, const TThresholdGridLayout &layout, const QString &corner,
                    const QList<QStringList> &cells);
    QList<QStringList> gridCells(QTableWidget *grid, const TThresholdGridLayout &layout) const;

    TThresholdCompany m_company;
    bool m_activated = false;
    int m_loadedPage = -1;   // the page the grids hold

    QComboBox *ComboBox1 = nullptr;
    QWidget *Panel1 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QTableWidget *StringGrid2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
};
