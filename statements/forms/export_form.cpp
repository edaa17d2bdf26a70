/*
 * A dialog that collects a company, a year, a statement and a set of periods, and turns them into
 * an Excel workbook. The constructor builds the controls and then fills them; each show, and each
 * statement the user picks, sets which period boxes are enabled. The export button packs the state
 * of the controls into one request, has the workbook built from it and passes the result on for
 * saving and opening. The controls themselves hold the choices until then, so nothing is queried
 * for export before that click.
 */
#include "export_form.h"

#include "statements/statement_export.h"
#include "statements/statement_tables.h"

#include "dataset/dataset.h"
#include "shell/company_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

using namespace statements;

StatementExportDialog::StatementExportDialog(const TStatementCompany &company, bool matchedMode, TAnalysisContext &context,
                 stmtforms::WorkbookOutput output, QWidget *parent)
    : QDialog(parent), m_company(company), m_matchedMode(matchedMode), m_context(context), m_output(std::move(output))
{
    // The order matters: FormCreate dereferences the boxes that buildControls creates.
    buildControls();
    FormCreate();
}

void StatementExportDialog::buildControls()
{
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("数据导出"));
    setFixedSize(510, 280);

    stmtforms::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("年   份"), 16, 16);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The upper bound follows the calendar so that last year's statements can be exported.
    SpinEdit1->setRange(1990, std::max(2020, QDate::currentDate().year()));
    SpinEdit1->setGeometry(80, 14, 90, 24);

    stmtforms::makeLabel(this, QStringLiteral("Label2"), QStringLiteral("表类型"), 16, 50);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setGeometry(80, 48, 150, 24);

    stmtforms::makeLabel(this, QStringLiteral("Label3"), QStringLiteral("公   司"), 16, 84);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(80, 82, 150, 24);

    // Boxes are numbered 1 to 19; the select, clear and export handlers use the same upper bound,
    // so a change here must be made there too.
    QList<int> boxes;
    for (int n = 1; n <= 19; ++n)
        boxes << n;
    JD_gpbox = stmtforms::makePeriodFrame(this, boxes);
    JD_gpbox->setGeometry(240, 10, 256, 136);

    BitBtn1 = stmtforms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("全部选中"), 16, 230);
    BitBtn2 = stmtforms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("全部取消"), 126, 230);
    BitBtn3 = stmtforms::makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("导 出"), 256, 230);
    BitBtn4 = stmtforms::makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("返 回"), 366, 230);

    // activated fires only on a choice by the user, so filling the box in FormCreate does not call
    // statementChanged; showEvent does that instead.
    connect(ComboBox3, &QComboBox::activated, this, &StatementExportDialog::statementChanged);
    connect(BitBtn1, &QPushButton::clicked, this, &StatementExportDialog::selectAllClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &StatementExportDialog::clearAllClicked);
    connect(BitBtn3, &QPushButton::clicked, this, &StatementExportDialog::exportClicked);
    connect(BitBtn4, &QPushButton::clicked, this, &StatementExportDialog::closeClicked);
}

void StatementExportDialog::FormCreate()
{
    ComboBox3->clear();
    // The item's position is sent as the request's statement number and its data is the table name
    // statementChanged compares, so sorting or inserting items would change what is exported.
    for (const NamedTable &t : mainStatementTables())
        ComboBox3->addItem(t.caption, t.table);
    ComboBox3->setCurrentIndex(-1);

    ComboBox2->clear();
    try {
        const dataset::DataSet corps = dataset::DataSet::loadFromFile(CorpsCachePath());
        for (int r = 0; r < corps.rowCount(); ++r)
            ComboBox2->addItem(corps.asString(r, QStringLiteral("CorpName")),
                               corps.asString(r, QStringLiteral("CorpCode")));
    } catch (const dataset::Error &) {
        // No cache yet: only the current company is offered.
    }
    // A company absent from the list is appended and selected: with three cached companies it gets
    // index 3. With an empty code that matches nothing, current stays -1 and no company is
    // selected.
    int current = ComboBox2->findData(m_company.Code);
    if (current < 0 && !m_company.Code.isEmpty()) {
        ComboBox2->addItem(m_company.Name, m_company.Code);
        current = ComboBox2->count() - 1;
    }
    ComboBox2->setCurrentIndex(current);

    // Last year is the starting value, set before the lookup so that a year found there is not
    // overwritten.
    SpinEdit1->setValue(QDate::currentDate().year() - 1);
    // The company's latest year with statements, so that an export is ready to go.
    stmtforms::runHandler(this, QStringLiteral("数据导出"),
                          [this] { stmtforms::showLatestStatementYear(SpinEdit1, m_company.Code); });
}

void StatementExportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    statementChanged();
}

// With no statement chosen the table name is empty, which counts as not cumulative, so the
// non-month boxes are enabled.
void StatementExportDialog::statementChanged()
{
    const QString table = ComboBox3->currentData().toString();
    const bool cumulative = table == u"db_lirc" || table == u"db_xianjc";
    stmtforms::enableNonMonthBoxes(JD_gpbox, !cumulative);
}

void StatementExportDialog::selectAllClicked()
{
    stmtforms::setEnabledBoxesChecked(JD_gpbox, 19, true);
}

void StatementExportDialog::clearAllClicked()
{
    stmtforms::setEnabledBoxesChecked(JD_gpbox, 19, false);
}

void StatementExportDialog::exportClicked()
{
    stmtforms::runHandler(this, QStringLiteral("提示窗"), [this] {
        StatementExportRequest request;
        // Without a selected company the code goes out as an empty string.
        request.companyCode = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentData().toString() : QString();
        request.companyName = ComboBox2->currentText();
        request.year = SpinEdit1->text();
        request.statement = ComboBox3->currentIndex();
        // Box numbers are collected in ascending order: ticking 3 and then 1 gives 1, 3.
        for (int n = 1; n <= 19; ++n)
            if (stmtforms::periodBox(JD_gpbox, n)->isChecked())
                request.periodBoxes << n;
        request.matchedMode = m_matchedMode;
        const auto book = BuildStatementExport(request, m_context);
        if (!book)
            return; // no record: nothing to export, nothing said
        // The suggested name joins company, year and statement caption without separators.
        stmtforms::saveAndOpenWorkbook(*book,
                                       request.companyName + request.year + ComboBox3->currentText()
                                           + QStringLiteral(".xlsx"),
                                       m_output, this);
    });
}

void StatementExportDialog::closeClicked()
{
    close();
}
