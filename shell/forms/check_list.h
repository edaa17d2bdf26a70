#pragma once

// Check lists of periods (years, sub-periods): filled unticked, read back as all or ticked texts.

#include <QListWidget>
#include <QString>
#include <QStringList>

inline void FillCheckList(QListWidget *List, const QStringList &Entries)
{
    List->clear();
    for (const QString &entry : Entries) {
        auto *item = new QListWidgetItem(entry, List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

inline QStringList ListTexts(const QListWidget *List)
{
    QStringList entries;
    for (int i = 0; i < List->count(); ++i)
        entries << List->item(i)->text();
    return entries;
}

inline QStringList TickedTexts(const QListWidget *List)
{
    QStringList entries;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            entries << List->item(i)->text();
    return entries;
}

// The years of the main window's year list (its check list "cybox"), which the analysis forms
// offer; none without a main window.
inline QStringList MainWindowYears(const QWidget *MainWindow)
{
    const auto *list = MainWindow ? MainWindow->findChild<QListWidget *>(QStringLiteral("cybox")) : nullptr;
    return list ? ListTexts(list) : QStringList();
}
