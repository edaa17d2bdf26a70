#pragma once

#include <QDialog>

class QLabel;

// 关于: the product title and the version. A click on the box's own surface closes it; a
// click on its pictures or texts does not.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FormClick();
};
