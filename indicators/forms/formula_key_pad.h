#pragma once

// The keys of the two formula builders (编写指标 and 定义派生属性): + − × ÷, the brackets, square,
// power n, square root and n-th root, each named as designed, and what the keys that need no
// count do to the formula.

#include "indicators/formula_keys.h"

#include <QString>

#include <functional>

class QWidget;

// The ten keys in rows of five from (Left, Top), each Width × Height with the gaps given; a press
// reports the key's object name.
void MakeFormulaKeyPad(QWidget *Parent, int Left, int Top, int Width, int Height, int Gap,
                       const std::function<void(const QString &Key)> &Pressed);

// A refusal's message in a box "提示窗" (the count's with a warning icon, the others an error icon).
void ShowFormulaRefusal(QWidget *Parent, TFormulaRefusal Refusal);

// The key, unless it asks for a count first (Sbbn_LF, Sbbn_KLF): then false and nothing done.
bool ApplyFormulaKey(TFormulaKeys &Formula, const QString &Key, bool Enclose, QWidget *Parent);
