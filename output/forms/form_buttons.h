#pragma once

#include <QPushButton>
#include <QString>

// A push button at a fixed place, named for the tests, that Enter does not press.
inline QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int x, int y, int w = 90)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 26);
    b->setAutoDefault(false);
    return b;
}
