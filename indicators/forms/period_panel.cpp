/*
 * Lets the user compose a list of periods. The kind decides the sub-period entries, ticked years
 * and sub-periods are combined by AddPanelPeriods, and the outcome stands in lsbox, the only
 * record of the chosen periods; LsBox1 holds the optional base period. The methods periods,
 * basePeriod and fillContext read these lists directly, so what is shown is what the context is
 * filled from. The add and remove buttons announce their changes with periodsChanged.
 */
#include "period_panel.h"

#include "form_controls.h"

#include "analysis/report_periods.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

PeriodPanel::PeriodPanel(TPeriodPanelForm Form, const QStringList &Years, QWidget *parent) : QWidget(parent), m_form(Form)
{
    setObjectName(QStringLiteral("PeriodPanel"));
    setFixedSize(470, 190);
    auto *kinds = MakeControl<QGroupBox>(this, "GroupBox5", QStringLiteral("时间区间"), 0, 0, 110, 56);
    cj_cbbox = new QComboBox(kinds);
    cj_cbbox->setObjectName(QStringLiteral("cj_cbbox"));
    cj_cbbox->setGeometry(8, 22, 94, 24);
    cj_cbbox->addItems(PanelPeriodKinds());

    auto *years = MakeControl<QGroupBox>(this, "GroupBox3", QStringLiteral("年份"), 0, 60, 110, 128);
    cybox = new QListWidget(years);
    cybox->setObjectName(QStringLiteral("cybox"));
    cybox->setGeometry(6, 18, 98, 104);
    fillChecks(cybox, Years);

    m_subGroup = MakeControl<QGroupBox>(this, "GroupBox4", QStringLiteral("月份"), 116, 0, 110, 188);
    clbox = new QListWidget(m_subGroup);
    clbox->setObjectName(QStringLiteral("clbox"));
    clbox->setGeometry(6, 18, 98, 164);
    clbox->setEnabled(false);

    auto *add = MakeControl<QPushButton>(this, "ck_button", QStringLiteral(">>"), 232, 60, 40, 28);
    auto *remove = MakeControl<QPushButton>(this, "BitBtn2", QStringLiteral("<<"), 232, 100, 40, 28);

    baseGroup = MakeControl<QGroupBox>(this, "GroupBox7", QStringLiteral("基准时间"), 278, 0, 190, 56);
    LsBox1 = new QListWidget(baseGroup);
    LsBox1->setObjectName(QStringLiteral("LsBox1"));
    LsBox1->setGeometry(6, 18, 130, 32);
    SpeedButton1 = MakeControl<QPushButton>(baseGroup, "SpeedButton1", QStringLiteral("设置"), 140, 18, 44, 28);
    // Hidden until setBaseVisible(true); 比较时间 below starts in the taller layout that goes with it.
    baseGroup->setVisible(false);

    compareGroup = MakeControl<QGroupBox>(this, "GroupBox6", QStringLiteral("比较时间"), 278, 6, 190, 130);
    lsbox = new QListWidget(compareGroup);
    lsbox->setObjectName(QStringLiteral("lsbox"));
    lsbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsbox->setGeometry(6, 15, 178, 105);

    // Connected after the kinds are filled in, so that filling does not run kindChanged.
    connect(cj_cbbox, &QComboBox::currentIndexChanged, this, &PeriodPanel::kindChanged);
    connect(add, &QPushButton::clicked, this, &PeriodPanel::addClicked);
    connect(remove, &QPushButton::clicked, this, &PeriodPanel::removeClicked);
    connect(SpeedButton1, &QPushButton::clicked, this, &PeriodPanel::baseClicked);
}

void PeriodPanel::fillChecks(QListWidget *List, const QStringList &Entries)
{
    for (const QString &e : Entries) {
        auto *item = new QListWidgetItem(e, List);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An item shows its box only once a check state is set; the flag alone is not enough.
        item->setCheckState(Qt::Unchecked);
    }
}

// Reads the ticks, not the selection, and returns them in list order whatever the order of
// clicking.
QStringList PeriodPanel::ticked(const QListWidget *List)
{
    QStringList out;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            out << List->item(i)->text();
    return out;
}

QString PeriodPanel::kind() const
{
    return cj_cbbox->currentText();
}

QStringList PeriodPanel::periods() const
{
    QStringList out;
    for (int i = 0; i < lsbox->count(); ++i)
        out << lsbox->item(i)->text();
    return out;
}

QString PeriodPanel::basePeriod() const
{
    return LsBox1->count() > 0 ? LsBox1->item(0)->text() : QString();
}

QStringList PeriodPanel::tickedYears() const
{
    return ticked(cybox);
}

QStringList PeriodPanel::tickedSubPeriods() const
{
    return ticked(clbox);
}

int PeriodPanel::fillContext(TAnalysisContext &Context, bool WithBase) const
{
    return FillPanelContext(kind(), periods(), Context, WithBase ? basePeriod() : QString());
}

void PeriodPanel::setBaseVisible(bool Visible)
{
    baseGroup->setVisible(Visible);
    // 比较时间 makes room for 基准时间 above it.
    if (Visible) {
        // 基准时间 ends at 56, so this group starts at 61 and shrinks from 130 to 82 in height.
        compareGroup->setGeometry(278, 61, 190, 82);
        lsbox->setGeometry(6, 15, 178, 58);
    } else {
        compareGroup->setGeometry(278, 6, 190, 130);
        lsbox->setGeometry(6, 15, 178, 105);
    }
}

void PeriodPanel::clearBase()
{
    LsBox1->clear();
}

void PeriodPanel::kindChanged()
{
    const QString k = kind();
    // One kind is passed for the whole list in fillContext, so periods chosen under the old kind
    // cannot stay.
    lsbox->clear();
    LsBox1->clear();
    const bool yearEnd = k == u"年终";
    // The trend analysis keeps the old entries, greyed, for 年终.
    if (!(m_form == TPeriodPanelForm::Trend && yearEnd)) {
        clbox->clear();
        fillChecks(clbox, SubPeriodEntries(k));
    }
    // For 年终 the title of the last kind remains over the disabled list.
    if (!yearEnd)
        m_subGroup->setTitle(k);
    clbox->setEnabled(!yearEnd);
}

void PeriodPanel::addClicked()
{
    // The present periods go in and the returned list replaces them all. For 年终 the sub-periods
    // are passed empty, because the greyed entries kept by the trend form may still be ticked.
    const QStringList list =
        AddPanelPeriods(m_form, kind(), periods(), tickedYears(), kind() == u"年终" ? QStringList() : tickedSubPeriods(),
                        basePeriod());
    lsbox->clear();
    lsbox->addItems(list);
    Q_EMIT periodsChanged();
}

void PeriodPanel::removeClicked()
{
    // The call to selectedItems returns a list of its own, so deleting items does not disturb the
    // loop.
    for (QListWidgetItem *item : lsbox->selectedItems())
        delete item;
    Q_EMIT periodsChanged();
}

void PeriodPanel::baseClicked()
{
    const QString base = PanelBasePeriod(kind(), tickedYears(), tickedSubPeriods());
    // Cleared first, so there is at most one base, and an empty answer removes the earlier one.
    LsBox1->clear();
    if (!base.isEmpty())
        LsBox1->addItem(base);
}
