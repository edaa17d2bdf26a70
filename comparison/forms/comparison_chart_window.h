#pragma once

#include "comparison/comparison_charts.h"
#include "exhibits/charts/chart_renderer.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// 指标图 (TFrmChart): the chart of the comparison between companies, embedded borderless in the
// comparison form. It draws the chart that fits the comparison; the user chooses the horizontal
// axis, the split of a three-way comparison, line or bar, and 3D.
class ComparisonChartWindow : public QWidget {
    Q_OBJECT
public:
    ComparisonChartWindow(const TComparisonChoice &Choice, QWidget *parent = nullptr);

    // Draws the charts that fit and keeps the last one on screen.
    void Rebuild();
    // The chart on screen, its title and picture.
    const TChartDescription &chart() const { return m_chart; }
    QString title() const { return m_title; }
    QImage picture() const;
    // The pictures of the export: one per chart of the split in a three-way comparison, else the
    // chart on screen.
    QList<QImage> exportPictures();
    bool threeWay() const { return m_charts.ThreeWay(); }
    // The value source (tests give their own).
    TComparisonCharts &charts() { return m_charts; }

    void axisClicked(QRadioButton *Button);
    void lineOrBarClicked(QPushButton *Button);
    void view3DClicked();

    QLabel *Chart1 = nullptr;
    QRadioButton *radiobutton3 = nullptr; // 按时间
    QRadioButton *radiobutton5 = nullptr; // 按指标
    QRadioButton *radiobutton4 = nullptr; // 按企业
    QRadioButton *radiobutton6 = nullptr; // 按时间分
    QRadioButton *radiobutton8 = nullptr; // 按指标分
    QRadioButton *radiobutton7 = nullptr; // 按企业分
    QRadioButton *radiobutton1 = nullptr; // 矩形图 (hidden)
    QRadioButton *radiobutton2 = nullptr; // 折线图 (hidden)
    QPushButton *btn1 = nullptr;          // 折线图
    QPushButton *SpeedButton1 = nullptr;  // 柱状图
    QCheckBox *chk1 = nullptr;            // 3D

private:
    void readButtons();
    void showButtons();
    TChartDescription describe(const TComparisonChartData &Data) const;

    TComparisonCharts m_charts;
    TChartDescription m_chart;
    QString m_title;
    bool m_is3D = false;
};

// The chart kinds as the renderer draws them.
TChartDescription ComparisonChartDescription(const TComparisonChartData &Data, bool View3D, QSize Size);
