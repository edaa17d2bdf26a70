#pragma once

#include "indicators/user_defined_store.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// 读取/删除图表: the saved tables, charts, texts or report templates the user may see; deletes the
// ticked ones he saved himself, or reads them into the target tree its opener hands in (each node
// with its two keys as the node's free text values).
class ReadDeleteDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Delete, Read };
    ReadDeleteDialog(Mode Use, QTreeWidget *Target, QWidget *parent = nullptr);

    void listKind();        // RadioGroup1Click
    void deleteClicked();   // 删 除
    void readClicked();     // 读 取
    TSavedKind kind() const;
    void setKind(TSavedKind Kind);

    QList<QRadioButton *> RadioGroup1;
    QListWidget *CheckListBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // 删 除
    QPushButton *BitBtn3 = nullptr; // 读 取

Q_SIGNALS:
    // A table or chart was read: the composer selects that mode.
    void kindRead(TSavedKind Kind);
    // Entries were deleted: the composer reloads its templates and source list.
    void entriesDeleted();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<int> tickedRows() const;
    QTreeWidget *m_target;
    QList<TSavedEntry> m_entries;
};

// Appends saved nodes to Target: a node with a parent hangs under it (every node is made first, so
// a child listed before its parent still finds it), any other at the top. The two keys become the
// node's free text values.
void AppendSavedNodes(QTreeWidget *Target, const QList<TSavedNode> &Nodes);
