#pragma once

// The DuPont form "杜邦分析图" (designer name Form19): the year and period choice on the right,
// the diagram above, the grid of amounts and ratios below, and the export of both to Word.

#include "detail/dupont.h"

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;

// Asks for a colour (the initial one given); none when the choice is cancelled. Tests answer it.
using TColorChooser = std::function<std::optional<QColor>(const QColor &Initial, QWidget *Parent)>;
// An empty chooser restores the colour dialog.
void SetDuPontColorChooser(TColorChooser Chooser);

class DuPontForm : public QDialog {
    Q_OBJECT
public:
    // Years: the entries of the main window's year list ("2012年" …), the last one chosen.
    explicit DuPontForm(const QStringList &Years, QWidget *parent = nullptr);

    const TDuPontAnalysis &Analysis() const { return m_analysis; }

    // Ticks or unticks in the period list and 刷新: load and compute the ticked periods.
    void periodsChanged();
    // 导出内容.
    void exportClicked();
    // A click on the diagram at Point: a caption, a value or the background gets a colour.
    void diagramClicked(const QPoint &Point);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillPickers();
    void showGrid();
    void fitGridColumns();
    void cellSelected(int Row, int Column);
    void cellEdited(int Row, int Column);

    TDuPontAnalysis m_analysis;
    QStringList m_years;
    bool m_filling = false;
    // The missing figures the user was told of, by year and period.
    QStringList m_toldMissing;

    QComboBox *cbx_Year = nullptr;
    QListWidget *clbx_Date = nullptr;
    QPushButton *BitBtn4 = nullptr; // 刷新
    QPushButton *BitBtn1 = nullptr; // 导出内容
    QPushButton *BitBtn3 = nullptr; // 返回
    QTableWidget *Sgd_Value = nullptr;
    QWidget *ScrollBox1 = nullptr;  // the diagram
};
