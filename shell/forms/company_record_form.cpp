/*
 * Edits one company record in a dialog used both for adding and for changing. PrepareAdd or
 * PrepareChange must run before the dialog is shown, because FormShow then loads the industries
 * and, for a change, notes the old name and industry from the fields. 确定 checks the fields first
 * and then goes to saveNew or saveChange; the dialog is accepted only after a save succeeded, and
 * most other results leave it open for another try.
 */
#include "company_record_form.h"

#include "guarded_call.h"

#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "shell/current_user.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

const QString kChangeCaption = QStringLiteral("修改公司");
const QString kAddCaption = QStringLiteral("添加公司");
const QString kCreatorLabel = QStringLiteral("创建人：");
constexpr int kCodeLength = 6;
constexpr int kVisibleIndustries = 15;

void errorBox(const QString &text, QWidget *parent)
{
    platform::showMessage(text, kAddCaption, platform::MsgIcon::Error, platform::MsgButton::Ok, platform::MsgButton::Ok,
                          parent);
}

QLabel *fieldLabel(const QString &text, QWidget *parent, int y)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(20, y, 76, 24);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent, int x)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, 170, 80, 28);
    // Enter in a field saves nothing.
    b->setAutoDefault(false);
    return b;
}

} // namespace

CompanyRecordDialog::CompanyRecordDialog(QWidget *parent) : QDialog(parent)
{
    buildControls();
}

void CompanyRecordDialog::buildControls()
{
    setObjectName(QStringLiteral("FrmAddCorpNew"));
    setWindowTitle(kAddCaption);
    setFixedSize(340, 214);

    fieldLabel(QStringLiteral("公司名称："), this, 20)->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(104, 20, 210, 24);

    fieldLabel(QStringLiteral("公司代码："), this, 56)->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(104, 56, 120, 24);
    // Holds for pasted text and setText too: "1234567" becomes "123456".
    Edit2->setMaxLength(kCodeLength);
    // Composed input would pass the key filter by.
    Edit2->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The filter sees each key before the line edit does, so a refused character never reaches the
    // field.
    Edit2->installEventFilter(this);

    feOrgID = new QLineEdit(this);
    feOrgID->setObjectName(QStringLiteral("feOrgID"));
    feOrgID->setGeometry(234, 56, 80, 24);
    // Never shown: the field only carries the organisation id from PrepareAdd to saveNew.
    feOrgID->setReadOnly(true);
    feOrgID->hide();

    fieldLabel(QStringLiteral("所属行业："), this, 92)->setObjectName(QStringLiteral("Label3"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(104, 92, 210, 24);
    ComboBox1->setEditable(false);
    ComboBox1->setMaxVisibleItems(kVisibleIndustries);

    lbUserName = new QLabel(kCreatorLabel, this);
    lbUserName->setObjectName(QStringLiteral("lbUserName"));
    lbUserName->setGeometry(104, 128, 210, 24);

    Button1 = button(QStringLiteral("Button1"), QStringLiteral("确定"), this, 80);
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("返回"), this, 180);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, ComboBox1);
    setTabOrder(ComboBox1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, &CompanyRecordDialog::okClicked);
    connect(Button2, &QPushButton::clicked, this, &CompanyRecordDialog::closeClicked);
}

bool CompanyRecordDialog::changingMode() const
{
    // The window title is the mode itself. Setting another title after PrepareChange would make
    // the dialog save a new company instead of changing the old one.
    return windowTitle() == kChangeCaption;
}

void CompanyRecordDialog::PrepareAdd(int OrgId)
{
    // Kept as text and turned back into a number by saveNew; if PrepareAdd was not called the
    // empty text gives organisation 0.
    feOrgID->setText(QString::number(OrgId));
    lbUserName->hide();
}

void CompanyRecordDialog::PrepareChange(const TNodeInfo &Node, const QString &CreatorName)
{
    setWindowTitle(kChangeCaption);
    Edit1->setText(Node.CorpName.trimmed());
    Edit2->setText(Node.Corpcode.trimmed());
    lbUserName->setText(kCreatorLabel + CreatorName);
    m_companyId = Node.id;
    // The industry list is still empty here, so only the id is kept and FormShow selects its entry
    // later.
    VocationIdText = QString::number(Node.Vocationid);
}

void CompanyRecordDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window system also sends show events, for instance when a minimized window is restored.
    // Running FormShow again then would reset the chosen industry and take a half-edited name for
    // the old one.
    if (event->spontaneous())
        return;
    // Centres the box: with a free area of 1920 x 1040 at 0,0 the centre is (959, 519), the box's
    // own is (169, 106), and it moves to (790, 413).
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    RunGuarded(this, [this] { FormShow(); });
}

void CompanyRecordDialog::FormShow()
{
    m_vocations = LoadVocations();
    // Each show fills the list anew; without clearing, the industries would appear twice after a
    // second show.
    ComboBox1->clear();
    for (const TVocation &v : std::as_const(m_vocations))
        ComboBox1->addItem(v.Name);
    if (!changingMode()) {
        // With no industries at all nothing is selected, and the empty text goes to the field
        // check when 确定 is clicked.
        ComboBox1->setCurrentIndex(m_vocations.isEmpty() ? -1 : 0);
        return;
    }
    // An id that is not among the loaded industries leaves the box without a choice instead of
    // showing a wrong one.
    const int row = VocationRowById(m_vocations, VocationIdText.trimmed().toInt());
    ComboBox1->setCurrentIndex(row < 0 ? -1 : ComboBox1->findText(m_vocations[row].Name, Qt::MatchExactly));
    feOrgID->hide();
    // The code of an existing company cannot change.
    Edit2->setEnabled(false);
    // Taken only after the industry has been selected, because both old values are read from what
    // the fields show.
    OldCorpName = Edit1->text();
    OldVocationName = ComboBox1->currentText();
}

bool CompanyRecordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // These keys can carry a control character as their text and would otherwise be judged as
        // code input. Backspace is not listed, so it does go through CodeKeyAction.
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Delete:
            return QDialog::eventFilter(watched, event);
        default:
            break;
        }
        // Keys that type nothing (arrows, Home ...) pass.
        if (!key->text().isEmpty() && codeKeyPressed(key->text().front()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool CompanyRecordDialog::codeKeyPressed(QChar key)
{
    // Judged against the text before the key takes effect. The result is true when the key must be
    // swallowed; a refused key is swallowed too, after its message.
    switch (CodeKeyAction(key, Edit2->text())) {
    case TCodeKey::Accept:
        return false;
    case TCodeKey::DropSilently:
        return true;
    case TCodeKey::Refuse:
        platform::showMessage(CodeKeyRefusedText(), QString(), platform::MsgIcon::None, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
        return true;
    }
    return true;
}

void CompanyRecordDialog::okClicked()
{
    const QString message = CompanyFieldsMessage(Edit1->text(), Edit2->text(), ComboBox1->currentText());
    if (!message.isEmpty()) {
        errorBox(message, this);
        return;
    }
    // A failing statement leaves the dialog open with the error shown.
    RunGuarded(this, [this] { changingMode() ? saveChange() : saveNew(); });
}

void CompanyRecordDialog::saveChange()
{
    try {
        // The old name and industry go along with the new ones, so that a record changed elsewhere
        // since it was read is reported as TCompanyChangedError and not overwritten.
        ChangeCompany(TCompanyChange{m_companyId, Edit1->text(), ComboBox1->currentText(), OldCorpName,
                                     OldVocationName, VocationIdText.trimmed().toLongLong()});
    } catch (const TCompanyChangedError &e) {
        // Stays set even when the user then leaves with 返回, because the stored record differs from
        // what the dialog was opened with.
        m_storedChanged = true;
        platform::showMessage(e.message(), kChangeCaption, platform::MsgIcon::Warning, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, this);
        // With the record gone there is nothing left to save, so the dialog closes without being
        // accepted.
        if (e.Deleted) {
            reject();
            return;
        }
        // The record as stored now is what a save is checked against from here on.
        Edit1->setText(e.StoredName);
        // The stored values replace what the user typed, so the change has to be entered again
        // before the next 确定.
        VocationIdText = QString::number(e.StoredVocationId);
        const int row = VocationRowById(m_vocations, int(e.StoredVocationId));
        ComboBox1->setCurrentIndex(row < 0 ? -1 : ComboBox1->findText(m_vocations[row].Name, Qt::MatchExactly));
        // Without new old values, the next save would be compared with the outdated ones and
        // stopped again.
        OldCorpName = Edit1->text();
        OldVocationName = ComboBox1->currentText();
        return;
    }
    accept();
}

void CompanyRecordDialog::saveNew()
{
    TNewCompany company;
    company.Name = Edit1->text();
    company.Code = Edit2->text();
    company.Vocation = ComboBox1->currentText();
    company.OrgId = feOrgID->text().trimmed().toInt();
    company.UserId = CurUser().Id;
    // The first try goes without ShareCode. A code already in use comes back as CodeInUse and
    // leads to the question; only a Yes leads to the second try.
    TAddCompanyResult result = AddCompany(company, &m_companyId);
    if (result == TAddCompanyResult::CodeInUse) {
        // Two companies of one code share its statements: the user is to know whose they are.
        company.SharedWith = CompanyNamesWithCode(company.Code);
        // The names go into the question and stay in SharedWith, so the second try carries exactly
        // the list the user agreed to.
        const QString question = SharedCodeQuestion(company.Code, company.SharedWith);
        if (platform::showMessage(question, kAddCaption, platform::MsgIcon::Question,
                                  platform::MsgButton::Yes | platform::MsgButton::No, platform::MsgButton::No, this)
            != platform::MsgButton::Yes)
            return;
        company.ShareCode = true;
        result = AddCompany(company, &m_companyId);
    }
    // Tested after both tries and not as alternatives to CodeInUse, since the second try can
    // itself end in a changed list or a name already taken.
    if (result == TAddCompanyResult::CodeChanged) {
        // Another desktop deleted or added a company of the code while the question was open.
        platform::showMessage(SharedCodeChangedText(company.Code, company.SharedWith, CompanyNamesWithCode(company.Code)),
                              kAddCaption, platform::MsgIcon::Warning, platform::MsgButton::Ok, platform::MsgButton::Ok,
                              this);
        return;
    }
    // The dialog stays open with the fields as typed, so the user can choose another name.
    if (result == TAddCompanyResult::NameExists) {
        errorBox(QStringLiteral("已经存在该公司名。"), this);
        return;
    }
    accept();
}

void CompanyRecordDialog::closeClicked()
{
    reject();
}
