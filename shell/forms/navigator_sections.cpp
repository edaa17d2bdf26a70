// The navigator's six sections and their item list. Hidden in this build (the tree fills the
// column and nothing shows them); a section click and an item double-click work all the same.
#include "main_menu_entries.h"

#include "guarded_call.h"
#include "hand_overs.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The tag ties a section to its items in sectionItems() and its pictures in sectionImage(), and it
// decides which sections stand above the list after a click.
struct Section {
    const char *name;
    const char *caption;
    int tag;
};
// Tags rise in table order. relayoutNavigator() keeps this order within the upper and the lower
// group, so the sections always read 1 to 6 from top to bottom.
constexpr Section Sections[] = {{"FlatPanel1", "公司管理", 1},      {"PnlCorManage", "数据查看", 2},
                                {"PnlReportManage", "数据管理", 3}, {"PnlDataView", "指标分析", 4},
                                {"PnlReportAnalyze", "报告设置", 5}, {"Panel12", "系统维护", 6}};

// The items of each section with the menu command a double-click runs ("" for the statements
// of section 2, which show in the grid).
struct Item {
    const char *caption;
    // Must equal both the object name of an action in MainMenu2 and the name of its entry in
    // mainMenuEntries(); otherwise runMenuCommand() does nothing.
    const char *command;
};
// The lists are static, so the returned reference stays valid after the call. Section 1, which
// shows the tree, and unknown tags get the empty list.
const QList<Item> &sectionItems(int tag)
{
    static const QList<Item> none;
    static const QList<Item> statements{{"资产负债表", ""}, {"现金流量表", ""}, {"利润表", ""}, {"利润累计表", ""}, {"现金累计表", ""}};
    static const QList<Item> data{{"导入数据", "mnuImportData"}, {"手写数据", "mnuWriteData"},
                                  {"数据验证", "mnuValidateData"}, {"数据修改", "N64"},
                                  {"导出数据", "mnuExportData"},  {"数据删除", "mnuDeleteData"}};
    static const QList<Item> indicators{{"趋势分析", "mnuTrend"}, {"结构分析", "mnuStructure"}, {"图表展现", "mnuChartView"},
                                        {"企业间比较", "mnuCompanyCompare"}, {"杜邦分析", "mnuDuPont"}};
    static const QList<Item> settings{{"视图样式", "mnuChartStyles"}, {"图表设置", "mnuChartSettings"},
                                      {"模型设置", "mnuModelSettings"}, {"字体设置", "mnuFontSettings"}};
    static const QList<Item> system{{"修改密码", "mnuChangePassword"}, {"计算器", "N15"}};
    switch (tag) {
    case 2: return statements;
    case 3: return data;
    case 4: return indicators;
    case 5: return settings;
    case 6: return system;
    default: return none;
    }
}

// The picture of item i of a section's image list.
QIcon sectionImage(int tag, int index)
{
    // Row tag - 1 runs parallel to that section's list in sectionItems(), and nothing checks the
    // bounds: a new item needs its picture at the same position, and a section can have six at
    // most. For example, tag 5 with index 2 reads images[4][2], the picture for 模型设置.
    static const QStyle::StandardPixmap images[][6] = {
        {QStyle::SP_DirHomeIcon},
        {QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogListView, QStyle::SP_FileDialogContentsView,
         QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogStart},
        {QStyle::SP_DialogOpenButton, QStyle::SP_FileDialogNewFolder, QStyle::SP_DialogApplyButton,
         QStyle::SP_DialogResetButton, QStyle::SP_DialogSaveButton, QStyle::SP_DialogDiscardButton},
        {QStyle::SP_ArrowUp, QStyle::SP_FileDialogListView, QStyle::SP_ComputerIcon, QStyle::SP_DriveNetIcon,
         QStyle::SP_DirLinkIcon},
        {QStyle::SP_FileDialogContentsView, QStyle::SP_DesktopIcon, QStyle::SP_FileDialogDetailedView,
         QStyle::SP_FileIcon},
        {QStyle::SP_DialogYesButton, QStyle::SP_ComputerIcon}};
    return QApplication::style()->standardIcon(images[tag - 1][index]);
}

// Each item: the picture centred 4 pixels below its top, the caption centred 44 pixels below it;
// a chosen item on light blue with red text and a raised frame round the picture.
class SectionItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The caption starts 44 pixels down and is one line high, which leaves 2 pixels below it:
        // a font height of 14 gives items of 60. Keep this in step with the offsets in paint().
        return QSize(option.rect.width(), option.fontMetrics.height() + 46);
    }

    // Draws the whole item without the base class, so the look of the selection comes from here
    // and not from the style. The save() and restore() pair keeps the pens set here from leaking
    // into the next item.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, selected ? QColor(134, 179, 247) : option.palette.base().color());
        // In an item 160 wide the picture starts (160 - 32) / 2 = 64 pixels from the left.
        const QRect image(r.left() + (r.width() - 32) / 2, r.top() + 4, 32, 32);
        index.data(Qt::DecorationRole).value<QIcon>().paint(p, image);
        if (selected || focused) {
            p->setPen(Qt::white);
            // The frame runs 2 pixels outside the picture. White on the top and left with black on
            // the bottom and right makes it look raised; an item that has only the focus gets it
            // too.
            p->drawLine(image.topLeft() - QPoint(2, 2), image.topRight() + QPoint(2, -2));
            p->drawLine(image.topLeft() - QPoint(2, 2), image.bottomLeft() + QPoint(-2, 2));
            p->setPen(Qt::black);
            p->drawLine(image.bottomLeft() + QPoint(-2, 2), image.bottomRight() + QPoint(2, 2));
            p->drawLine(image.topRight() + QPoint(2, -2), image.bottomRight() + QPoint(2, 2));
        }
        p->setPen(selected ? QColor(Qt::red) : option.palette.text().color());
        const QRect text(r.left(), r.top() + 44, r.width(), option.fontMetrics.height());
        p->drawText(text, Qt::AlignHCenter | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        if (focused) {
            QStyleOptionFocusRect focus;
            focus.rect = r.adjusted(1, 1, -1, -1);
            focus.state = option.state;
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p);
        }
        p->restore();
    }
};

} // namespace

// Called at the end of buildNavigator(), since it needs PnlNavigator with its column and
// PnlUserManage. The buttons and the list are created hidden, and relayoutNavigator() then places
// them.
void MainWindow::buildNavigatorSections()
{
    for (const Section &s : Sections) {
        auto *section = new QPushButton(QString::fromUtf8(s.caption), PnlNavigator);
        section->setObjectName(QString::fromLatin1(s.name));
        section->setFlat(true);
        section->setProperty("tag", s.tag);
        // Matches the opening state: section 1 stands above the tree and the other five below.
        section->setProperty("dockedTop", s.tag == 1);
        section->hide();
        connect(section, &QPushButton::clicked, this, [this, section] {
            RunGuarded(this, [this, section] { navigatorSectionClicked(section); });
        });
        m_navigatorSections << section;
    }
    LstDetail = new QListWidget(PnlNavigator);
    LstDetail->setObjectName(QStringLiteral("LstDetail"));
    LstDetail->setItemDelegate(new SectionItemDelegate(LstDetail));
    LstDetail->hide();
    connect(LstDetail, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded(this, [this] { LstDetailDblClick(); }); });
    PnlUserManage->setProperty("tag", 1);
    relayoutNavigator();
}

// Rebuilds the column from the dockedTop properties alone, so callers change those first and then
// call this.
void MainWindow::relayoutNavigator()
{
    auto *column = static_cast<QVBoxLayout *>(PnlNavigator->layout());
    // takeAt() hands over the layout item, which must be deleted here; the widget it held survives
    // as a child of PnlNavigator and is added again below.
    while (column->count() > 0)
        delete column->takeAt(0);
    for (QPushButton *s : m_navigatorSections) {
        if (s->property("dockedTop").toBool())
            column->addWidget(s);
    }
    // The tree panel and the list are both placed with stretch 1; whichever is visible takes the
    // free height.
    column->addWidget(PnlUserManage, 1);
    column->addWidget(LstDetail, 1);
    for (QPushButton *s : m_navigatorSections) {
        if (!s->property("dockedTop").toBool())
            column->addWidget(s);
    }
}

void MainWindow::navigatorSectionClicked(QWidget *section)
{
    const int tag = section->property("tag").toInt();
    // Remembered for LstDetailDblClick(), which has only a row number and needs the tag to find
    // the list it belongs to.
    m_navigatorTag = tag;
    LstDetail->clear();
    if (tag == 1) {
        LstDetail->hide();
        PnlUserManage->show();
    } else {
        PnlUserManage->hide();
        LstDetail->show();
        const QList<Item> &items = sectionItems(tag);
        // Items go in by index without sorting, so a row of LstDetail is also the index into
        // sectionItems(). Each item adds itself to the list, which then owns it.
        for (int i = 0; i < items.size(); ++i)
            new QListWidgetItem(sectionImage(tag, i), QString::fromUtf8(items[i].caption), LstDetail);
    }
    // Sections up to the clicked one stand above the list, the others below it.
    if (section->property("dockedTop").toBool()) {
        // With sections 1 to 4 on top, a click on 2 sends 3 and 4 down and leaves 1 and 2.
        for (QPushButton *s : m_navigatorSections) {
            if (s->property("tag").toInt() > tag)
                s->setProperty("dockedTop", false);
        }
    } else {
        // With only section 1 on top, a click on 5 brings 2 to 5 up and leaves 6 below. A button
        // without a tag reads as 0 and keeps its place.
        for (QPushButton *s : m_navigatorSections) {
            const int t = s->property("tag").toInt();
            if (t != 0 && t <= tag)
                s->setProperty("dockedTop", true);
        }
    }
    relayoutNavigator();
}

// Runs a command as its menu entry would, under the same name and only if commandAllowed() agrees.
// An unknown or disallowed name ends silently.
void MainWindow::runMenuCommand(const char *name)
{
    QAction *action = MainMenu2->findChild<QAction *>(QLatin1String(name));
    if (!action || !commandAllowed(action->objectName()))
        return;
    for (const MenuEntry &entry : mainMenuEntries()) {
        // qstrcmp compares the characters, not the pointers. Entries without a command are passed
        // over.
        if (qstrcmp(entry.name, name) == 0 && entry.command)
            entry.command(this, action);
    }
}

void MainWindow::LstDetailDblClick()
{
    const int row = LstDetail->currentRow();
    const QList<Item> &items = sectionItems(m_navigatorTag);
    // currentRow() is -1 when no item is current, and this check must come before items[row] is
    // used below.
    if (m_navigatorTag < 2 || row < 0 || row >= items.size())
        return;
    if (m_navigatorTag == 2) {
        // A statement: to the statement view when the report buttons show, then that statement;
        // the view is the command 数据查看.
        if (!commandAllowed(QStringLiteral("N66")))
            return;
        // ToggleDataView() flips the view, so it is called only from the report view. It also sets
        // ComboBox1 to 利润表, so the chosen statement has to be set after it or it would be
        // overwritten.
        if (!statementViewShowing())
            ToggleDataView();
        ComboBox1->setCurrentText(QString::fromUtf8(items[row].caption));
        // Handed over even if the combo box already stood on this statement and setCurrentText()
        // changed nothing.
        THandOverCall call;
        call.Entry = LstDetail->objectName();
        handOver(QStringLiteral("TForm1.ComboBox1Change"), call);
        return;
    }
    // Only sections 3 to 6 get here, and all their items name a command.
    runMenuCommand(items[row].command);
}
