#pragma once

// A table of texts (row 0 the column titles) shown in a string grid: titles centred, values to the
// right, each column as wide as its longest text up to 300 pixels.

#include <QList>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>

inline void ShowTextGrid(QTableWidget *Grid, const QList<QStringList> &Rows)
{
    Grid->clear();
    Grid->setRowCount(int(Rows.size()));
    Grid->setColumnCount(Rows.isEmpty() ? 0 : int(Rows.first().size()));
    for (int r = 0; r < Rows.size(); ++r) {
        for (int c = 0; c < Rows.at(r).size(); ++c) {
            const QString text = Rows.at(r).at(c);
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(r == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(r, c, item);
            const int width = std::min(6 * int(text.size()) + 10, 300);
            if (Grid->columnWidth(c) < width)
                Grid->setColumnWidth(c, width);
        }
    }
}
