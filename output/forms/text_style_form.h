#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// 字体设置: lists the user's text-style sets and the system's set, shows one, adds a new set from
// the controls, deletes one and makes one the user's default for the Word reports.
class TextStyleDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextStyleDialog(QWidget *parent = nullptr);

public Q_SLOTS:
    void styleSetClicked();
    void saveClicked();
    void deleteClicked();
    void makeDefaultClicked();
    void closeClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void Refresh();
    QString selectedName() const;

    QTreeWidget *TreeView1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *YsName = nullptr;
    std::array<QFontComboBox *, 4> TitleFont{};
    std::array<QComboBox *, 4> TitleSize{};
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QPushButton *SpeedButton6 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *SpeedButton5 = nullptr;
    QPushButton *SpeedButton4 = nullptr;
};
