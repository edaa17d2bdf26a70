/*
 * Serves a table view straight from one list of header texts and a list of text rows, and writes
 * cell edits back into those rows, so rows() returns the grid as edited.
 */
#include "text_table_model.h"

void TTextTableModel::setContent(const QStringList &Columns, QList<QStringList> Rows)
{
    beginResetModel();
    m_columns = Columns;
    // data() and setData() index a row by column with no length check of their own: with 3
    // columns, a row of 2 texts gains an empty third.
    for (QStringList &row : Rows)
        row.resize(Columns.size());
    m_rows = std::move(Rows);
    endResetModel();
}

int TTextTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TTextTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TTextTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_rows.at(index.row()).at(index.column());
    case Qt::TextAlignmentRole:
        // The amounts stand right, the item names left.
        return index.column() > 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

bool TTextTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    m_rows[index.row()][index.column()] = value.toString();
    // Both roles are named because data() answers them with the same text.
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TTextTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

QVariant TTextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section);
    // Sections count from 0, so row 0 is headed 1.
    return section + 1;
}
