/*
 * Checks the sentences that TProfferToCorp and TUnitSonComposing build from member names, member
 * amounts and a group total. Three helpers construct a fresh builder, feed it through its setters,
 * let it work on a copy of an incoming text and return the result, so the tests compare whole
 * strings. The incoming text 前文 acts as a marker that tells a replaced or emptied text from one
 * left untouched. Shares are taken against the total passed in, which need not equal the sum of
 * the members.
 */
#include "narrative/composition_builders.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

// Counts up from the code point of A, so letters(3) gives A, B, C; n must not exceed 26 to stay
// within the alphabet.
QStringList letters(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QString(QChar(u'A' + i));
    return names;
}

QString contribution(const QStringList &names, const TParam &values, long double total,
                     const QString &incoming = QString(), const char *unit = "万元")
{
    TProfferToCorp p(settingsIn(unit));
    p.SetSubject(u("单位"));
    p.SetItemName(u("营业收入"));
    p.SetNames(names);
    p.SetValues(values);
    p.SetTotal(total);
    p.SetCorpName(u("甲集团"));
    QString text = incoming;
    p.Generate(text);
    return text;
}

// Names come from letters() by the number of values, so the first amount belongs to A. Subject and
// company name stay unset, as the expected list sentences contain neither.
QString positiveList(const TParam &values, long double total, const QString &incoming = QString())
{
    TProfferToCorp p(settingsIn());
    p.SetItemName(u("营业收入"));
    p.SetNames(letters(int(values.size())));
    p.SetValues(values);
    p.SetTotal(total);
    QString text = incoming;
    p.GeneratePositiveList(text);
    return text;
}

// The incoming text defaults to 前文 here, not to an empty string as in the two helpers above, so a
// case expecting 前文 means that Generate left the text alone.
QString composition(const TParam &values, long double total, const QString &incoming = u("前文"))
{
    TUnitSonComposing c(settingsIn());
    c.SetItemName(u("营业收入"));
    c.SetNames(letters(int(values.size())));
    c.SetValues(values);
    c.SetTotal(total);
    c.SetCorpName(u("甲集团"));
    QString text = incoming;
    c.Generate(text);
    return text;
}

} // namespace

TEST(TProfferToCorp, OneToFourMembers)
{
    EXPECT_EQ(contribution({u("A")}, {600}, 1000),
              u("从各单位对甲集团营业收入的贡献来看，贡献最大的是A，其营业收入占甲集团营业收入总额的60.00%。"));
    // Members are ranked by amount, not by input order: B with 600 of 1000 comes before A with
    // 300.
    EXPECT_EQ(contribution({u("A"), u("B")}, {300, 600}, 1000),
              u("从各单位对甲集团营业收入的贡献来看，贡献最大的是B，其营业收入占甲集团营业收入总额的60.00%。"
                " 其次为A占甲集团营业收入总额的30.00%。"));
    EXPECT_EQ(contribution({u("A"), u("B"), u("C")}, {300, 600, 100}, 1000),
              u("从各单位对甲集团营业收入的贡献来看，贡献最大的是B，其营业收入占甲集团营业收入总额的60.00%。"
                " 其次为A占甲集团营业收入总额的30.00%。贡献较小的单位为C仅占甲集团营业收入总额的10.00%。"));
    // Four members: the third largest is skipped, the smallest named.
    EXPECT_EQ(contribution({u("A"), u("B"), u("C"), u("D")}, {300, 600, 100, 50}, 1000),
              u("从各单位对甲集团营业收入的贡献来看，贡献最大的是B，其营业收入占甲集团营业收入总额的60.00%。"
                " 其次为A占甲集团营业收入总额的30.00%。贡献较小的单位为D仅占甲集团营业收入总额的5.00%。"));
    // Shares as they come: a negative amount gives a negative share.
    EXPECT_EQ(contribution({u("A"), u("B")}, {600, -100}, 1000),
              u("从各单位对甲集团营业收入的贡献来看，贡献最大的是A，其营业收入占甲集团营业收入总额的60.00%。"
                " 其次为B占甲集团营业收入总额的-10.00%。"));
    // A total of 0 or an empty member list leaves the incoming text as it was.
    EXPECT_EQ(contribution({u("A")}, {600}, 0, u("前文")), u("前文"));
    EXPECT_EQ(contribution({}, {}, 1000, u("前文")), u("前文"));
}

TEST(TProfferToCorp, FiveOrMoreMembersCountsFollowShareCount)
{
    EXPECT_EQ(contribution(letters(5), {100, 400, 300, 50, 150}, 1000),
              u("从各单位对甲集团营业收入的贡献来看，贡献最大的是B，其营业收入占甲集团营业收入总额的40.00%；"
                "贡献较小的单位有D，其营业收入仅占甲集团营业收入总额的5.00%。"));

    // Top ShareCount(0.2, n) and bottom ShareCount(0.1, n): a fractional product counts the next
    // whole number above it.
    const struct {
        // For n = 11 the products are 2.2 and 1.1, giving 3 and 2; for n = 15 the first product is
        // a whole 3 and must stay 3.
        int n, top, bottom;
    } cases[] = {{5, 1, 1},  {6, 2, 1},  {7, 2, 1},  {8, 2, 1},  {9, 2, 1},  {10, 2, 1},
                 {11, 3, 2}, {12, 3, 2}, {13, 3, 2}, {14, 3, 2}, {15, 3, 2}, {20, 4, 2}};
    for (const auto &c : cases) {
        TParam values; // A largest, then falling: shares 1.00% per unit of value
        for (int i = c.n; i >= 1; --i)
            values << i * 10;
        const QStringList names = letters(c.n);
        QStringList top, topShares, bottom, bottomShares;
        for (int k = 0; k < c.top; ++k) {
            top << names[k];
            topShares << QString::number(c.n - k) + u(".00%");
        }
        // The bottom group runs from the smallest upwards, so for n = 11 it reads K, J with 1.00%
        // and 2.00%.
        for (int k = c.n - 1; k >= c.n - c.bottom; --k) {
            bottom << names[k];
            bottomShares << QString::number(c.n - k) + u(".00%");
        }
        const QString expected = u("从各单位对甲集团营业收入的贡献来看，贡献最大的是") + top.join(u("、"))
                               + u("，其营业收入占甲集团营业收入总额的") + topShares.join(u("、"))
                               + u("；贡献较小的单位有") + bottom.join(u("、")) + u("，其营业收入仅占甲集团营业收入总额的")
                               + bottomShares.join(u("、")) + u("。");
        EXPECT_EQ(contribution(names, values, 1000), expected) << c.n;
    }
}

TEST(TProfferToCorp, PositiveList)
{
    EXPECT_EQ(positiveList({300, 600, 0, -50}, 1000, u("前文")),
              u("B为600.00万元，占营业收入的60.00%。A为300.00万元，占营业收入的30.00%。"));
    // With no amount above 0 the text is emptied, whereas the total of 0 in the next check leaves
    // it alone.
    EXPECT_EQ(positiveList({0, -50}, 1000, u("前文")), QString());
    EXPECT_EQ(positiveList({300}, 0, u("前文")), u("前文"));
}

TEST(TUnitSonComposing, ConcentrationOfTheGroupFigure)
{
    const QString smallGap = u("表明集团公司各单位的收入差距不大。");
    // The total is 100, so the amounts read as percentages. Where two members are named from a
    // list of two or three, they keep list order; with four members the order is by size, so {10,
    // 50, 30, 0} gives B, C, A.
    const struct {
        TParam values;
        QString text;
    } cases[] = {
        {{30}, u("说明A是甲集团营业收入的主要来源。")},
        {{55, 40}, smallGap},
        {{20, 70}, u("说明B是甲集团营业收入的主要来源。")},
        {{10, 40}, u("说明B是甲集团营业收入的主要来源。")}, // 0.4 is enough
        {{30, -10}, u("说明A是甲集团营业收入的主要来源。")},
        {{10, 35}, u("说明甲集团营业收入主要依靠A和B。")}, // list order, not size
        {{35, 10, 5}, u("前文")},
        {{25, 2, 25}, u("说明甲集团营业收入主要依靠A和C。")}, // 0.5 is enough
        {{5, 30, 25}, u("说明甲集团营业收入主要依靠B和C。")},
        {{30, 25, 20}, smallGap},
        {{50, 10, 5}, u("说明A是甲集团营业收入的主要来源。")},
        {{30, 25, 20, 15}, smallGap},
        {{10, 50, 30, 0}, u("说明甲集团营业收入主要依靠B、C和A。")},
        {{50, 30, 0, 0}, u("说明甲集团营业收入主要依靠A、B。")},
        {{50, 0, 0, 0}, u("说明甲集团营业收入主要依靠A。")},
        {{50, -10, 0, 0}, u("说明甲集团营业收入主要依靠A。")},
        // The largest amount not above 0, or no total: nothing.
        {{0, -10}, u("前文")},
        {{}, u("前文")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(composition(c.values, 100), c.text) << c.values.size();
    EXPECT_EQ(composition({30, 20}, 0), u("前文"));
}
