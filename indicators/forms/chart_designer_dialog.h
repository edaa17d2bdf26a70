#pragma once

#include "indicators/designer_chart.h"

#include <QDialog>
#include <QImage>

class DesignerPickers;
class QAction;
class QLabel;
class QPushButton;
class QRadioButton;

// 自定义图 (定义图): items and periods of the current company previewed as a line, bar or
// composition chart, saved by name and exported to a Word document.
class ChartDesignerDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChartDesignerDialog(const QStringList &Years, QWidget *parent = nullptr);

    void viewClicked();      // 查 看 图
    void saveClicked();      // 保     存
    void exportClicked();    // 导  出  图
    void kindClicked(TChartKindButton Kind);
    void axisClicked();
    void editTitleClicked(); // 修改标题名
    void preview2D();
    void preview3D();

    // Fills the lists from a saved chart (the composer's way in, without showing the form).
    void loadDefinition(const QList<TDesignerItem> &Items, const QString &ChartType, const QString &Bottom,
                        const QStringList &Labels);
    // The view, arranged and drawn; false (with the message shown) when it stopped.
    bool view();
    const TDesignerChart &chart() const { return m_chart; }
    const TChartDescription &drawn() const { return m_drawn; }
    const QImage &picture() const { return m_picture; }
    TChartOptions options() const;
    DesignerPickers *pickers() const { return m_pickers; }

    QLabel *Chart1 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // 折线图
    QRadioButton *RadioButton2 = nullptr; // 柱状图
    QRadioButton *RadioButton4 = nullptr; // 构成图
    QRadioButton *RadioButton3 = nullptr; // 按时间
    QRadioButton *RadioButton5 = nullptr; // 按指标
    QPushButton *b2d = nullptr;
    QPushButton *b3d = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyOptions(const TChartOptions &Options);
    void updateOptions();
    // Fills the chart data and arranges; false when a value could not be read (said in a box).
    bool arrange();
    void redraw();
    void applyPreview();
    void showPicture();
    int itemCount() const;
    int periodCount() const;

    DesignerPickers *m_pickers = nullptr;
    TDesignerChart m_chart;
    TChartDescription m_drawn;
    QImage m_picture;
    bool m_empty = true;
};
