#pragma once

// The item-tree editor of a company on a fresh database, shown off screen, message boxes recorded.

#include "../indicators/items_fixture.h"
#include "widget_driver.h"

#include "indicators/forms/detail_items_dialog.h"
#include "platform/message_box.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

class ItemFormsTest : public ItemsDbTest {
protected:
    void open(bool AtTopLevel = true)
    {
        m_form = std::make_unique<DetailItemsDialog>(kItemsCompany, AtTopLevel);
        m_form->show();
    }
    void choose(int Table) const { m_form->Cbb_Name->setCurrentIndex(Table); }
    void click(const char *Button) const { control<QPushButton>(*m_form, Button)->click(); }
    // The shown tree, one entry a node in tree order, indented by a blank a level.
    QStringList shown() const
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(m_form->tvwItem); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            out << QString(depth, u' ') + (*it)->text(0);
        }
        return out;
    }
    // Selects the n-th node (from 0) of that caption.
    void select(const QString &Caption, int Nth = 0) const
    {
        for (QTreeWidgetItemIterator it(m_form->tvwItem); *it; ++it)
            if ((*it)->text(0) == Caption && Nth-- == 0) {
                m_form->tvwItem->setCurrentItem(*it);
                return;
            }
        ADD_FAILURE() << "no node " << Caption.toStdString();
    }
    QString selected() const
    {
        return m_form->tvwItem->currentItem() ? m_form->tvwItem->currentItem()->text(0) : QString();
    }

    platform::MessageRecorder m_messages;
    std::unique_ptr<DetailItemsDialog> m_form;
};
