/*
 * Builds the dialog and keeps its list, its default label and its controls in step with the stored
 * style sets. A programmatic showing goes through FormActivate to Refresh, which rebuilds the
 * list; a click on an entry then copies that set into the controls. Saving reads the controls and
 * ignores the list selection, whereas deleting and choosing the default act on the selected entry.
 * Work on the stored sets runs inside RunGuarded, and the slots here accept the dialog only after
 * a default has been set.
 */
#include "text_style_form.h"

#include "output/text_style_sets.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/guarded_call.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

// The texts double as the stored values: saveClicked stores currentText and styleSetClicked looks
// the same text up again. Since the size boxes are not editable, a stored size whose spelling is
// missing here leaves the box as it was, so changing an entry cuts off the sets saved with it. The
// list is built once and shared by the four boxes.
const QStringList &sizeItems()
{
    static const QStringList items = {
        QStringLiteral("8"),    QStringLiteral("9"),    QStringLiteral("10"),   QStringLiteral("11"),
        QStringLiteral("12"),   QStringLiteral("14"),   QStringLiteral("16"),   QStringLiteral("18"),
        QStringLiteral("20"),   QStringLiteral("22"),   QStringLiteral("24"),   QStringLiteral("26"),
        QStringLiteral("一号"), QStringLiteral("小一"), QStringLiteral("二号"), QStringLiteral("小二"),
        QStringLiteral("三号"), QStringLiteral("小三"), QStringLiteral("四号"), QStringLiteral("小四"),
        QStringLiteral("五号"), QStringLiteral("小五")};
    return items;
}

// Returns true for Yes alone; whatever else the message box returns counts as a refusal.
bool askYesNo(const QString &text, QWidget *parent)
{
    return platform::showMessage(text, QStringLiteral("提示窗"), platform::MsgIcon::Information,
                                 platform::MsgButton::Yes | platform::MsgButton::No, platform::MsgButton::Yes, parent)
        == platform::MsgButton::Yes;
}

void plainMessage(const QString &text, QWidget *parent)
{
    platform::showMessage(text, QString(), platform::MsgIcon::None, platform::MsgButton::Ok, platform::MsgButton::Ok,
                          parent);
}

} // namespace

// Creates and wires the controls but reads no style sets; the list stays empty until showEvent
// runs Refresh.
TextStyleDialog::TextStyleDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FontFrm"));
    setWindowTitle(QStringLiteral("字体设置"));
    setFixedSize(560, 400);

    auto *listGroup = new QGroupBox(QStringLiteral("样式列表"), this);
    listGroup->setObjectName(QStringLiteral("GroupBox1"));
    listGroup->setGeometry(10, 8, 170, 340);
    TreeView1 = new QTreeWidget(listGroup);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setGeometry(8, 22, 154, 310);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 360, 200, 22);

    auto *nameLabel = new QLabel(QStringLiteral("样式名称"), this);
    nameLabel->setGeometry(196, 14, 60, 22);
    YsName = new QLineEdit(this);
    YsName->setObjectName(QStringLiteral("YsName"));
    YsName->setGeometry(262, 14, 286, 22);

    const QString groupTitles[4] = {QStringLiteral("大标题字体"), QStringLiteral("小标题字体"),
                                    QStringLiteral("正文字体"), QStringLiteral("表格内字体")};
    // The index i ties a group to its slot in FontNames and FontSizes: 0 large title, 1 small
    // title, 2 body, 3 table text. Object names start at GroupBox2 because the style list took
    // GroupBox1. Tops step by 62 from 44, so the fourth group runs from 230 to 286, just above the
    // spacing group at 292.
    for (int i = 0; i < 4; ++i) {
        auto *group = new QGroupBox(groupTitles[i], this);
        group->setObjectName(QStringLiteral("GroupBox%1").arg(i + 2));
        group->setGeometry(196, 44 + i * 62, 352, 56);
        TitleFont[i] = new QFontComboBox(group);
        TitleFont[i]->setObjectName(QStringLiteral("TitleFont%1").arg(i + 1));
        TitleFont[i]->setEditable(true);
        TitleFont[i]->setGeometry(10, 22, 220, 24);
        TitleSize[i] = new QComboBox(group);
        TitleSize[i]->setObjectName(QStringLiteral("TitleSize%1").arg(i + 1));
        TitleSize[i]->addItems(sizeItems());
        TitleSize[i]->setCurrentIndex(0);
        TitleSize[i]->setGeometry(240, 22, 100, 24);
    }

    auto *spacing = new QGroupBox(QStringLiteral("行间距"), this);
    spacing->setObjectName(QStringLiteral("GroupBox6"));
    spacing->setGeometry(196, 292, 352, 50);
    RadioButton1 = new QRadioButton(QStringLiteral("单倍行距"), spacing);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(10, 22, 100, 20);
    // The numbers in the names do not follow the spacing: RadioButton3 is 1.5 lines and
    // RadioButton2 is double. saveClicked and styleSetClicked depend on this pairing.
    RadioButton3 = new QRadioButton(QStringLiteral("1.5倍行距"), spacing);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setGeometry(120, 22, 100, 20);
    RadioButton2 = new QRadioButton(QStringLiteral("双倍行距"), spacing);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(230, 22, 100, 20);
    // Radio buttons with one parent exclude each other, so starting with one checked means that a
    // spacing is chosen from the outset.
    RadioButton1->setChecked(true);

    auto button = [this](const char *name, const QString &text, int x) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 356, 76, 28);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the name
        // field would then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    SpeedButton6 = button("SpeedButton6", QStringLiteral("保存"), 224);
    SpeedButton3 = button("SpeedButton3", QStringLiteral("删除"), 306);
    SpeedButton5 = button("SpeedButton5", QStringLiteral("设为默认"), 388);
    SpeedButton4 = button("SpeedButton4", QStringLiteral("返回"), 470);

    connect(TreeView1, &QTreeWidget::itemClicked, this, &TextStyleDialog::styleSetClicked);
    connect(SpeedButton6, &QPushButton::clicked, this, &TextStyleDialog::saveClicked);
    connect(SpeedButton3, &QPushButton::clicked, this, &TextStyleDialog::deleteClicked);
    connect(SpeedButton5, &QPushButton::clicked, this, &TextStyleDialog::makeDefaultClicked);
    connect(SpeedButton4, &QPushButton::clicked, this, &TextStyleDialog::closeClicked);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Refreshing on those would wipe the selection and a half-typed name.
void TextStyleDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TextStyleDialog::FormActivate()
{
    Refresh();
}

// Rereads the list and the default after a change. The selection and the name field are emptied,
// while fonts, sizes and spacing stay as they are, so they can be saved again under another name.
void TextStyleDialog::Refresh()
{
    RunGuarded(this, [this] {
        TreeView1->clear();
        for (const QString &name : StyleSetNames(CurUser().Id))
            TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{name}));
        const QString current = DefaultStyleSetName(CurUser().Id);
        // No stored default means that the system's set applies, so its name is shown instead of a
        // blank.
        Label1->setText(QStringLiteral("当前默认：") + (current.isEmpty() ? SystemStyleSetName : current));
        YsName->clear();
    });
}

// Gives an empty string when nothing is selected, which the slots take as a reason to do nothing.
QString TextStyleDialog::selectedName() const
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void TextStyleDialog::styleSetClicked()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    RunGuarded(this, [this, &name] {
        const TStyleSet set = ReadStyleSet(CurUser().Id, name);
        YsName->setText(name);
        for (int i = 0; i < 4; ++i) {
            // An empty font or size in the stored set leaves the control at its present value,
            // which may come from the set clicked before. The font box is editable, so setEditText
            // can show a font that this machine does not have.
            if (!set.FontNames[i].isEmpty())
                TitleFont[i]->setEditText(set.FontNames[i]);
            if (!set.FontSizes[i].isEmpty())
                TitleSize[i]->setCurrentText(set.FontSizes[i]);
        }
        // Reverses the coding of saveClicked: "0" single, "1" one and a half, "2" double. Any
        // other text leaves the present choice standing.
        if (set.LineSpacing == QLatin1String("0"))
            RadioButton1->setChecked(true);
        else if (set.LineSpacing == QLatin1String("1"))
            RadioButton3->setChecked(true);
        else if (set.LineSpacing == QLatin1String("2"))
            RadioButton2->setChecked(true);
    });
}

// Adds a set and does not overwrite: a name already taken comes back as NameExists, the user is
// told so, and the list is reread.
void TextStyleDialog::saveClicked()
{
    TStyleSet set;
    set.Name = YsName->text();
    if (set.Name.isEmpty()) {
        plainMessage(QStringLiteral("样式名称不能为空！"), this);
        return;
    }
    // Single spacing is the fallback of the chain. With RadioButton3 checked the set gets "1",
    // which styleSetClicked turns back into RadioButton3.
    set.LineSpacing = RadioButton3->isChecked() ? QStringLiteral("1")
        : RadioButton2->isChecked()             ? QStringLiteral("2")
                                                : QStringLiteral("0");
    for (int i = 0; i < 4; ++i) {
        set.FontNames[i] = TitleFont[i]->currentText();
        set.FontSizes[i] = TitleSize[i]->currentText();
    }
    RunGuarded(this, [this, &set] {
        if (AddStyleSet(CurUser().Id, set) == TAddStyleSetResult::NameExists) {
            plainMessage(QStringLiteral("样式名称已经存在！"), this);
            Refresh();
            return;
        }
        plainMessage(QStringLiteral("添加成功！"), this);
        Refresh();
    });
}

void TextStyleDialog::deleteClicked()
{
    const QString name = selectedName();
    // The system's set is shown in the list but must not be deleted, so a click on delete passes
    // over it without a question.
    if (name.isEmpty() || name == SystemStyleSetName)
        return;
    if (askYesNo(QStringLiteral("确定要删除'") + name + QStringLiteral("'吗？"), this))
        RunGuarded(this, [&name] { DeleteStyleSet(CurUser().Id, name); });
    // Runs after a refusal too, so the selection and the name field are cleared either way.
    Refresh();
}

// Unlike deleteClicked this accepts the system's set, which is how a user gets back to it.
void TextStyleDialog::makeDefaultClicked()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    if (!askYesNo(QStringLiteral("确定要设置'") + name + QStringLiteral("'为默认吗？"), this))
        return;
    // Set as the last step of the guarded call, so a failure in SetDefaultStyleSet leaves it false
    // and the dialog stays open for another try.
    bool done = false;
    RunGuarded(this, [&name, &done] {
        SetDefaultStyleSet(CurUser().Id, name);
        done = true;
    });
    if (done)
        accept();
}

void TextStyleDialog::closeClicked()
{
    reject();
}
