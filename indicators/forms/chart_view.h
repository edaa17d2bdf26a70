#pragma once

#include "exhibits/charts/chart_renderer.h"

#include <QDialog>

class QLabel;
class QRadioButton;

// 视图: one chart with a line series (Series1) and a bar series (Series2) that the indicator
// output and the analyses fill, picture for their Word exports and preview of one grid row. One
// view lives for the whole run of the program, so its series, title and which series shows carry
// over from one use to the next.
class ChartViewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChartViewDialog(QWidget *parent = nullptr);

    void clearSeries();
    void clearTitle();
    void addTitleLine(const QString &Line);
    void addLinePoint(double Value, const QString &Label);
    void addBarPoint(double Value, const QString &Label);
    void setLineVisible(bool Visible);
    void setBarVisible(bool Visible);
    // Only the one series shows.
    void showOnlyLine(bool Line);

    // The chart as drawn now (the visible series only) and its picture.
    TChartDescription chart() const;
    QImage picture() const;

    void lineClicked();     // 折线
    void barClicked();      // 柱形
    void outputClicked();   // 输出: the chart into a new Word document, saved and opened
    void returnClicked();   // 返回

    QRadioButton *RadioButton1 = nullptr;   // 折线
    QRadioButton *RadioButton2 = nullptr;   // 柱形

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();

    TChartSeries m_line;
    TChartSeries m_bar;
    QStringList m_title;
    QLabel *m_view = nullptr;
};

// The program's one chart view, made at start-up (the first call makes it).
ChartViewDialog &Form120();
