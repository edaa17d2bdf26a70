#pragma once

#include "indicators/indicator_periods.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

// The comparison-period panel of the indicator output and the two analyses: the period kind, the
// years with data, the sub-periods and 比较时间; the trend analysis adds 基准时间 and the button
// that fills it.
class PeriodPanel : public QWidget {
    Q_OBJECT
public:
    // Years: the main window's year entries ("2012年" …).
    PeriodPanel(TPeriodPanelForm Form, const QStringList &Years, QWidget *parent = nullptr);

    QString kind() const;
    QStringList periods() const;
    QString basePeriod() const;
    QStringList tickedYears() const;
    QStringList tickedSubPeriods() const;
    // Fills the analysis context from 比较时间 (and, when WithBase, the base period at index 0).
    int fillContext(TAnalysisContext &Context, bool WithBase = false) const;
    // Shows or hides 基准时间 and its button (基期比).
    void setBaseVisible(bool Visible);
    void clearBase();

    void kindChanged();     // cj_cbboxChange
    void addClicked();      // ck_buttonClick
    void removeClicked();   // BitBtn2Click
    void baseClicked();     // SpeedButton1Click

    QComboBox *cj_cbbox = nullptr;
    QListWidget *cybox = nullptr;
    QListWidget *clbox = nullptr;
    QListWidget *lsbox = nullptr;
    QListWidget *LsBox1 = nullptr;   // trend analysis only
    QGroupBox *compareGroup = nullptr;
    QGroupBox *baseGroup = nullptr;

Q_SIGNALS:
    // After an add or a removal of periods (the analyses recompute).
    void periodsChanged();

private:
    static QStringList ticked(const QListWidget *List);
    static void fillChecks(QListWidget *List, const QStringList &Entries);

    TPeriodPanelForm m_form;
    QGroupBox *m_subGroup = nullptr;
    QPushButton *SpeedButton1 = nullptr;
};
