/*
 * Asks for one line of text in a modal box preset with the caller's Value. An empty line can be
 * accepted too, so true does not mean that Value has text.
 */
#include "input_query.h"

#include <QInputDialog>

bool InputQuery(QWidget *Parent, const QString &Caption, const QString &Prompt, QString &Value)
{
    QInputDialog box(Parent);
    box.setObjectName(QStringLiteral("InputQuery"));
    box.setWindowTitle(Caption);
    box.setLabelText(Prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(Value);
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    if (box.exec() != QDialog::Accepted)
        return false;
    Value = box.textValue();
    return true;
}
