/*
 * Lets the user choose a year, statement, format, periods and tolerance, runs the validation on
 * the company's stored figures and shows what came out. The input dialog fills a ValidationRequest
 * from its controls and hands it to ValidateStatementData; the status that comes back decides
 * between a message box and the result dialog, which gets the failed lines. The format box follows
 * the stored rows, so it is chosen again whenever the year or the statement changes. The result
 * dialog keeps its lines only as grid text, and its export reads them back from there.
 */
#include "validation_form.h"

#include "statements/statement_export.h"
#include "statements/statement_rows.h"
#include "statements/validation_run.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace statements;

namespace {

// The boxes in the order the frame lays them out, which is the order the failures are listed in.
QList<int> boxesInFrameOrder()
{
    // Boxes are numbered from 1 and periods from 0, so period 0 is box 1 and period 18 is box 19.
    // validateClicked takes the 1 off again; the two must change together.
    QList<int> boxes;
    for (int p : validationPeriodOrder())
        boxes << p + 1;
    return boxes;
}

// Holds the wait cursor for the length of a scope. Qt stacks override cursors, so each set needs
// its own restore; the destructor gives it even when the work in the scope throws.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---------------------------------------------------------------------------------------------

ValidationResultDialog::ValidationResultDialog(const QList<ValidationLine> &lines, stmtforms::WorkbookOutput output, QWidget *parent)
    : QDialog(parent), m_output(std::move(output))
{
    setObjectName(QStringLiteral("MessageDialog"));
    setWindowTitle(QStringLiteral("数据验证"));

    PnlLabel = new QLabel(QStringLiteral("您所输入的数据存在一些错误，请参考下面的有关信息对您的数据进行修改！"), this);
    PnlLabel->setObjectName(QStringLiteral("PnlLabel"));
    PnlLabel->setStyleSheet(QStringLiteral("color: blue;"));

    GrdMessage = new QTableWidget(int(lines.size()), 3, this);
    GrdMessage->setObjectName(QStringLiteral("GrdMessage"));
    GrdMessage->setHorizontalHeaderLabels(validationResultHeaders());
    GrdMessage->verticalHeader()->hide();
    // The hidden vertical header still governs the height of the rows.
    GrdMessage->verticalHeader()->setDefaultSectionSize(16);
    // Interactive sections accept the widths FormActivate and FormResize set, and the user can
    // drag them; a stretching mode would size the columns itself.
    GrdMessage->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GrdMessage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdMessage->setSelectionMode(QAbstractItemView::ContiguousSelection);
    for (int i = 0; i < lines.size(); ++i) {
        GrdMessage->setItem(i, 0, new QTableWidgetItem(lines[i].actual));
        GrdMessage->setItem(i, 1, new QTableWidgetItem(lines[i].computed));
        GrdMessage->setItem(i, 2, new QTableWidgetItem(lines[i].message));
    }

    // The zero positions don't matter: the layout below places the three buttons.
    Button1 = stmtforms::makeButton(this, QStringLiteral("Button1"), QStringLiteral("导 出"), 0, 0);
    BitBtn2 = stmtforms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("确 定"), 0, 0);
    BitBtn3 = stmtforms::makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("返 回"), 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PnlLabel);
    layout->addWidget(GrdMessage, 1);
    layout->addLayout(buttons);
    resize(660, 360);

    connect(Button1, &QPushButton::clicked, this, &ValidationResultDialog::exportClicked);
    connect(BitBtn3, &QPushButton::clicked, this, &ValidationResultDialog::closeClicked);
}

// Every show event sets the starting widths again, so widths the user dragged before it are lost.
void ValidationResultDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// A resize can arrive before the first FormActivate; FormResize then leaves the columns alone.
void ValidationResultDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void ValidationResultDialog::FormActivate()
{
    // Starting widths in pixels, also kept as shares of the viewport for later resizes. In a
    // viewport 600 wide, 150, 150 and 320 become 0.25, 0.25 and about 0.533. The shares need not
    // add up to 1: here the columns are wider than the view and it scrolls.
    const int widths[3] = {150, 150, 320};
    // At least 1, as the width is a divisor below.
    const int total = std::max(1, GrdMessage->viewport()->width());
    for (int c = 0; c < 3; ++c) {
        GrdMessage->setColumnWidth(c, widths[c]);
        m_shares[c] = double(widths[c]) / total;
    }
    m_sharesKept = true;
}

void ValidationResultDialog::FormResize()
{
    if (!m_sharesKept)
        return;
    const int total = GrdMessage->viewport()->width();
    // With the shares from a 600 wide viewport, one of 900 gives 225, 225 and 480. The shares are
    // written in FormActivate alone, so a column the user dragged returns to its proportion on the
    // next resize.
    for (int c = 0; c < 3; ++c)
        GrdMessage->setColumnWidth(c, int(std::lround(total * m_shares[c])));
}

void ValidationResultDialog::exportClicked()
{
    if (GrdMessage->rowCount() == 0)
        return;
    stmtforms::runHandler(this, QStringLiteral("数据验证"), [this] {
        QList<ValidationLine> lines;
        const auto text = [this](int r, int c) {
            const QTableWidgetItem *item = GrdMessage->item(r, c);
            // A cell without an item counts as empty text.
            return item ? item->text() : QString();
        };
        for (int r = 0; r < GrdMessage->rowCount(); ++r)
            lines << ValidationLine{text(r, 0), text(r, 1), text(r, 2)};
        // Without a workbook nothing is saved or opened.
        if (const auto book = BuildValidationExport(lines))
            stmtforms::saveAndOpenWorkbook(*book, QStringLiteral("数据验证信息.xlsx"), m_output, this);
    });
}

void ValidationResultDialog::closeClicked()
{
    close();
}

// ---------------------------------------------------------------------------------------------

ValidationDialog::ValidationDialog(const TStatementCompany &company, stmtforms::WorkbookOutput output, QWidget *parent)
    : QDialog(parent), m_company(company), m_output(std::move(output))
{
    // Runs until the user closes the dialog. validateClicked owns the dialog as a local, so a
    // replacement presenter must not keep the reference after it returns.
    m_presenter = [](ValidationResultDialog &dialog) { dialog.exec(); };
    buildControls();
    // FormCreate
    ComboBox3->setCurrentIndex(0);
    // A starting value, set before the stored years are looked up.
    SpinEdit1->setValue(QDate::currentDate().year() - 1);
    // The company's latest year, in the format its statement is written in: a run is ready to go.
    stmtforms::runHandler(this, QStringLiteral("数据验证"), [this] {
        // The year has to stand before the format is chosen, since chooseWrittenFormat reads the
        // rows of the year shown.
        stmtforms::showLatestStatementYear(SpinEdit1, m_company.Code);
        chooseWrittenFormat();
    });
    // Connected last, so that the year changes made above don't each read the statement's rows.
    connect(SpinEdit1, &QSpinBox::valueChanged, this,
            [this] { stmtforms::runHandler(this, QStringLiteral("数据验证"), [this] { chooseWrittenFormat(); }); });
}

void ValidationDialog::chooseWrittenFormat()
{
    // The index is a position in validationStatements(), whose order filled the box; with nothing
    // chosen it is -1 and the format stays as it is.
    const int i = ComboBox3->currentIndex();
    if (i < 0 || i >= validationStatements().size())
        return;
    const ValidationStatement &s = validationStatements().at(i);
    const StatementRows rows = StatementRows::read(s.table, m_company.Code, SpinEdit1->text());
    // The box is not editable, so the caption takes effect only when it equals one of the two
    // items; otherwise the choice stays.
    ComboBox1->setCurrentText(statementFormatCaption(writtenFormat(rows, s.kind)));
}

void ValidationDialog::buildControls()
{
    setObjectName(QStringLiteral("Form23"));
    setWindowTitle(QStringLiteral("数据验证"));
    setFixedSize(470, 300);

    stmtforms::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("年  份"), 16, 16);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The upper bound follows the calendar so that this year's and last year's data can be checked.
    SpinEdit1->setRange(1990, std::max(2020, QDate::currentDate().year()));
    SpinEdit1->setGeometry(80, 14, 90, 24);

    stmtforms::makeLabel(this, QStringLiteral("Label2"), QStringLiteral("表类型"), 16, 50);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // Keep one item per statement in list order: the index alone identifies the statement in
    // chooseWrittenFormat, statementChanged and the request.
    for (const ValidationStatement &s : validationStatements())
        ComboBox3->addItem(s.caption, s.table);
    ComboBox3->setGeometry(80, 48, 140, 24);

    stmtforms::makeLabel(this, QStringLiteral("Label3"), QStringLiteral("表 格 式"), 16, 84);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("新表格式"), QStringLiteral("旧表格式")});
    // Adding items selects the first one; this leaves the format open until the stored rows decide
    // it.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setGeometry(80, 82, 140, 24);

    stmtforms::makeLabel(this, QStringLiteral("Label4"), QStringLiteral("差    值"), 16, 118);
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    // Whole units of 万元 (10,000 yuan): the preset 5 allows a difference of 50,000 yuan.
    SpinEdit2->setRange(0, 10000);
    SpinEdit2->setValue(5);
    SpinEdit2->setGeometry(80, 116, 90, 24);
    stmtforms::makeLabel(this, QStringLiteral("Label5"), QStringLiteral("万元"), 176, 118, 40);

    JD_gpbox = stmtforms::makePeriodFrame(this, boxesInFrameOrder());
    JD_gpbox->setGeometry(16, 150, 440, 92);
    stmtforms::arrangeVisibleBoxes(JD_gpbox, 7);

    BitBtn2 = stmtforms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("全部取消"), 16, 250);
    BitBtn1 = stmtforms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("全部选中"), 126, 250);
    BitBtn3 = stmtforms::makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("验证"), 236, 250);
    BitBtn4 = stmtforms::makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("返回"), 346, 250);

    // activated fires on the user's choice only, so the constructor's setCurrentIndex doesn't
    // reach statementChanged.
    connect(ComboBox3, &QComboBox::activated, this, &ValidationDialog::statementChanged);
    connect(BitBtn1, &QPushButton::clicked, this, &ValidationDialog::selectAllClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &ValidationDialog::clearAllClicked);
    connect(BitBtn3, &QPushButton::clicked, this, &ValidationDialog::validateClicked);
    connect(BitBtn4, &QPushButton::clicked, this, &ValidationDialog::closeClicked);
}

void ValidationDialog::statementChanged()
{
    const int i = ComboBox3->currentIndex();
    // An index outside the list counts as not cumulative, which leaves the non-month boxes
    // enabled.
    const bool cumulative = i >= 0 && i < validationStatements().size() && validationStatements().at(i).cumulative;
    stmtforms::enableNonMonthBoxes(JD_gpbox, !cumulative);
    stmtforms::runHandler(this, QStringLiteral("数据验证"), [this] { chooseWrittenFormat(); });
}

void ValidationDialog::selectAllClicked()
{
    stmtforms::setEnabledBoxesChecked(JD_gpbox, 19, true);
}

void ValidationDialog::clearAllClicked()
{
    stmtforms::setEnabledBoxesChecked(JD_gpbox, 19, false);
}

void ValidationDialog::validateClicked()
{
    stmtforms::runHandler(this, QStringLiteral("提示窗"), [this] {
        ValidationRequest request;
        request.companyCode = m_company.Code;
        request.year = SpinEdit1->text();
        request.statement = ComboBox3->currentIndex();
        request.format = statementFormatFromCaption(ComboBox1->currentText());
        // Back from box numbers to periods: box 1 is period 0.
        for (int n : stmtforms::tickedBoxes(JD_gpbox, 19))
            request.periods.insert(n - 1);
        request.tolerance = Amount::fromWanYuan(SpinEdit2->value());

        // Declared outside the block below, as the outcome is needed after the wait cursor is
        // gone.
        ValidationOutcome outcome;
        {
            // The block ends before any message or dialog opens, so the user answers those with
            // the normal cursor.
            WaitCursor wait;
            outcome = ValidateStatementData(request);
        }
        using S = ValidationOutcome::Status;
        switch (outcome.status) {
        case S::Failed: {
            // Lives on the stack and is destroyed once the presenter returns; it passes on the
            // same workbook output this dialog was given.
            ValidationResultDialog dialog(outcome.lines, m_output, this);
            m_presenter(dialog);
            return;
        }
        case S::Correct:
            platform::showMessage(outcome.text, outcome.caption, platform::MsgIcon::Information,
                                  platform::MsgButton::Ok, platform::MsgButton::Ok, this);
            return;
        case S::NoPeriod:
            // The system's own box, with no owner window.
            platform::showMessage(outcome.text, outcome.caption, platform::MsgIcon::Error);
            return;
        // Neither case has lines to list, so the outcome's own text is shown as a warning and the
        // input dialog stays open for another choice.
        case S::NoFormat:
        case S::NoData:
            platform::showMessage(outcome.text, outcome.caption, platform::MsgIcon::Warning,
                                  platform::MsgButton::Ok, platform::MsgButton::Ok, this);
            return;
        }
    });
}

void ValidationDialog::closeClicked()
{
    close();
}
