#pragma once

#include <QString>

class QWidget;

// A one-line question in a modal box (object name "InputQuery"): true with the typed text in
// Value when OK was pressed; Value keeps what it held when the box is cancelled.
bool InputQuery(QWidget *Parent, const QString &Caption, const QString &Prompt, QString &Value);
