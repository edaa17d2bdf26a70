#pragma once

// Parts that the analysis forms (factor and budget analyses) build alike: a plain push button, the
// money-unit choice 元 / 千元 / 万元 / 亿元, and a preview tab with its 输出 box.

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

inline const QStringList &MoneyUnitLabels()
{
    static const QStringList labels{QStringLiteral("元"), QStringLiteral("千元"), QStringLiteral("万元"),
                                    QStringLiteral("亿元")};
    return labels;
}

inline QPushButton *AnalysisFormButton(const char *Name, const QString &Caption, QWidget *Parent)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setAutoDefault(false);
    return b;
}

// The group "单位" (RadioGroup1) with one radio per unit (RadioGroup1_0 .. _3), 元 chosen; Group
// gets the buttons with their indices as ids.
inline QGroupBox *MoneyUnitGroup(QWidget *Parent, QButtonGroup *Group)
{
    auto *box = new QGroupBox(QStringLiteral("单位"), Parent);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto *layout = new QHBoxLayout(box);
    for (int i = 0; i < MoneyUnitLabels().size(); ++i) {
        auto *radio = new QRadioButton(MoneyUnitLabels().at(i), box);
        radio->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        Group->addButton(radio, i);
        layout->addWidget(radio);
    }
    Group->button(0)->setChecked(true);
    return box;
}

// A tab of Tabs showing Content above its ticked 输出 box.
inline void AddOutputTab(QTabWidget *Tabs, QWidget *Content, QCheckBox *Output, const char *Name,
                         const QString &Caption)
{
    Output->setText(QStringLiteral("输出"));
    Output->setChecked(true);
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(Name));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Content, 1);
    layout->addWidget(Output);
    Tabs->addTab(page, Caption);
}
