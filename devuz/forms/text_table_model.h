#pragma once

// The grid of the import window: the scratch table's texts, editable in place. Rows are held as
// lists of texts, so that a sheet of a hundred thousand rows is shown and read back in linear time
// (an item object per cell is not).

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class TTextTableModel : public QAbstractTableModel {
public:
    explicit TTextTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Replaces the whole content; every row is cut or filled to the column count.
    void setContent(const QStringList &Columns, QList<QStringList> Rows);
    void clear() { setContent({}, {}); }

    const QStringList &columns() const { return m_columns; }
    const QList<QStringList> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_columns;
    QList<QStringList> m_rows;
};
