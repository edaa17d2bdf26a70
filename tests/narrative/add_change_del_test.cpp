#include "narrative/add_change_del.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

const TParam Row = {0.3, 0.1, -0.1, -0.3};

// Parts named by the given names, previous values 100 unless given.
QString paragraph(const QStringList &names, const TParam &cur, int mode = 0, int option = 0, TParam prev = {},
                  TDbParam thresholds = {}, const QString &incoming = QString())
{
    if (prev.isEmpty())
        prev = TParam(names.size(), 100);
    if (thresholds.isEmpty())
        thresholds = TDbParam(names.size(), Row);
    TAddChangeDel b(settingsIn());
    b.SetSubject(u("单位"));
    b.SetNames(names);
    b.SetItemName(u("管理费用"));
    b.SetThresholds(thresholds);
    b.SetCurrentValues(cur);
    b.SetPreviousValues(prev);
    b.SetCurrentLabel(u("2009年"));
    b.SetPreviousLabel(u("2008年"));
    QString text = incoming;
    b.Generate(mode, option, text);
    return text;
}

QStringList letters(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QString(QChar(u'A' + i));
    return names;
}

// The comparison sentence of a part with previous value 100, as the comparison class writes it.
QString rise(const char *name, int cur, const char *closing)
{
    return u(name) + u("2009年管理费用为") + QString::number(cur) + u(".00万元，与2008年的100.00万元相比，") + u(closing);
}

const QString H0 = QStringLiteral("从各单位情况来看，2009年各单位管理费用");

} // namespace

TEST(TAddChangeDel, FivePartsOrFewerEveryPartByMode)
{
    const QString a = rise("A", 150, "有较大幅度增长，增长了50.00%。");
    const QString b = rise("B", 95, "变化不大，变化了5.00个百分点。");
    EXPECT_EQ(paragraph({u("A"), u("B")}, {150, 95}, 0), u("从各单位来看：") + a + b);
    EXPECT_EQ(paragraph({u("A"), u("B")}, {150, 95}, 1), u("其主要原因是：") + a + b);
    EXPECT_EQ(paragraph({u("A"), u("B")}, {150, 95}, 2), u("主要是因为：A管理费用增长了50.00个百分点。B管理费用减少了5.00个百分点。"));
    // A part without a full row of thresholds, or unchanged in points, adds nothing.
    EXPECT_EQ(paragraph({u("A"), u("B")}, {150, 95}, 0, 0, {}, {Row, {0.3, 0.1}}), u("从各单位来看：") + a);
    EXPECT_EQ(paragraph({u("A"), u("B")}, {150, 100}, 2), u("主要是因为：A管理费用增长了50.00个百分点。"));
    EXPECT_EQ(paragraph({}, {}, 0), u("从各单位来看："));
    EXPECT_EQ(paragraph({}, {}, 1), u("其主要原因是："));
    EXPECT_EQ(paragraph({}, {}, 2), u("主要是因为："));
}

TEST(TAddChangeDel, SixToTenParts)
{
    // All grew: three fastest with their rates and the slowest.
    EXPECT_EQ(paragraph(letters(8), {110, 150, 130, 120, 105, 140, 115, 125}),
              H0 + u("均有不同程度的增长，其中B,F,C 增长最快，其管理费用分别比2008年期增长了50.00%、40.00%和30.00%。"
                     "增长幅度最小的是E，其管理费用的增长5.00%。"));
    // Equal rates: the slowest named is the fastest one.
    EXPECT_EQ(paragraph(letters(8), TParam(8, 110)),
              H0 + u("均有不同程度的增长，其中A,B,C 增长最快，其管理费用分别比2008年期增长了10.00%、10.00%和10.00%。"
                     "增长幅度最小的是A，其管理费用的增长10.00%。"));
    // Two grew and six fell.
    EXPECT_EQ(paragraph(letters(8), {150, 120, 90, 60, 80, 95, 70, 85}),
              H0 + u("有增有减，其中:") + rise("A", 150, "有较大幅度增长，增长了50.00%。")
                  + rise("B", 120, "有所增长，增长了20.00%。") + u("而D、G、E的管理费用有所下降，分别下降：40.00%、30.00%、20.00%。"));
    // Five grew, one fell, two unchanged: mixed, the single fall without "分别".
    EXPECT_EQ(paragraph(letters(8), {110, 120, 135, 140, 150, 90, 100, 100}),
              H0 + u("有增有减，其中:") + rise("E", 150, "有较大幅度增长，增长了50.00%。")
                  + rise("D", 140, "有较大幅度增长，增长了40.00%。") + rise("C", 135, "有较大幅度增长，增长了35.00%。")
                  + u("而F的管理费用有所下降，下降：10.00%。"));
    // All fell: the three steepest falls.
    EXPECT_EQ(paragraph(letters(7), {90, 80, 70, 60, 50, 40, 95}),
              H0 + u("均在下降，其中:") + rise("F", 40, "有较大幅度的下降，下降率为60.00%。")
                  + rise("E", 50, "有较大幅度的下降，下降率为50.00%。") + rise("D", 60, "有较大幅度的下降，下降率为40.00%。"));
    // Sign class -1 with a single negative rate: only that part is told.
    EXPECT_EQ(paragraph(letters(6), {80, 100, 100, 100, 100, 100}),
              H0 + u("均在下降，其中:") + rise("A", 80, "有所下降，降低了20.00%。"));
}

TEST(TAddChangeDel, MoreThanTenPartsAllGrew)
{
    // Rates 0.24 down to 0.13: four fast (12 × 0.3 = 3.6) and two slow (12 × 0.2 = 2.4).
    TParam cur;
    for (int i = 0; i < 12; ++i)
        cur << 124 - i;
    const QStringList names = letters(12);
    EXPECT_EQ(paragraph(names, cur, 0, 0),
              H0 + u("均有不同程度的增长,其中增长较快的有:A、B、C、D，分别增长24.00%、23.00%、22.00%、21.00%；"
                     "增长较慢的有：L、K，分别增长13.00%、14.00%。"));

    const auto s = [](const char *name, int value) {
        return rise(name, value, (u("有所增长，增长了") + QString::number(value - 100) + u(".00%。")).toUtf8().constData());
    };
    const QString fast = s("A", 124) + s("B", 123) + s("C", 122) + s("D", 121);
    const QString slow = s("L", 113) + s("K", 114);
    EXPECT_EQ(paragraph(names, cur, 0, 1),
              H0 + u("均有不同程度的增长,其中增长较快的有:A、B、C、D") + fast + u("；增长较慢的有：L、K") + slow);
    EXPECT_EQ(paragraph(names, cur, 0, 2),
              u("主要原因是，2009年各单位管理费用均有不同程度的增长,其中增长较快的有:A、B、C、D，") + fast
                  + u("；增长较慢的有：L、K，") + slow);
}

TEST(TAddChangeDel, MoreThanTenPartsMixedOrFalling)
{
    const QStringList names = letters(12);
    // Mixed rates, current values all >= 0: built onto the incoming text.
    EXPECT_EQ(paragraph(names, {120, 115, 90, 70, 100, 100, 100, 100, 100, 100, 100, 100}, 0, 0, {}, {}, u("前文")),
              u("前文") + H0 + u("有增有减，其中:A、B、E有所增长，分别增长20.00%、15.00%、0.00%；而D、C有所下降，分别下降：30.00%、10.00%。"));
    // All fell, current values >= 0: 12 × 0.2 = 2.4 gives the two steepest.
    TParam falling;
    for (int i = 1; i <= 12; ++i)
        falling << 100 - i;
    EXPECT_EQ(paragraph(names, falling), H0 + u("均在下降，其中:L、K下降较大，分别下降12.00%、11.00%。"));

    // Current values of both signs: comparison sentences; the growing parts' names are cleaned.
    const QStringList mixed = {u("（一）甲"), u("乙"), u("丙"), u("丁"), u("戊"), u("己"),
                               u("庚"),     u("辛"), u("壬"), u("癸"), u("子"), u("丑")};
    EXPECT_EQ(paragraph(mixed, {150, 120, -20, 100, 100, 100, 100, 100, 100, 100, 100, 100}),
              H0 + u("增长的有：") + rise("甲", 150, "有较大幅度增长，增长了50.00%。") + rise("乙", 120, "有所增长，增长了20.00%。")
                  + rise("丁", 100, "没有变化。") + u("而下降的有：丙管理费用本期出现下降，与上期相比下降120.00万元。"));

    // Current values all below 0: the parts that fell fastest.
    TParam negative;
    for (int i = 1; i <= 12; ++i)
        negative << -10 * i;
    EXPECT_EQ(paragraph(names, negative),
              H0 + u("全部下降，其中下降较快的有：L管理费用本期出现下降，与上期相比下降220.00万元。"
                     "K管理费用本期出现下降，与上期相比下降210.00万元。"));
}
