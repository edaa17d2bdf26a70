#pragma once

#include "form_support.h"

#include "statements/data_modification.h"

#include "analysis/analysis_context.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

// 数据修改: one row of the table the main window's grid shows (CurTableName of the context), its
// item name and its nineteen period values of one year. 确定 writes the row back, asks the main
// window to show the table again (refreshTable) and closes.
//
// The maintenance path: the access code typed into the 1月 field and a click on the name offers
// the items of the table's list; the item chosen there is moved to this row when the dialog
// closes.
class DataModificationDialog : public QDialog {
    Q_OBJECT
public:
    // company: the selected company node (its code is the row's fd_comcode).
    explicit DataModificationDialog(const TStatementCompany &company, TAnalysisContext &context = analysisContext(),
                    QWidget *parent = nullptr);

    // Set by the opener before showing.
    QString ItemCode;
    QString PropertyCode;

    // What the grid's double click does: fills the fields from the stored row of the item (or of
    // the name, for a row without item code) and year, in the main window's unit. False when the
    // row of a detail table's property does not exist: the dialog is then not to be shown.
    bool LoadRow(const QString &itemCode, const QString &propertyCode, const QString &name, const QString &year);

    void nameClicked();
    void saveClicked();
    void FormClose();

    // The field of period box n (1 … 19): Edit2 … Edit20.
    QLineEdit *periodEdit(int n) const { return m_periodEdits.at(n - 1); }

Q_SIGNALS:
    // After a save: how the main window shows the table again.
    void refreshTable(const statements::RefreshAction &action);

public:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    statements::ModificationKey key() const;
    // Shows the stored row again (after another user saved it).
    void reload();

    TStatementCompany m_company;
    TAnalysisContext &m_context;
    QString m_loadedFirstField; // 1月 as loaded, put back when the access code is taken away
    statements::ModificationRow m_loaded; // the row as loaded: a save writes what differs from it
    bool m_rowLoaded = false;
    bool m_closing = false;

    QLineEdit *Edit1 = nullptr;
    QLineEdit *edt1 = nullptr;
    std::array<QLineEdit *, 19> m_periodEdits{};
    QPushButton *BitBtn1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
};
