#include "narrative/corp_in_rise.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

struct Members {
    QStringList names;
    TParam cur, prev;
    long double curTotal, prevTotal;
};

QString explain(const Members &m, const QString &incoming = u("前文"), const char *unit = "万元")
{
    TCorpInRise r(settingsIn(unit));
    // A numbered caption with a bracketed part: the sentence uses it cleaned after the company name.
    r.SetItemName(u("一、利润总额(合并)"));
    r.SetItemCaption(u("利润总额"));
    r.SetNames(m.names);
    r.SetSubject(u("单位"));
    r.SetCorpName(u("甲集团"));
    r.SetCurrentTotal(m.curTotal);
    r.SetPreviousTotal(m.prevTotal);
    r.SetCurrentValues(m.cur);
    r.SetPreviousValues(m.prev);
    QString text = incoming;
    r.Generate(text);
    return text;
}

} // namespace

TEST(TCorpInRise, AllMembersRose)
{
    EXPECT_EQ(explain({{u("A"), u("B")}, {80, 60}, {50, 50}, 140, 100}),
              u("从增长情况来看，甲集团各单位收入普遍提高，增长最快的是A，其利润总额增长额占甲集团利润总额增加额的75.00%。"
                "其次为B， 其利润总额增长额占甲集团利润总额增加额的25.00%。"));
    EXPECT_EQ(explain({{u("A"), u("B"), u("C")}, {60, 80, 70}, {50, 50, 50}, 210, 150}),
              u("从增长情况来看，甲集团各单位收入普遍提高，增长最快的是B ，其利润总额增长额占甲集团利润总额增加额的50.00%。"
                "其次为C， 其利润总额增长额占甲集团利润总额增加额的33.33%。"
                "增长较少的单位是A ，其利润总额增长额占甲集团利润总额增加额的16.67%。"));
    // With four members the third largest increase is named, not the smallest.
    EXPECT_TRUE(explain({{u("A"), u("B"), u("C"), u("D")}, {60, 80, 70, 51}, {50, 50, 50, 50}, 261, 200})
                    .contains(u("增长较少的单位是A ，")));
    // Nothing changed: still the rise case, with shares of 0.
    EXPECT_EQ(explain({{u("A"), u("B"), u("C")}, {50, 50, 50}, {50, 50, 50}, 150, 150}),
              u("从增长情况来看，甲集团各单位收入普遍提高，增长最快的是A ，其利润总额增长额占甲集团利润总额增加额的0.00%。"
                "其次为B， 其利润总额增长额占甲集团利润总额增加额的0.00%。"
                "增长较少的单位是C ，其利润总额增长额占甲集团利润总额增加额的0.00%。"));
    // A group total of 0 gives shares of 0.
    EXPECT_TRUE(explain({{u("A"), u("B")}, {80, 60}, {50, 50}, 0, 100}).endsWith(u("增加额的0.00%。")));
    EXPECT_EQ(explain({{u("A")}, {80}, {50}, 80, 50}), u("前文"));
}

TEST(TCorpInRise, AllMembersFell)
{
    EXPECT_EQ(explain({{u("A"), u("B")}, {40, 20}, {50, 50}, 60, 100}),
              u("从发展情况来看，甲集团各单位收入普遍下降，下降最严重的是B，其减少的利润总额占甲集团利润总额总减少的75.00%。"
                "其次为A， 其减少的利润总额占甲集团利润总额总减少的25.00%。"));
    EXPECT_EQ(explain({{u("A")}, {40}, {50}, 40, 50}), QString());
}

TEST(TCorpInRise, ShortListsGiveTheSentenceWithoutTheMissingParts)
{
    // Sign class 1 with a single non-negative difference.
    EXPECT_EQ(explain({{u("A"), u("B"), u("C")}, {50, 40, 30}, {50, 50, 50}, 120, 150}),
              u("从增长情况来看，甲集团各单位收入普遍提高，增长最快的是A ，其利润总额增长额占甲集团利润总额增加额的0.00%。"));
    // Sign class -1 with a single negative difference.
    EXPECT_EQ(explain({{u("A"), u("B"), u("C")}, {45, 50, 50}, {50, 50, 50}, 145, 150}),
              u("从发展情况来看，甲集团各单位收入普遍下降，下降最严重的是A，其减少的利润总额占甲集团利润总额总减少的100.00%。"));
}

TEST(TCorpInRise, MixedMembers)
{
    EXPECT_EQ(explain({{u("A"), u("B"), u("C")}, {220, 85.5, 32}, {100, 50, 50}, 337.5, 200}),
              u("从发展情况看，使甲集团利润总额上升的单位有:A、B，分别使甲集团利润总额增长120.00万元、35.50万元;"
                "使甲集团利润总额减少的单位有:C，使甲集团利润总额下降18.00万元。"));
    // One rose, two fell, one unchanged (not named).
    EXPECT_EQ(explain({{u("A"), u("B"), u("C"), u("D")}, {100, 50, 40, 20}, {50, 50, 50, 50}, 210, 200}, QString(), "元"),
              u("从发展情况看，使甲集团利润总额上升的单位有:A，使甲集团利润总额增长500,000.00元;"
                "使甲集团利润总额减少的单位有:D、C，分别使甲集团利润总额下降300,000.00元、100,000.00元。"));
}

TEST(TCorpInRise, ItemNameIsCleaned)
{
    TCorpInRise r(settingsIn());
    r.SetItemName(u("一、利润总额(合并)"));
    EXPECT_EQ(r.GetItemName(), u("利润总额"));
}
