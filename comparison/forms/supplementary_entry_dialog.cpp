/*
 * Lets the user type one company's supplementary figures for one year into a grid and store them.
 * The mode picks the items that form the rows and the columns beside them. Changing the year
 * rebuilds the whole grid and loads that year's stored values, so grid and year stay in step.
 * Saving reads the cell texts back in the same row and column order and hands them over with the
 * mode, year and company.
 */
#include "comparison/forms/supplementary_entry_dialog.h"

#include "comparison/supplementary_data.h"
#include "platform/message_box.h"
#include "shell/forms/guarded_call.h"
#include "statements/forms/form_support.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

// Any Mode other than 1 is stored as 0, so m_mode has just two values.
SupplementaryEntryDialog::SupplementaryEntryDialog(int Mode, const QString &CompanyCode, QWidget *Parent)
    : QDialog(Parent), m_mode(Mode == 1 ? 1 : 0), m_company(CompanyCode)
{
    setObjectName(QStringLiteral("frm_ShangShiAdd"));
    setWindowTitle(QStringLiteral("数据输入"));
    resize(m_mode == 1 ? 1000 : 760, 260);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("年份"), this));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // Up to the current year.
    SpinEdit1->setRange(1950, std::max(2020, QDate::currentDate().year()));
    SpinEdit1->setValue(QDate::currentDate().year());
    top->addWidget(SpinEdit1);
    top->addStretch();
    layout->addLayout(top);
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->installEventFilter(new stmtforms::FigureKeyFilter(false, StringGrid1));
    layout->addWidget(StringGrid1);
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("导 入"), this);
    save->setObjectName(QStringLiteral("Button1"));
    auto *close = new QPushButton(QStringLiteral("返 回"), this);
    close->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Connected after setValue, so filling in the start year does not call setupEntryGrid while
    // StringGrid1 is still null; the first build is the explicit call below.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &SupplementaryEntryDialog::setupEntryGrid);
    connect(save, &QPushButton::clicked, this, &SupplementaryEntryDialog::saveClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    setupEntryGrid();
}

// Rebuilds captions, names and figures for the year now in SpinEdit1. Texts typed for the year
// shown before are dropped unless they were saved first.
void SupplementaryEntryDialog::setupEntryGrid()
{
    const QList<TSupplementaryItem> items = SupplementaryItems(m_mode);
    const QList<TSupplementaryColumn> columns = SupplementaryColumns(m_mode);
    StringGrid1->clear();
    StringGrid1->setRowCount(int(items.size()) + 1);
    StringGrid1->setColumnCount(int(columns.size()) + 1);
    // Enabled without the editable flag: captions and names can be read but not typed over.
    const auto fixed = [](const QString &Text) {
        auto *item = new QTableWidgetItem(Text);
        item->setFlags(Qt::ItemIsEnabled);
        return item;
    };
    StringGrid1->setItem(0, 0, fixed(QString()));
    // The captions and the item names also head the grid's columns and rows, which stay in view
    // when the figures scroll; the first row and column that hold them in the grid are hidden.
    QStringList captions{QString()}, names{QString()};
    for (int c = 0; c < columns.size(); ++c) {
        StringGrid1->setItem(0, c + 1, fixed(columns[c].Caption));
        captions << columns[c].Caption;
    }
    for (int r = 0; r < items.size(); ++r) {
        StringGrid1->setRowHeight(r + 1, 20);
        StringGrid1->setItem(r + 1, 0, fixed(items[r].Name));
        names << items[r].Name;
    }
    StringGrid1->setHorizontalHeaderLabels(captions);
    StringGrid1->setVerticalHeaderLabels(names);
    StringGrid1->setRowHidden(0, true);
    StringGrid1->setColumnHidden(0, true);
    StringGrid1->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RunGuarded(this, [&] {
        const TSupplementaryRows values = LoadSupplementaryValues(m_mode, QString::number(SpinEdit1->value()), m_company);
        // Row and column 0 hold names and captions, so value (0, 0) lands in cell (1, 1). A cell
        // that gets no value here has no item at all, which saveClicked allows for.
        for (int r = 0; r < values.size(); ++r)
            for (int c = 0; c < values[r].size(); ++c) {
                auto *item = new QTableWidgetItem(values[r][c]);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                StringGrid1->setItem(r + 1, c + 1, item);
            }
    });
}

// Needs a company code; without one nothing is read or written and the user is asked to create a
// company first.
void SupplementaryEntryDialog::saveClicked()
{
    if (m_company.trimmed().isEmpty()) {
        platform::showMessage(QStringLiteral("请您新建公司！"), QStringLiteral("提示窗"), platform::MsgIcon::Error,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        return;
    }
    TSupplementaryRows rows;
    // Starts at 1 to leave out the hidden caption row and name column, the reverse of the shift
    // made on loading.
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < StringGrid1->columnCount(); ++c) {
            const QTableWidgetItem *item = StringGrid1->item(r, c);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    // Set after the save call returns, so the success message does not follow a save that threw
    // inside the guard.
    bool saved = false;
    RunGuarded(this, [&] {
        SaveSupplementaryValues(m_mode, QString::number(SpinEdit1->value()), m_company, rows);
        saved = true;
    });
    if (saved)
        platform::showMessage(QStringLiteral("导入成功！"), QStringLiteral("指示窗"), platform::MsgIcon::Information,
                              platform::MsgButton::Ok, platform::MsgButton::Ok, this);
}
