#pragma once

// Number <-> text conversions that reproduce the Delphi RTL's output digit for digit. Stored
// formulas, report texts and sentence rules were written against that output (15-digit general
// format, picture patterns such as "##,#0.00", printf-like "%18.2f"), so it has to match exactly.
//
// All functions use "." as decimal separator and "," as thousands separator, whatever the locale.
// Rounding decides on the decimal value: the value (an 80-bit long double; a double converts
// exactly) is written with 18 significant decimal digits as Delphi writes it, settled at the 15 a
// double holds for certain when the text keeps fewer, and that digit string is rounded half away
// from zero. So one figure
// reads alike whether a table computed it as a double or a text as a long double: the double 2.675
// (really 2.67499999999999982...) formats as 2.68, as 2.675L does. A value that rounds to zero is
// written without a minus sign.

#include <QString>

#include <stdexcept>

// A text that is no number (Delphi's EConvertError).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An arithmetic fault: overflow, or a negative base with a fractional power (Delphi's EMathError).
class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// FloatToStr: up to 15 significant digits, trailing zeros dropped; fixed notation when the decimal
// exponent is between -4 and 14, else "1.5E-5" / "1.23456789012346E15" (no "+", no leading zeros).
// Zero is "0"; NaN and infinities give "NAN", "INF", "-INF".
QString FloatToStrGeneral(long double v);

// The digits of a mantissa ("1.5", no sign) with the decimal point moved by Exponent places, in
// plain decimal notation: ("1.5", -5) gives "0.000015", ("1.5", 3) "1500".
QString ShiftedDecimalPoint(const QString &Mantissa, int Exponent);

// StrToFloatDelphi(FloatToStrGeneral(v)) for a double, without the text: the value an arithmetic
// step is read back as when its result travels as text (+0 for zero and -0). Exact: values whose
// digits cannot be settled by integer arithmetic take the text way.
long double GeneralFloatValue(double v);

// FormatFloat(pattern, value): picture formatting. Supported: "0" and "#" digit placeholders, the
// first "." as decimal point, "," anywhere for thousands grouping, "E+"/"E-"/"e+"/"e-" with up to
// four "0" for scientific form, quoted literals ('..' or ".."), other characters copied, and up to
// three ";"-separated sections (positive;negative;zero). An empty pattern, or a value of 10^18 or
// more in a non-scientific pattern, gives the general format.
QString FormatFloat(const QString &pattern, long double v);

// Format(fmt, [v]) for one argument: "%[-][width][.prec]f" (fixed, default 2 decimals, no
// grouping), "%[-][width][.prec]d" (v must be whole), "%[-][width][.prec]s" (v in general format)
// and "%%". Width pads with blanks on the left ("-": on the right). Any other conversion, a second
// argument or a fractional value for "%d" throws EConvertError.
QString FormatDelphi(const QString &fmt, long double v);

// StrToFloat: optional blanks, sign, digits with an optional ".", optional exponent. Throws
// EConvertError otherwise ("1.2.3", "", "1E").
long double StrToFloatDelphi(const QString &text);
bool TryStrToFloatDelphi(const QString &text, long double &value);

// StrToInt: optional blanks and sign, then decimal digits; throws EConvertError otherwise.
int StrToIntDelphi(const QString &text);
