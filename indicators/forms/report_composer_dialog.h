#pragma once

#include "indicators/report_composer.h"

#include <QDialog>

#include <functional>

class TOutputWord;

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// 自定义图表 / 自定义分析报告 (定义图表, 定义报告): a report composed of saved tables, charts,
// factor-analysis texts and budget analyses, arranged as chapters, saved as a template and written
// into one document.
class ReportComposerDialog : public QDialog {
    Q_OBJECT
public:
    // ReportMode: 定义报告 (texts and budget analyses offered, templates read through the read
    // dialog), else 定义图表.
    ReportComposerDialog(bool ReportMode, const QStringList &Years, QWidget *parent = nullptr);

    void fillSourceTree();       // the source list of the chosen kind
    void fillTemplatePopup();
    void addClicked();           // 右移
    void sourceDoubleClicked(QTreeWidgetItem *Node);
    void removeClicked();        // 左移
    void moveUpClicked();        // 上移
    void moveDownClicked();      // 下移
    void selectAllClicked();     // 全   选
    void clearClicked();         // 清   空
    void saveClicked();          // 保  存
    void readTemplatesClicked(); // 读取模板
    void deleteTemplatesClicked(); // 删除模板
    void kindChanged();
    void addPeriodsClicked();
    void removePeriodsClicked();
    void analyseClicked();       // 分  析
    void loadTemplate(const QString &ItemId);

    QList<TComposerNode> nodes() const;
    QStringList periods() const;
    // The path of the document the last run saved.
    const QString &savedPath() const { return m_savedPath; }

    QList<QRadioButton *> sources; // RadioButton1 .. RadioButton5
    QTreeWidget *tw_Source = nullptr;
    QTreeWidget *Tw_Target = nullptr;
    QRadioButton *sameLevel = nullptr;  // 同级
    QRadioButton *childLevel = nullptr; // 下级
    QLineEdit *Edit3 = nullptr;
    QComboBox *cj_cbbox = nullptr;
    QListWidget *cybox = nullptr;
    QListWidget *clbox = nullptr;
    QListWidget *lsbox = nullptr;
    QPushButton *BitBtn6 = nullptr; // 读取模板
    QMenu *PopupMenu1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TComposerSource source() const;
    QTreeWidgetItem *copyNode(const QTreeWidgetItem *Source, QTreeWidgetItem *Parent);
    void appendTemplateOf(const QTreeWidgetItem *SourceNode);
    void forceSameLevelOnExhibit();
    void setTargetHint();
    QList<QTreeWidgetItem *> preOrder() const;
    // The node writers of a run; each returns whether it wrote into the document.
    bool writeTableNode(const TComposerNode &Node);
    bool writeChartNode(const TComposerNode &Node);
    bool writeFactorNode(const TComposerNode &Node, const QString &Label);
    bool writeBudgetNode(const TComposerNode &Node, const QString &Label);
    // A factor or budget item: Write puts it into the run's document, which is finished and saved
    // when it is the last node; false without an office suite.
    bool writeTextItem(const std::function<void(TOutputWord &)> &Write);

    bool m_reportMode;
    QString m_savedPath;
    bool m_runBegun = false;
};
