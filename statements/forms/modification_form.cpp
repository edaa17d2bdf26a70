/*
 * Edits the nineteen figures of one row against a snapshot, m_loaded, with which preview and save
 * compare the fields. The snapshot must exist before saveClicked runs: LoadRow takes it from the
 * stored row, or showEvent takes it from the fields when the opener filled them itself.
 * saveClicked previews, asks, saves, emits refreshTable and accepts; a stale row is reloaded
 * instead and the dialog stays open. Closing leads through done(), which carries out a pending
 * recode once.
 */
#include "modification_form.h"

#include "statements/periods.h"

#include "platform/message_box.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace statements;

// The company is copied, but the context is held by reference: it must outlive the dialog, and its
// current table is read anew at each load, save and recode, so it should not change while the
// dialog is open.
DataModificationDialog::DataModificationDialog(const TStatementCompany &company, TAnalysisContext &context, QWidget *parent)
    : QDialog(parent), m_company(company), m_context(context)
{
    buildControls();
}

void DataModificationDialog::buildControls()
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("数据修改"));
    setFixedSize(470, 330);

    stmtforms::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("名  称"), 16, 16, 50);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(70, 14, 220, 24);
    // Tab skips the name, so the keyboard moves among the figures; a click still reaches it and,
    // through the event filter, nameClicked.
    Edit1->setFocusPolicy(Qt::ClickFocus);
    Edit1->installEventFilter(this);

    stmtforms::makeLabel(this, QStringLiteral("Label2"), QStringLiteral("年份"), 310, 16, 40);
    edt1 = new QLineEdit(this);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setReadOnly(true);
    edt1->setGeometry(350, 14, 100, 24);

    auto *figures = new stmtforms::FigureKeyFilter(false, this);
    for (int n = 1; n <= 19; ++n) {
        // Four columns: the months in three rows, then the quarters, then the halves and the year.
        const int slot = n - 1;
        // Box 13 has slot 12, thus column 0 of row 3: x = 16, y = 56 + 3 * 40 = 176.
        const int x = 16 + (slot % 4) * 112;
        const int y = 56 + (slot / 4) * 40;
        stmtforms::makeLabel(this, QStringLiteral("Label%1").arg(n + 2), periodBoxCaption(n), x, y + 2, 44);
        auto *edit = new QLineEdit(this);
        // Shifted by one because Edit1 is the name: box 1 is Edit2 and box 19 is Edit20. The
        // labels are shifted by two for the same reason.
        edit->setObjectName(QStringLiteral("Edit%1").arg(n + 1));
        edit->setGeometry(x + 44, y, 60, 24);
        edit->setAlignment(Qt::AlignRight);
        // Qt calls the filter installed last first, so the dialog sees an event before the figure
        // filter can drop it.
        edit->installEventFilter(figures);
        edit->installEventFilter(this);
        m_periodEdits[slot] = edit;
    }

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(16, 286, 220, 24);
    // Stays hidden until nameClicked fills it; while it is empty, FormClose does nothing.
    ComboBox1->hide();

    BitBtn1 = stmtforms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), 370, 284);
    connect(BitBtn1, &QPushButton::clicked, this, &DataModificationDialog::saveClicked);
}

bool DataModificationDialog::LoadRow(const QString &itemCode, const QString &propertyCode, const QString &name, const QString &year)
{
    ItemCode = itemCode;
    PropertyCode = propertyCode;
    // key() reads the name and the year out of these two fields, so they must be filled before the
    // row is looked up.
    Edit1->setText(name);
    edt1->setText(year);
    const ModificationRow row = LoadModificationRow(key(), m_context.CurCorpCode, m_context.MoneyUnitLabel());
    // Leaves before the figures and the snapshot are touched, though the codes, name and year are
    // already the new ones. For other tables a missing row is no failure, and the texts of the
    // returned row are shown.
    if (!row.found && isPropertyDetailTable(m_context.CurTableName))
        return false;
    for (int c = 0; c < 19; ++c)
        m_periodEdits[c]->setText(row.texts[c]);
    m_loaded = row;
    m_loadedFirstField = row.texts[0];
    m_rowLoaded = true;
    return true;
}

void DataModificationDialog::reload()
{
    // The row is looked up by the name in the field, so a name edited meanwhile is first set back
    // to the loaded one.
    Edit1->setText(m_loaded.name);
    // Lowered first, so that it stays down when LoadRow returns false; LoadRow raises it again on
    // success.
    m_rowLoaded = false;
    // The arguments refer to the dialog's own members. That works because LoadRow has finished
    // reading the name when it overwrites m_loaded; keep that order.
    LoadRow(ItemCode, PropertyCode, m_loaded.name, edt1->text());
}

void DataModificationDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog shown a second time can carry out a recode again when it closes.
    m_closing = false;
    if (!m_rowLoaded) {
        // Filled by the opener field by field: the stored figures are what those fields show.
        m_loaded = LoadModificationRow(key(), m_context.CurCorpCode, m_context.MoneyUnitLabel());
        m_loadedFirstField = periodEdit(1)->text();
        // The stored row supplies everything but the texts; these come from the fields, so only
        // edits made after showing count as changes.
        for (int c = 0; c < 19; ++c)
            m_loaded.texts[c] = m_periodEdits[c]->text();
        m_rowLoaded = true;
    }
}

ModificationKey DataModificationDialog::key() const
{
    ModificationKey k;
    k.table = m_context.CurTableName;
    k.companyCode = m_company.Code;
    k.itemCode = ItemCode;
    k.propertyCode = PropertyCode;
    // Taken from the field at the moment of the call, not from the snapshot, so an edited name
    // goes into the key.
    k.name = Edit1->text().trimmed();
    k.year = edt1->text();
    k.companyId = m_company.Id;
    k.companyName = m_company.Name;
    return k;
}

bool DataModificationDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::MouseButtonRelease)
        nameClicked();
    // A figure field is entered with its figure selected, so what is typed replaces it; after the
    // click has placed the caret.
    if (event->type() == QEvent::FocusIn)
        if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && edit != Edit1)
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    // Nothing is consumed here: the click and the focus change still reach the field.
    return QDialog::eventFilter(watched, event);
}

void DataModificationDialog::nameClicked()
{
    QLineEdit *first = periodEdit(1);
    // An ordinary figure in the 1月 field ends the matter here, so a click on the name has no
    // effect in normal use.
    if (!recodeModeRequested(first->text()))
        return;
    // The access code is no figure of the row: the field gets its value back before anything can
    // save it.
    first->setText(m_loadedFirstField.isEmpty() ? QStringLiteral("0") : m_loadedFirstField);
    stmtforms::runHandler(this, QStringLiteral("数据修改"), [this] {
        ComboBox1->clear();
        for (const RecodeChoice &c : LoadRecodeChoices(m_context.CurTableName, m_company.Code))
            ComboBox1->addItem(c.name, c.code);
        // Adding to an empty combo box selects its first entry. Without this reset, closing the
        // dialog would recode the row to that item although nobody chose it.
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->show();
    });
}

void DataModificationDialog::saveClicked()
{
    stmtforms::runHandler(this, QStringLiteral("数据修改"), [this] {
        std::array<QString, 19> texts;
        // A figure taken away leaves the period without one (a typed 0 is a figure).
        for (int c = 0; c < 19; ++c)
            texts[c] = m_periodEdits[c]->text();
        const ModificationKey k = key();
        const ModificationPreview preview =
            PreviewModification(k, m_context.CurCorpCode, m_loaded, texts, m_context.MoneyUnitLabel());
        // The question comes only when figures change; otherwise the save goes ahead unasked. Any
        // answer but Yes leaves the lambda, and the dialog stays open with the typed values.
        if (preview.figuresChange()
            && platform::showMessage(modificationQuestion(k, preview), QStringLiteral("数据修改"),
                                     platform::MsgIcon::Question, platform::MsgButton::Yes | platform::MsgButton::No,
                                     platform::MsgButton::Yes, this)
                   != platform::MsgButton::Yes)
            return;
        ModificationResult saved;
        try {
            saved = SaveModification(k, m_context.CurCorpCode, m_loaded, texts, m_context.MoneyUnitLabel());
        } catch (const StaleCellError &) {
            // The fields and the table show the stored row again before the message says why.
            reload();
            Q_EMIT refreshTable(refreshAfterModification(m_context.CurTableName));
            // Hands the error to runHandler for its message and skips accept().
            throw;
        }
        // Emitted before the message and before accept(), so the table is asked to refresh while
        // the dialog is still open.
        Q_EMIT refreshTable(refreshAfterModification(m_context.CurTableName));
        if (!saved.uncomputed.isEmpty())
            platform::showMessage(modificationSavedText(saved), QStringLiteral("数据修改"),
                                  platform::MsgIcon::Information, platform::MsgButton::Ok, platform::MsgButton::Ok, this);
        // Leads into done() and so into FormClose, which has its own runHandler: a recode that
        // fails shows its message there and does not stop the closing.
        accept();
    });
}

void DataModificationDialog::FormClose()
{
    // Index -1 means the list was never offered or nothing was picked, which is the usual case.
    if (ComboBox1->currentText().isEmpty() || ComboBox1->currentIndex() < 0)
        return;
    const QString code = ComboBox1->currentData().toString();
    stmtforms::runHandler(this, QStringLiteral("数据修改"), [this, &code] {
        // The name and year in the fields identify the row; the code is that of the item picked.
        RecodeRow(m_context.CurTableName, m_company.Code, Edit1->text().trimmed(), edt1->text(), code, m_company.Id,
                  m_company.Name);
    });
}

// Every way of closing passes here, the close box included.
void DataModificationDialog::done(int result)
{
    // A message box opened by FormClose runs its own event loop, in which done() could be entered
    // again; raising the flag beforehand keeps the recode from running twice.
    if (!m_closing) {
        m_closing = true;
        FormClose();
    }
    QDialog::done(result);
}
