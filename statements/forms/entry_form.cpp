#include "entry_form.h"

#include "statements/periods.h"
#include "statements/statement_rows.h"
#include "statements/total_rules.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace statements;

namespace {

constexpr int CodeRole = Qt::UserRole;

// The cell editor: each keystroke reaches the form as it is typed (the totals follow it), only
// figures can be typed, and Enter moves on to the next cell as Tab does. Moving on opens no editor
// there: a click into an editor left open would put the caret inside the old figure, and what is
// typed next would go into it instead of replacing it.
class EntryCellDelegate : public QStyledItemDelegate {
public:
    EntryCellDelegate(StatementEntryDialog *form, QObject *parent) : QStyledItemDelegate(parent), m_form(form) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editor->setFrame(false);
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        StatementEntryDialog *form = m_form;
        QObject::connect(editor, &QLineEdit::textEdited, form,
                         [form, col, row](const QString &text) { form->cellTextEdited(col, row, text); });
        return editor;
    }

    // The form already holds what is typed; putting it back would move the caret.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (line->text() != text)
            line->setText(text);
    }

    // The edit of the cell ends (Enter, Tab, another cell clicked): now a figure that cannot be
    // stored is said.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        m_form->cellEditFinished(index.column() + 1, index.row() + 1);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *editor = qobject_cast<QWidget *>(watched);
            const auto *key = static_cast<QKeyEvent *>(event);
            int step = 0;
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab: step = 1; break;
            case Qt::Key_Backtab: step = -1; break;
            default: break;
            }
            if (editor && step != 0) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_form->moveToNextCell(step);
                return true;
            }
            // Up and Down end the edit on every row, the last one too, so the next keys start a
            // new figure instead of going on with this one.
            if (editor && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_form->moveInColumn(key->key() == Qt::Key_Down ? 1 : -1);
                return true;
            }
            // A paste fills the cells from this one down, not the editor.
            if (editor && key->matches(QKeySequence::Paste)) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_form->pasteFigures(QGuiApplication::clipboard()->text());
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    StatementEntryDialog *m_form;
};

QComboBox *makeCombo(QWidget *parent, const QString &name, const QStringList &items, int x, int y, int w)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setGeometry(x, y, w, 24);
    return c;
}

QGroupBox *makeGroup(QWidget *parent, const QString &name, const QString &title, int x, int y, int w, int h)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(name);
    g->setGeometry(x, y, w, h);
    return g;
}

} // namespace

StatementEntryDialog::StatementEntryDialog(const TStatementCompany &company, QWidget *parent, bool showStoredFigures)
    : QDialog(parent), m_company(company), m_showStored(showStoredFigures)
{
    buildControls();
    // FormCreate
    ComboBox1->clear();
    ComboBox1->addItems({QStringLiteral("新表格式"), QStringLiteral("旧表格式")});
    ComboBox1->setCurrentIndex(0);
    cj_cbbox->setCurrentIndex(0);
    SpinEdit1->setValue(QDate::currentDate().year());
}

void StatementEntryDialog::buildControls()
{
    setObjectName(QStringLiteral("Form_wirteto"));
    setWindowTitle(QStringLiteral("写数据"));
    resize(820, 600);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(132);

    Label7 = stmtforms::makeLabel(panel, QStringLiteral("Label7"), QStringLiteral("公司"), 10, 6, 500);

    auto *tableGroup = makeGroup(panel, QStringLiteral("GroupBox1"), QStringLiteral("选择表类型"), 8, 30, 150, 56);
    QStringList statementsList;
    for (const EntryStatement &s : entryStatements())
        statementsList << s.caption;
    TableNameBox = makeCombo(tableGroup, QStringLiteral("TableNameBox"), statementsList, 8, 22, 134);

    auto *kindGroup = makeGroup(panel, QStringLiteral("GroupBox2"), QStringLiteral("时区"), 166, 30, 96, 56);
    cj_cbbox = makeCombo(kindGroup, QStringLiteral("cj_cbbox"),
                         {QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份")},
                         8, 22, 80);

    JD_gpbox = stmtforms::makePeriodFrame(panel, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    JD_gpbox->setGeometry(270, 30, 145, 94);

    stmtforms::makeLabel(panel, QStringLiteral("Label1"), QStringLiteral("年份"), 540, 34, 40);
    SpinEdit1 = new QSpinBox(panel);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1990, 2050);
    SpinEdit1->setGeometry(580, 32, 80, 24);

    stmtforms::makeLabel(panel, QStringLiteral("Label2"), QStringLiteral("单位"), 540, 64, 40);
    ComboBox4 = makeCombo(panel, QStringLiteral("ComboBox4"),
                          {QStringLiteral("元"), QStringLiteral("千元"), QStringLiteral("万元"), QStringLiteral("亿")},
                          580, 62, 80);
    stmtforms::makeLabel(panel, QStringLiteral("Label3"), QStringLiteral("格式"), 540, 94, 40);
    ComboBox1 = makeCombo(panel, QStringLiteral("ComboBox1"), {}, 580, 92, 100);

    Button1 = stmtforms::makeButton(panel, QStringLiteral("Button1"), QStringLiteral("导入"), 700, 30, 80);
    Button2 = stmtforms::makeButton(panel, QStringLiteral("Button2"), QStringLiteral("返回"), 700, 66, 80);

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setItemDelegate(new EntryCellDelegate(this, StringGrid1));
    // A typed key starts an edit that replaces the figure; a double click or F2 changes it in place.
    // A click alone only chooses the cell.
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    StringGrid1->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(StringGrid1, 1);

    connect(TableNameBox, &QComboBox::activated, this, &StatementEntryDialog::TableNameBoxChange);
    connect(ComboBox1, &QComboBox::activated, this, &StatementEntryDialog::formatChanged);
    connect(cj_cbbox, &QComboBox::activated, this, &StatementEntryDialog::cj_cbboxChange);
    for (int n = 1; n <= 18; ++n)
        connect(stmtforms::periodBox(JD_gpbox, n), &QCheckBox::clicked, this, &StatementEntryDialog::periodBoxClicked);
    connect(StringGrid1, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *item) { cellChanged(item->row(), item->column()); });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &StatementEntryDialog::yearChanged);
    connect(ComboBox4, &QComboBox::activated, this, &StatementEntryDialog::unitChanged);
    connect(Button1, &QPushButton::clicked, this, &StatementEntryDialog::writeClicked);
    connect(Button2, &QPushButton::clicked, this, &StatementEntryDialog::closeClicked);
}

void StatementEntryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    FormActivate();
    // The first figure typed goes into the grid's first row.
    startAtFirstCell();
    StringGrid1->setFocus();
}

void StatementEntryDialog::FormShow()
{
    Label7->setText(QStringLiteral("公司名称：") + m_company.Name);
    TableNameBox->setCurrentIndex(1);
    // The company's statements open in the format they are kept in.
    stmtforms::runHandler(this, QStringLiteral("提示窗"), [this] {
        showFormat(companyStatementFormat(m_company.Id, m_company.Code, chosenStatement().table,
                                          chosenStatement().kind, SpinEdit1->text()));
    });
    TableNameBoxChange();
    cj_cbboxChange();
}

// Runs once, at the first showing: a box closing must not reset the unit and the kind.
void StatementEntryDialog::FormActivate()
{
    ComboBox4->setCurrentIndex(0);
    cj_cbbox->setCurrentIndex(0);
}

void StatementEntryDialog::TableNameBoxChange()
{
    if (!mayDiscardTyped()) {
        // The grid still shows the statement and format typed into.
        TableNameBox->setCurrentIndex(m_loadedStatement);
        ComboBox1->setCurrentIndex(m_loadedFormat);
        return;
    }
    stmtforms::runHandler(this, QStringLiteral("提示窗"), [this] {
        LoadItemTemplate();
        DaTa();
    });
}

bool StatementEntryDialog::mayDiscardTyped()
{
    return m_typedCells.isEmpty()
           || platform::showMessage(entryDiscardQuestion(), QStringLiteral("写数据"), platform::MsgIcon::Question,
                                    platform::MsgButton::Yes | platform::MsgButton::No, platform::MsgButton::No, this)
                  == platform::MsgButton::Yes;
}

// Escape, the close box and 返回 all come here.
void StatementEntryDialog::reject()
{
    if (mayDiscardTyped())
        QDialog::reject();
}

void StatementEntryDialog::startAtFirstCell()
{
    StringGrid1->scrollToTop();
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        if (isCellEditable(1, r + 1)) {
            StringGrid1->setCurrentCell(r, 0);
            return;
        }
    }
}

void StatementEntryDialog::formatChanged()
{
    TableNameBoxChange();
}

void StatementEntryDialog::cj_cbboxChange()
{
    const PeriodKind kind = periodKindFromCaption(cj_cbbox->currentText()).value_or(PeriodKind::YearEnd);
    QList<int> shown;
    switch (kind) {
    case PeriodKind::YearEnd:
    case PeriodKind::Quarter: shown = {13, 14, 15, 16}; break;
    case PeriodKind::Half: shown = {17, 18}; break;
    case PeriodKind::Month: shown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; break;
    }
    for (int n = 1; n <= 18; ++n) {
        QCheckBox *box = stmtforms::periodBox(JD_gpbox, n);
        box->setVisible(shown.contains(n));
        box->setEnabled(kind != PeriodKind::YearEnd);
    }
    const bool months = kind == PeriodKind::Month;
    JD_gpbox->resize(months ? 255 : 145, JD_gpbox->height());
    stmtforms::arrangeVisibleBoxes(JD_gpbox, months ? 4 : 2);
    DaTa();
}

void StatementEntryDialog::periodBoxClicked()
{
    DaTa();
}

QList<PeriodChoice> StatementEntryDialog::chosenPeriods() const
{
    const PeriodKind kind = periodKindFromCaption(cj_cbbox->currentText()).value_or(PeriodKind::YearEnd);
    return entryPeriodChoices(kind, stmtforms::tickedBoxes(JD_gpbox, 18));
}

void StatementEntryDialog::DaTa()
{
    const QList<PeriodChoice> periods = chosenPeriods();
    if (periods.isEmpty())
        return; // the columns stay as they were
    StringGrid1->setColumnCount(int(periods.size()));
    // Figures typed into a column that is gone went with it.
    const int columns = StringGrid1->columnCount();
    m_typedCells.removeIf([columns](const std::pair<int, int> &cell) { return cell.second >= columns; });
    QStringList labels;
    for (const PeriodChoice &p : periods)
        labels << p.label;
    StringGrid1->setHorizontalHeaderLabels(labels);
    ensureCells();
    // Each column now stands for its period: the cells not typed into show its figures.
    refreshColumns();
    // A template loaded before the grid had columns has no current cell yet.
    if (!StringGrid1->currentIndex().isValid())
        startAtFirstCell();
}

void StatementEntryDialog::cellChanged(int row, int column)
{
    if (m_makingCells)
        return;
    m_typedCells.insert({row, column});
}

EntryBaseline StatementEntryDialog::loadBaseline() const
{
    return LoadEntryBaseline(TableNameBox->currentText(), m_company.Code, SpinEdit1->text(), chosenFormat());
}

void StatementEntryDialog::refreshGrid()
{
    if (m_loadedStatement < 0)
        return; // no template yet
    m_baseline.reset();
    m_baseline = loadBaseline();
    refreshColumns();
}

void StatementEntryDialog::refreshColumns()
{
    for (int c = 0; c < StringGrid1->columnCount(); ++c)
        refreshColumn(c);
}

void StatementEntryDialog::refreshColumn(int column)
{
    const QList<PeriodChoice> periods = chosenPeriods();
    // A column without a chosen period stands for no stored figures: what it shows is kept.
    const QString periodColumn = column < periods.size() ? periods.at(column).column : QString();
    QStringList codes;
    QStringList names;
    QList<std::optional<Amount>> stored;
    QList<std::optional<QString>> typed;
    QList<bool> itemRows; // the year holds the item's row, or the write makes one
    // In a budget an item without a budget is no budget, row or not.
    const bool budget = isBudgetTable(ValueTable());
    QSet<int> typedRows;
    for (const auto &[row, col] : std::as_const(m_typedCells))
        typedRows.insert(row);
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        const QString code = EntryRowCode(r + 1);
        itemRows << (budget || typedRows.contains(r) || (m_baseline && m_baseline->figures.contains(code)));
        codes << code;
        names << Cells(0, r + 1);
        const bool shown = periodColumn.isEmpty() && !Cells(column + 1, r + 1).isEmpty();
        stored << (m_baseline && !periodColumn.isEmpty() && !isSectionHeading(code)
                       ? m_baseline->shownFigure(code, periodColumn)
                       : std::nullopt);
        if (m_typedCells.contains({r, column}) || shown)
            typed << Cells(column + 1, r + 1);
        else
            typed << std::nullopt;
    }
    const TotalRuleSet *rules = entryTotalRuleSet(TableNameBox->currentText(), chosenFormat());
    const int position = periodColumn.isEmpty() ? -1 : periodBoxOfColumn(periodColumn) - 1;
    const EntryColumnLines lines{m_baseline ? &m_baseline->lines : nullptr, position, budget};
    const QStringList texts =
        entryColumnTexts(rules, codes, names, stored, typed, typedUnit(), m_showStored, {}, itemRows, lines);
    const QScopedValueRollback making(m_makingCells, true);
    for (int r = 0; r < texts.size(); ++r)
        if (QTableWidgetItem *item = StringGrid1->item(r, column); item && item->text() != texts.at(r))
            item->setText(texts.at(r));
}

StatementFormat StatementEntryDialog::chosenFormat() const
{
    return statementFormatFromCaption(ComboBox1->currentText()).value_or(StatementFormat::New);
}

const EntryStatement &StatementEntryDialog::chosenStatement() const
{
    const EntryStatement *s = findEntryStatement(TableNameBox->currentText());
    return s ? *s : entryStatements().first();
}

bool StatementEntryDialog::showFormat(StatementFormat format)
{
    if (chosenFormat() == format && ComboBox1->currentIndex() >= 0)
        return false;
    ComboBox1->setCurrentText(statementFormatCaption(format));
    return true;
}

void StatementEntryDialog::LoadItemTemplate()
{
    StringGrid1->setRowCount(0);
    m_typedCells.clear();
    m_baseline.reset();
    m_loadedStatement = TableNameBox->currentIndex();
    m_loadedFormat = ComboBox1->currentIndex();
    m_template = EntryTemplate{};
    m_template = LoadEntryTemplate(TableNameBox->currentText(), chosenFormat());
    m_computed = entryComputedItems(TableNameBox->currentText(), chosenFormat());
    StringGrid1->setRowCount(int(m_template.items.size()));
    for (int i = 0; i < m_template.items.size(); ++i) {
        auto *head = new QTableWidgetItem(m_template.items[i].name);
        head->setData(CodeRole, m_template.items[i].code);
        StringGrid1->setVerticalHeaderItem(i, head);
    }
    const QString caption = TableNameBox->currentText();
    const bool wide = caption == u"现金流量表" || caption == u"现金累计表";
    StringGrid1->verticalHeader()->setFixedWidth(wide ? 310 : 250);
    ensureCells();
    refreshGrid();
    startAtFirstCell();
}

// Every value cell carries an item: right-aligned; a heading's cells cannot be chosen, a total's
// can be looked at but not typed into.
void StatementEntryDialog::ensureCells()
{
    const QScopedValueRollback making(m_makingCells, true);
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        for (int c = 0; c < StringGrid1->columnCount(); ++c) {
            if (StringGrid1->item(r, c))
                continue;
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (isComputedRow(r + 1)) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setBackground(StringGrid1->palette().brush(QPalette::Window));
                item->setToolTip(QStringLiteral("合计数由各项自动计算"));
            } else if (!isCellEditable(c + 1, r + 1)) {
                item->setFlags(Qt::NoItemFlags);
            }
            StringGrid1->setItem(r, c, item);
        }
}

bool StatementEntryDialog::isCellEditable(int ACol, int ARow) const
{
    if (ACol < 1 || ARow < 1)
        return true;
    return !isSectionHeading(EntryRowCode(ARow)) && !isComputedRow(ARow);
}

bool StatementEntryDialog::isComputedRow(int ARow) const
{
    return ARow > 0 && m_computed.contains(EntryRowCode(ARow));
}

QString StatementEntryDialog::Cells(int ACol, int ARow) const
{
    if (ARow == 0) {
        const QTableWidgetItem *h = ACol > 0 ? StringGrid1->horizontalHeaderItem(ACol - 1) : nullptr;
        return h ? h->text() : QString();
    }
    if (ACol == 0) {
        const QTableWidgetItem *h = StringGrid1->verticalHeaderItem(ARow - 1);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *item = StringGrid1->item(ARow - 1, ACol - 1);
    return item ? item->text() : QString();
}

int StatementEntryDialog::RowCount() const
{
    return StringGrid1->rowCount() + 1;
}

int StatementEntryDialog::ColCount() const
{
    return StringGrid1->columnCount() + 1;
}

QString StatementEntryDialog::EntryRowCode(int Row) const
{
    const QTableWidgetItem *h = Row > 0 ? StringGrid1->verticalHeaderItem(Row - 1) : nullptr;
    return h ? h->data(CodeRole).toString() : QString();
}

int StatementEntryDialog::FindEntryRow(const QString &Code) const
{
    int found = 0;
    for (int r = 1; r < RowCount(); ++r)
        if (EntryRowCode(r) == Code)
            found = r;
    return found;
}

MoneyUnit StatementEntryDialog::typedUnit() const
{
    return moneyUnitFromLabel(ComboBox4->currentText()).value_or(MoneyUnit::Yuan);
}

void StatementEntryDialog::reportUnreadable(ParseStatus status)
{
    platform::showMessage(parseStatusMessage(status), QStringLiteral("提示信息"), platform::MsgIcon::Warning,
                          platform::MsgButton::Ok | platform::MsgButton::Cancel, platform::MsgButton::Ok, this);
}

void StatementEntryDialog::sayLater(const QString &text, platform::MsgIcon icon)
{
    QMetaObject::invokeMethod(
        this,
        [this, text, icon] {
            platform::showMessage(text, QStringLiteral("写数据"), icon, platform::MsgButton::Ok, platform::MsgButton::Ok,
                                  this);
        },
        Qt::QueuedConnection);
}

void StatementEntryDialog::cellEditFinished(int ACol, int ARow)
{
    if (ACol < 1 || ARow < 1 || ACol >= ColCount() || ARow >= RowCount())
        return;
    const ParsedAmount p = readEntryCell(Cells(ACol, ARow), itemMoneyUnit(Cells(0, ARow), typedUnit()));
    if (p.ok())
        return;
    // The box waits until the cell's editor has closed: a modal box inside the editor's own key
    // handling would take its focus away and delete it while it is still at work.
    const ParseStatus status = p.status;
    QMetaObject::invokeMethod(this, [this, status] { reportUnreadable(status); }, Qt::QueuedConnection);
}

void StatementEntryDialog::cellTextEdited(int ACol, int ARow, const QString &Value)
{
    if (m_makingCells || ACol < 1 || ARow < 1 || ACol >= ColCount() || ARow >= RowCount()
        || !isCellEditable(ACol, ARow))
        return;
    m_typedCells.insert({ARow - 1, ACol - 1});
    if (QTableWidgetItem *item = StringGrid1->item(ARow - 1, ACol - 1); item && item->text() != Value) {
        const QScopedValueRollback making(m_makingCells, true);
        item->setText(Value);
    }
    // While a figure is being typed, a cell that does not read counts as 0 without a word; it is
    // said once its edit ends (cellEditFinished).
    refreshColumn(ACol - 1);
}

void StatementEntryDialog::yearChanged()
{
    // With nothing typed, a year kept in the other format is shown in its own.
    bool reloaded = false;
    if (m_loadedStatement >= 0 && m_typedCells.isEmpty())
        stmtforms::runHandler(this, QStringLiteral("提示窗"), [this, &reloaded] {
            const std::optional<StatementFormat> own = yearStatementFormat(
                m_company.Id, m_company.Code, chosenStatement().table, chosenStatement().kind, SpinEdit1->text());
            if (own && showFormat(*own)) {
                reloaded = true;
                LoadItemTemplate();
                DaTa();
            }
        });
    if (!reloaded)
        stmtforms::runHandler(this, QStringLiteral("提示窗"), [this] { refreshGrid(); });
    startAtFirstCell();
    if (m_typedCells.isEmpty() || m_yearNoticePending)
        return;
    // Said once the year has settled: a run of arrow clicks gives one notice, for the last year.
    m_yearNoticePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_yearNoticePending = false;
            if (!m_typedCells.isEmpty())
                platform::showMessage(entryYearChangedText(SpinEdit1->text(), int(m_typedCells.size())),
                                      QStringLiteral("写数据"), platform::MsgIcon::Information, platform::MsgButton::Ok,
                                      platform::MsgButton::Ok, this);
        },
        Qt::QueuedConnection);
}

void StatementEntryDialog::unitChanged()
{
    refreshColumns();
}

void StatementEntryDialog::pasteFromClipboard()
{
    pasteFigures(QGuiApplication::clipboard()->text());
}

void StatementEntryDialog::pasteFigures(const QString &text)
{
    const int column = StringGrid1->currentColumn();
    const int first = StringGrid1->currentRow();
    if (column < 0 || first < 0)
        return;
    if (text.trimmed().isEmpty()) {
        sayLater(QStringLiteral("剪贴板中没有可粘贴的数据。"), platform::MsgIcon::Information);
        return;
    }
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.last().trimmed().isEmpty())
        lines.removeLast(); // a spreadsheet ends its copy with a line break
    const MoneyUnit unit = typedUnit();
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    QStringList figures;
    for (const QString &line : std::as_const(lines)) {
        QString figure = line.section(u'\t', 0, 0).trimmed();
        if (grouped.match(figure).hasMatch())
            figure.remove(u',');
        figures << figure;
    }
    if (first + figures.size() > StringGrid1->rowCount()) {
        sayLater(QStringLiteral("要粘贴的%1个数据超出了表格的最后一行，没有粘贴任何数据。").arg(figures.size()),
                 platform::MsgIcon::Warning);
        return;
    }
    for (int i = 0; i < figures.size(); ++i) {
        const int row = first + i;
        if (!isCellEditable(column + 1, row + 1))
            continue;
        const ParsedAmount p = parseEntryFigure(figures.at(i), itemMoneyUnit(Cells(0, row + 1), unit));
        if (!p.ok()) {
            sayLater(Cells(0, row + 1) + QStringLiteral("：粘贴的“") + figures.at(i) + QStringLiteral("”")
                         + parseStatusMessage(p.status) + QStringLiteral("没有粘贴任何数据。"),
                     platform::MsgIcon::Warning);
            return;
        }
    }
    {
        const QScopedValueRollback making(m_makingCells, true);
        for (int i = 0; i < figures.size(); ++i) {
            const int row = first + i;
            if (!isCellEditable(column + 1, row + 1))
                continue;
            StringGrid1->item(row, column)->setText(figures.at(i));
            m_typedCells.insert({row, column});
        }
    }
    refreshColumn(column);
    // A total among the lines is computed, not pasted: one that differs from its items is said.
    QStringList differing;
    for (int i = 0; i < figures.size(); ++i) {
        const int row = first + i;
        if (!isComputedRow(row + 1) || figures.at(i).isEmpty())
            continue;
        const ParsedAmount pasted = parseEntryFigure(figures.at(i), unit);
        const ParsedAmount computed = parseEntryFigure(Cells(column + 1, row + 1), unit);
        if (!pasted.ok() || pasted.value != computed.value)
            differing << Cells(0, row + 1) + QStringLiteral("粘贴为") + figures.at(i) + QStringLiteral("，各项合计为")
                             + Cells(column + 1, row + 1);
    }
    if (!differing.isEmpty())
        sayLater(QStringLiteral("合计数由各项自动计算，没有粘贴。以下合计数与各项的合计不符：\n") + differing.join(u'\n'),
                 platform::MsgIcon::Warning);
}

void StatementEntryDialog::moveToNextCell(int step)
{
    const int rows = StringGrid1->rowCount();
    const int cols = StringGrid1->columnCount();
    if (rows == 0 || cols == 0)
        return;
    const int cells = rows * cols;
    int pos = StringGrid1->currentRow() * cols + StringGrid1->currentColumn();
    for (int n = 0; n < cells; ++n) {
        pos = ((pos + step) % cells + cells) % cells;
        if (isCellEditable(pos % cols + 1, pos / cols + 1)) {
            StringGrid1->setCurrentCell(pos / cols, pos % cols);
            return;
        }
    }
}

void StatementEntryDialog::moveInColumn(int step)
{
    const int column = StringGrid1->currentColumn();
    for (int r = StringGrid1->currentRow() + step; r >= 0 && r < StringGrid1->rowCount(); r += step)
        if (isCellEditable(column + 1, r + 1)) {
            StringGrid1->setCurrentCell(r, column);
            return;
        }
}

// StringGrid1KeyDown and StringGrid1KeyPress while no cell is being edited: Enter moves on as Tab
// does, and a key that types something other than a figure does not start an edit.
bool StatementEntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            moveToNextCell(1);
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            pasteFromClipboard();
            return true;
        }
        // A key typed on a total is not lost without a word.
        const QModelIndex current = StringGrid1->currentIndex();
        const bool types = !key->text().isEmpty() && key->text().at(0).isPrint()
                           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (types && current.isValid() && isComputedRow(current.row() + 1)) {
            sayLater(QStringLiteral("“") + Cells(0, current.row() + 1) + QStringLiteral("”是合计数，由各项自动计算，不能直接输入。"),
                     platform::MsgIcon::Information);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void StatementEntryDialog::get_values()
{
    m_unit = typedUnit();
}

bool StatementEntryDialog::PSelecePrise() const
{
    return !chosenPeriods().isEmpty();
}

void StatementEntryDialog::writeClicked()
{
    stmtforms::runHandler(this, QStringLiteral("批示窗"), [this] {
        get_values();
        if (!PSelecePrise()) {
            platform::showMessage(entryNoPeriodText(), QStringLiteral("批示窗"), platform::MsgIcon::Warning,
                                  platform::MsgButton::Ok, platform::MsgButton::Ok, this);
            return;
        }
        if (m_typedCells.isEmpty()) {
            platform::showMessage(entryNothingTypedText(), QStringLiteral("批示窗"), platform::MsgIcon::Information,
                                  platform::MsgButton::Ok, platform::MsgButton::Ok, this);
            return;
        }
        EntryRequest request;
        request.companyId = m_company.Id;
        request.companyName = m_company.Name;
        request.companyCode = m_company.Code;
        request.year = SpinEdit1->text();
        request.statementCaption = TableNameBox->currentText();
        request.format = chosenFormat();
        request.periods = chosenPeriods();
        request.unit = m_unit;
        // Only the cells typed into are written, with the totals that follow them.
        for (int r = 1; r < RowCount(); ++r) {
            EntryRow row{EntryRowCode(r), Cells(0, r), {}, {}};
            for (int k = 1; k <= request.periods.size(); ++k) {
                row.texts << Cells(k, r);
                row.changed << m_typedCells.contains({r - 1, k - 1});
            }
            request.rows << row;
        }
        request.baseline = m_baseline;
        request.showStored = m_showStored;
        bool unchanged = false;
        // The totals left without a figure, and why: told only to a user who may see the stored
        // figures, for why names the items the year holds none for.
        QString uncomputedNote;
        try {
            const EntryPlan plan = PlanStatementEntry(request);
            unchanged = plan.changesNothing();
            // A user who may not see the stored figures is asked whenever the year holds data, about
            // the items typed: whether they differ from what is stored would tell it.
            const bool ask = plan.yearHasData && (!m_showStored || (!unchanged && plan.replacedFigures > 0));
            QStringList typedItems;
            for (const EntryRow &row : std::as_const(request.rows))
                if (row.changed.contains(true))
                    typedItems << row.name.trimmed();
            const QString question =
                m_showStored ? entryReplaceQuestion(request.year, request.statementCaption, plan.replacedFigures)
                                   + UncomputedTotalsNote(plan.uncomputed)
                             : entryReplaceUnseenQuestion(request.year, request.statementCaption, typedItems);
            if (ask
                && platform::showMessage(question, QStringLiteral("批示窗"), platform::MsgIcon::Question,
                                         platform::MsgButton::Yes | platform::MsgButton::No, platform::MsgButton::No, this)
                       != platform::MsgButton::Yes)
                return;
            if (!unchanged) {
                const EntryResult result = WriteStatementEntry(request);
                unchanged = result.unchanged;
                if (m_showStored && !unchanged)
                    uncomputedNote = UncomputedTotalsNote(result.uncomputed);
            }
        } catch (const EntryCellError &e) {
            // The keys go to the cell to correct, not to 导入 again.
            StringGrid1->setCurrentCell(e.row(), e.period());
            StringGrid1->setFocus();
            throw;
        } catch (const EntryBalanceError &e) {
            StringGrid1->setCurrentCell(std::max(0, FindEntryRow(QStringLiteral("100100")) - 1), e.period());
            StringGrid1->setFocus();
            throw;
        } catch (const StaleCellError &) {
            // Read again: the cells not typed into show what the other user saved; saving once more
            // writes the typed ones over it.
            refreshGrid();
            throw;
        }
        // The grid now shows what the year holds.
        m_typedCells.clear();
        refreshGrid();
        // The next figures (another year, another period) are typed from the top again.
        startAtFirstCell();
        StringGrid1->setFocus();
        // Nothing was written when nothing changed; a user who may not see the stored figures is not
        // told that what was typed is what they are.
        platform::showMessage(unchanged && m_showStored ? entryNothingChangedText() : entryDoneText() + uncomputedNote,
                              QStringLiteral("批示窗"), platform::MsgIcon::Information, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
    });
}

void StatementEntryDialog::closeClicked()
{
    close();
}
