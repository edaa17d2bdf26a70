#include "line_items.h"

#include "appserver/stored_names.h"

#include <QRegularExpression>

#include <algorithm>

#include <cmath>

namespace statements {

namespace {

// The form names are compared in: without marks and blanks, 帐 as 账.
bool IsMatchMark(QChar c)
{
    switch (c.unicode()) {
    case u'：': case u'（': case u'）': case u'*': case u'”': case u'“': case u'"': case u'、': case u':': case u'(': case u')':
        return true;
    default:
        return c.isSpace();
    }
}

QString MatchForm(const QString &name)
{
    // Every line of a sheet is asked for: a name with nothing to drop or change is its own form.
    const auto changes = [](QChar c) { return c == u'帐' || IsMatchMark(c); };
    if (std::none_of(name.cbegin(), name.cend(), changes))
        return name;
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (IsMatchMark(c))
            continue;
        out += c == u'帐' ? QChar(u'账') : c;
    }
    return out;
}

// A bare name without any remark in brackets, also one inside it: "负债和所有者权益（或股东权益）总计"
// is 负债和所有者权益总计.
QString PlainLineName(const QString &bare)
{
    static const QRegularExpression remark(QStringLiteral("\\s*[（(][^（）()]*[）)]\\s*"));
    // Most names hold no bracket: no expression is run for them.
    if (!bare.contains(u'（') && !bare.contains(u'('))
        return bare;
    QString out = bare;
    return out.remove(remark);
}

bool IsHeadingItem(const LineItemNames &item)
{
    return IsHeadingLineName(item.name) || item.code.trimmed().size() == 2;
}

} // namespace

bool IsHeadingLineName(const QString &name)
{
    const QStringView n = QStringView(name).trimmed();
    return n.endsWith(u'：') || n.endsWith(u':');
}

QString ReadLineName(const QString &cell)
{
    return appserver::NameAsStored(cell);
}

bool HasNameMark(const QString &stored)
{
    return stored.contains(QChar(0xFEFF)) || stored.contains(QChar(0xFFFE));
}

QString StoredLineName(const QString &stored)
{
    return HasNameMark(stored) ? ReadLineName(stored) : stored;
}

namespace {

bool isAsciiSpace(QChar c)
{
    return c == u' ' || (c.unicode() >= 0x09 && c.unicode() <= 0x0D);
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isChineseNumeral(QChar c)
{
    return QStringView(u"一二三四五六七八九十百零〇").contains(c);
}

// The length of the numbering or sign a name starts with, with the white space around it: what
//   ^\s*(?:[（(]\s*[一二三四五六七八九十百零〇\d]+\s*[）)]|[一二三四五六七八九十百零〇]+\s*[、.．]|\d+\s*[、．]
//   |\d+\.(?!\d)|[减加]\s*[：:])\s*
// matches (\s and \d of ASCII, the first way that matches taken); -1 for none. Read by hand: a line's
// name is judged for every row an import reads, and an expression cost more than the judgement.
qsizetype numberingLength(QStringView s)
{
    const qsizetype n = s.size();
    const auto spaces = [&](qsizetype At) {
        while (At < n && isAsciiSpace(s[At]))
            ++At;
        return At;
    };
    const auto run = [&](qsizetype At, bool (*In)(QChar)) {
        while (At < n && In(s[At]))
            ++At;
        return At;
    };
    const auto oneOf = [&](qsizetype At, QStringView Set) { return At < n && Set.contains(s[At]); };
    const qsizetype i = spaces(0);
    // （一）, (2)
    if (oneOf(i, u"（(")) {
        const qsizetype from = spaces(i + 1);
        const qsizetype to = run(from, [](QChar c) { return isChineseNumeral(c) || isAsciiDigit(c); });
        if (to > from)
            if (const qsizetype close = spaces(to); oneOf(close, u"）)"))
                return spaces(close + 1);
    }
    // 一、 二. 三．
    if (const qsizetype to = run(i, isChineseNumeral); to > i)
        if (const qsizetype mark = spaces(to); oneOf(mark, u"、.．"))
            return spaces(mark + 1);
    if (const qsizetype to = run(i, isAsciiDigit); to > i) {
        // 1、 2．
        if (const qsizetype mark = spaces(to); oneOf(mark, u"、．"))
            return spaces(mark + 1);
        // 3. before anything but a digit
        if (to < n && s[to] == u'.' && !(to + 1 < n && isAsciiDigit(s[to + 1])))
            return spaces(to + 1);
    }
    // 减：, 加:
    if (oneOf(i, u"减加"))
        if (const qsizetype mark = spaces(i + 1); oneOf(mark, u"：:"))
            return spaces(mark + 1);
    return -1;
}

// Where a remark in brackets at the end of a name starts, with the white space before it: where
//   \s*[（(][^（）()]*[）)]\s*$
// first matches (\s of ASCII); -1 for none.
qsizetype remarkStart(QStringView s)
{
    const auto isBracket = [](QChar c) { return QStringView(u"（）()").contains(c); };
    qsizetype last = s.size(); // after the last character that is no white space
    while (last > 0 && isAsciiSpace(s[last - 1]))
        --last;
    if (last == 0 || (s[last - 1] != u'）' && s[last - 1] != u')'))
        return -1;
    qsizetype open = last - 2;
    while (open >= 0 && !isBracket(s[open]))
        --open;
    if (open < 0 || (s[open] != u'（' && s[open] != u'('))
        return -1;
    while (open > 0 && isAsciiSpace(s[open - 1]))
        --open;
    return open;
}

} // namespace

QString BareLineName(const QString &name)
{
    // A numbering or sign starts with one of these, a remark ends with a bracket: a name that does
    // neither (most) is only trimmed.
    static const QString starts = QStringLiteral("（(一二三四五六七八九十百零〇减加");
    const auto mayStart = [](const QString &text) { return !text.isEmpty() && (starts.contains(text[0]) || text[0].isDigit()); };
    const auto mayEnd = [](const QString &text) { return text.endsWith(u'）') || text.endsWith(u')'); };
    QString out = name.trimmed();
    while (mayStart(out)) {
        const qsizetype length = numberingLength(out);
        if (length < 0 || length >= out.size())
            break;
        out.remove(0, length);
    }
    while (mayEnd(out)) {
        const qsizetype start = remarkStart(out);
        if (start <= 0)
            break;
        out.truncate(start);
    }
    return out;
}

int LineNameSign(const QString &name)
{
    // The sign after one numbering at most, each read as BareLineName reads it: a numbering starts
    // with no 减 or 加, so a part read that starts with one is the sign.
    QStringView rest(name);
    for (int part = 0; part < 2; ++part) {
        const qsizetype length = numberingLength(rest);
        if (length < 0)
            return 0;
        qsizetype at = 0;
        while (isAsciiSpace(rest[at]))
            ++at;
        if (rest[at] == u'减')
            return -1;
        if (rest[at] == u'加')
            return 1;
        rest = rest.mid(length);
    }
    return 0;
}

bool IsSubItemLineName(const QString &name)
{
    return QStringView(name).trimmed().startsWith(u"其中");
}

QString SellingExpenseLineName()
{
    static const QString name = QChar(0xE5E5) + QStringLiteral("营业费用");
    return name;
}

LineItemRule::LineItemRule(const QList<LineItemNames> &items)
{
    m_parent.reserve(items.size());
    int above = -1;
    for (int i = 0; i < items.size(); ++i) {
        const bool sub = IsSubItemLineName(items[i].name);
        m_parent << (sub ? above : -1);
        if (!sub && !IsHeadingItem(items[i]))
            above = i;
    }
    // A form two items share names neither of them, unless the two are one item.
    const auto index = [&](int Forms::*kind, const QString &form, int i) {
        if (form.isEmpty())
            return;
        int &slot = m_forms[form].*kind;
        if (slot == Forms::kNone)
            slot = i;
        else if (slot >= 0 && items[slot].code.trimmed() != items[i].code.trimmed())
            slot = -1;
    };
    for (int i = 0; i < items.size(); ++i) {
        const LineItemNames &item = items[i];
        if (IsHeadingItem(item))
            continue;
        // Of two captions of one form, the later item's.
        if (const QString caption = MatchForm(item.caption); !caption.isEmpty())
            m_forms[caption].caption = i;
        index(&Forms::name, MatchForm(item.name), i);
        index(&Forms::bare, MatchForm(BareLineName(item.name)), i);
        index(&Forms::bare, MatchForm(BareLineName(item.caption)), i);
        index(&Forms::plain, MatchForm(PlainLineName(BareLineName(item.name))), i);
        index(&Forms::plain, MatchForm(PlainLineName(BareLineName(item.caption))), i);
    }
}

const LineItemRule::Forms *LineItemRule::formsOf(const QString &form) const
{
    const auto it = m_forms.constFind(form);
    return it == m_forms.cend() ? nullptr : &*it;
}

int LineItemRule::itemOf(const QString &lineName) const
{
    if (IsHeadingLineName(lineName))
        return -1;
    const QString form = MatchForm(lineName);
    if (form.isEmpty())
        return -1;
    // Most lines' forms are one whichever way they are read: each is looked up once.
    const Forms *own = formsOf(form);
    if (own && own->caption != Forms::kNone)
        return own->caption;
    if (own && own->name >= 0)
        return own->name;
    const QString bare = BareLineName(lineName);
    const QString bareForm = MatchForm(bare);
    const Forms *ofBare = bareForm == form ? own : formsOf(bareForm);
    if (!bareForm.isEmpty() && ofBare && ofBare->bare != Forms::kNone)
        return ofBare->bare;
    // Last, without the remarks inside the names: only where no other form decided.
    const QString plain = MatchForm(PlainLineName(bare));
    const Forms *ofPlain = plain == form ? own : plain == bareForm ? ofBare : formsOf(plain);
    return plain.isEmpty() || !ofPlain || ofPlain->plain == Forms::kNone ? -1 : ofPlain->plain;
}

bool LineItemRule::keepOwnNamesBesideCaptions(QList<int> &Items, const QStringList &LineNames) const
{
    QHash<int, QSet<QString>> forms; // of each item given, the forms of the lines giving it
    for (int l = 0; l < Items.size(); ++l)
        if (Items[l] >= 0)
            forms[Items[l]].insert(MatchForm(LineNames[l]));
    bool changed = false;
    for (int l = 0; l < Items.size(); ++l) {
        const int item = Items[l];
        if (item < 0 || forms.value(item).size() < 2)
            continue;
        const QString form = MatchForm(LineNames[l]);
        const Forms *forms = formsOf(form);
        const int own = forms && forms->name >= 0 ? forms->name : -1;
        if (!forms || forms->caption != item || own < 0 || own == item)
            continue;
        Items[l] = own;
        changed = true;
    }
    return changed;
}

bool LineItemRule::keepSubItemsUnderTheirLines(QList<int> &Items, const QStringList &LineNames, const QList<int> &Columns) const
{
    QHash<int, QList<int>> linesOf; // of each "其中" item given by a line
    for (int l = 0; l < Items.size(); ++l)
        if (Items[l] >= 0 && m_parent.value(Items[l], -1) >= 0)
            linesOf[Items[l]] << l;
    const QList<int> given = Items;
    bool gaveWay = false;
    const auto lineAbove = [&](int Line) {
        for (int l = Line - 1; l >= 0; --l)
            if (Columns.value(l) == Columns.value(Line) && !LineNames[l].trimmed().isEmpty() && !IsSubItemLineName(LineNames[l]))
                return given[l];
        return -1;
    };
    for (auto it = linesOf.cbegin(); it != linesOf.cend(); ++it) {
        if (it->size() < 2)
            continue;
        QList<int> under;
        for (int l : *it)
            if (lineAbove(l) == m_parent[it.key()])
                under << l;
        if (under.size() == 1)
            for (int l : *it)
                if (l != under.first()) {
                    Items[l] = -1;
                    gaveWay = true;
                }
    }
    return gaveWay;
}

SameItemLines FindSameItemLines(const QStringList &Items,
                                const std::function<const QList<std::optional<double>> &(int Line)> &Figures)
{
    // Two numbers are one figure when they differ by no more than a computed figure's noise.
    const auto same = [](double A, double B) {
        return std::fabs(A - B) <= 5e-7 + 1e-12 * std::max(std::fabs(A), std::fabs(B));
    };
    QHash<QString, QList<int>> byItem;
    QStringList order;
    for (int l = 0; l < Items.size(); ++l) {
        if (Items[l].isEmpty())
            continue;
        const QList<std::optional<double>> &figures = Figures(l);
        if (std::none_of(figures.cbegin(), figures.cend(), [](const std::optional<double> &v) { return v.has_value(); }))
            continue;
        QList<int> &lines = byItem[Items[l]];
        if (lines.isEmpty())
            order << Items[l];
        lines << l;
    }
    SameItemLines out;
    for (const QString &item : std::as_const(order)) {
        const QList<int> &lines = byItem[item];
        if (lines.size() < 2)
            continue;
        // The first number of each period, and whether a later one differs from it.
        QList<std::optional<double>> first;
        bool agree = true;
        for (int l : lines) {
            const QList<std::optional<double>> &figures = Figures(l);
            if (first.size() < figures.size())
                first.resize(figures.size());
            for (qsizetype k = 0; k < figures.size(); ++k) {
                if (!figures[k])
                    continue;
                if (!first[k])
                    first[k] = figures[k];
                else if (!same(*first[k], *figures[k]))
                    agree = false;
            }
        }
        for (int l : lines.mid(agree ? 1 : 0))
            (agree ? out.repeated : out.conflicting).insert(l);
    }
    return out;
}

} // namespace statements
