#include "formula_key_pad.h"

#include "platform/message_box.h"

#include <QToolButton>

void MakeFormulaKeyPad(QWidget *Parent, int Left, int Top, int Width, int Height, int Gap,
                       const std::function<void(const QString &Key)> &Pressed)
{
    const struct {
        const char *name;
        const char *text;
    } keys[] = {{"sbt_add", "+"},    {"sbt_sub", "-"},    {"sbt_times", "×"}, {"sbt_div", "÷"},   {"sbt_leftK", "("},
                {"sbt_rightk", ")"}, {"Sbbn_PF", "x²"}, {"Sbbn_LF", "xⁿ"},  {"Sbbn_KF", "√x"}, {"Sbbn_KLF", "ⁿ√x"}};
    int i = 0;
    for (const auto &k : keys) {
        auto *b = new QToolButton(Parent);
        b->setObjectName(QLatin1String(k.name));
        b->setText(QString::fromUtf8(k.text));
        b->setGeometry(Left + (i % 5) * (Width + Gap), Top + (i / 5) * (Height + Gap), Width, Height);
        const QString name = b->objectName();
        QObject::connect(b, &QToolButton::clicked, Parent, [Pressed, name] { Pressed(name); });
        ++i;
    }
}

void ShowFormulaRefusal(QWidget *Parent, TFormulaRefusal Refusal)
{
    if (Refusal == TFormulaRefusal::None)
        return;
    platform::showMessage(FormulaRefusalText(Refusal), QStringLiteral("提示窗"),
                          Refusal == TFormulaRefusal::IllegalCount ? platform::MsgIcon::Warning : platform::MsgIcon::Error,
                          platform::MsgButton::Ok, platform::MsgButton::Ok, Parent);
}

bool ApplyFormulaKey(TFormulaKeys &Formula, const QString &Key, bool Enclose, QWidget *Parent)
{
    if (Key == u"sbt_add")
        Formula.addOperator(u'+');
    else if (Key == u"sbt_sub")
        Formula.addOperator(u'-');
    else if (Key == u"sbt_times")
        Formula.addOperator(u'*');
    else if (Key == u"sbt_div")
        Formula.addOperator(u'/');
    else if (Key == u"sbt_leftK")
        Formula.openBracket();
    else if (Key == u"sbt_rightk")
        ShowFormulaRefusal(Parent, Formula.closeBracket());
    else if (Key == u"Sbbn_PF")
        Formula.square(Enclose);
    else if (Key == u"Sbbn_KF")
        Formula.squareRoot(Enclose);
    else
        return false;
    return true;
}
