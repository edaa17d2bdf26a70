/*
 * Shows a fixed-size box with a painted banner, the product title and a version line, and closes
 * it on a left click that hits no child widget. Every part is placed by pixels from the width and
 * the banner height, without a layout, so the labels must have their final size before they are
 * moved.
 */
#include "about_box.h"

#include "app_globals.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kWidth = 314;
constexpr int kBannerHeight = 49;

QPixmap bannerPicture()
{
    QPixmap picture(kWidth, kBannerHeight);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, kWidth, 0);
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    gradient.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    p.fillRect(picture.rect(), gradient);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.drawText(picture.rect().adjusted(14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Morvex"));
    return picture;
}

QLabel *textLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Without a layout the label has to take its size here; the constructor reads that width and
    // height to place the version texts.
    label->adjustSize();
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(kWidth, 142);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setGeometry(0, 0, kWidth, kBannerHeight);
    banner->setPixmap(bannerPicture());

    QLabel *title = textLabel(QStringLiteral("Label5"), ProductTitle(), this);
    QFont kai(QStringLiteral("楷体_GB2312"));
    // The families are tried in this order, so a system without the first still shows a Kai face
    // if it has one of the others.
    kai.setFamilies({QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN")});
    kai.setPixelSize(21);
    kai.setBold(true);
    title->setFont(kai);
    // textLabel measured the text in the default font; measured again here, or the larger bold
    // title would be cut off.
    title->adjustSize();
    title->move(12, kBannerHeight + 14);

    // The version line is four labels in a row.
    int x = 12;
    const QStringList parts{QStringLiteral("版本：V"), QStringLiteral("2.0.0"), QStringLiteral("（编译："),
                            QStringLiteral("2.0.0.182）")};
    for (int i = 0; i < parts.size(); ++i) {
        QLabel *part = textLabel(QStringLiteral("Label%1").arg(i + 1), parts[i], this);
        // Keeps the text 10 pixels above the lower edge: a label 16 high goes to y = 142 - 16 - 10
        // = 116.
        part->move(x, 142 - part->height() - 10);
        x += part->width();
    }
}

// The rect test matters because a release can arrive from outside the box when the button was
// pressed inside and the pointer then dragged away.
void AboutBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks on the labels arrive here too (they do not take mouse events); only the box's
    // own surface counts.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && !childAt(event->position().toPoint()))
        FormClick();
    else
        QDialog::mouseReleaseEvent(event);
}

void AboutBox::FormClick()
{
    close();
}
