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
class QScrollArea;

// 指标图 (TFrmChart): the chart of the comparison between companies, embedded borderless in the
// comparison form. It draws the chart that fits the comparison; the user chooses the horizontal
// axis, the split of a three-way comparison, line or bar, and 3D.
class ComparisonChartWindow : public QWidget {
    Q_OBJECT
public:
    ComparisonChartWindow(const TComparisonChoice &Choice, QWidget *parent = nullptr);

    // Draws the charts that fit and keeps the last one on screen, all its parts (one per unit of
    // its indicators) one under the other.
    void Rebuild();
    // The chart on screen (its last part), its title (without a part's unit) and picture.
    const TChartDescription &chart() const { return m_chart; }
    QString title() const { return m_title; }
    QImage picture() const;
    // Every part of the chart on screen.
    const QList<TChartDescription> &parts() const { return m_parts; }
    // The pictures of the export: one per chart (and part) of the split in a three-way
    // comparison, else the parts of the chart on screen.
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

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void readButtons();
    void showButtons();

    TComparisonCharts m_charts;
    QScrollArea *m_scroll = nullptr;
    QList<TChartDescription> m_parts;
    TChartDescription m_chart;
    QString m_title;
    bool m_is3D = false;
};

// The chart kinds as the renderer draws them.
TChartDescription ComparisonChartDescription(const TComparisonChartData &Data, bool View3D, QSize Size);
// The size of a chart of the window: smaller when it is one of several parts.
QSize ComparisonChartSize(int Parts);
