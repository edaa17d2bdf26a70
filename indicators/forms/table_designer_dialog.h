#pragma once

#include "indicators/custom_table.h"

#include <QDialog>

class DesignerPickers;
class QLabel;
class QLineEdit;
class QListWidget;

// 自定义表 (定义表): items of the current company as rows, periods and column kinds (实际数, 差值,
// 增长率, 占比 of a base item), saved by name and written into a Word document.
class TableDesignerDialog : public QDialog {
    Q_OBJECT
public:
    explicit TableDesignerDialog(const QStringList &Years, QWidget *parent = nullptr);

    void exportClicked();   // 导  出  表
    void saveClicked();     // 保       存
    void shareClicked();    // 占比 of the source popup: the selected source item becomes the base
    void deleteRowClicked(); // 删除当前指标
    void kindsChanged();

    // The ticked kind indexes, in list order.
    QList<int> tickedKinds() const;
    // Fills the form from a saved table (the composer's way in, without showing the form).
    void loadDefinition(const QList<TDesignerItem> &Items, const QString &ColumnType, const QStringList &Labels,
                        const QString &Kind, const QString &Title);
    // The export's checks; false with the message shown.
    bool exportAllowed();
    // The base of 占比 names a statement item; otherwise the user is told why and false.
    bool shareBaseUsable();
    DesignerPickers *pickers() const { return m_pickers; }

    QListWidget *CheckListBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DesignerPickers *m_pickers = nullptr;
};
