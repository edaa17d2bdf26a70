#pragma once

#include <QString>
#include <QWidget>

// A control of a dialog, named as the designer named it (its object name), with its text and
// place. For the controls whose constructor takes a text: labels, buttons, check and radio boxes,
// line edits, group boxes.
template <class Control>
Control *MakeControl(QWidget *Parent, const char *Name, const QString &Text, int X, int Y, int Width, int Height)
{
    auto *control = new Control(Text, Parent);
    if (Name)
        control->setObjectName(QLatin1String(Name));
    control->setGeometry(X, Y, Width, Height);
    return control;
}
