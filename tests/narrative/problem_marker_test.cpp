/*
 * Pins the rule for the problem marker '@', which is applied to a text in place. One table runs
 * ApplyProblemMarker over texts with no, one or two markers, in normal and diagnosis reports and
 * in both marker forms. The other test gives two phrase writers the diagnosis setting and expects
 * their full sentences, because emptying unmarked text is left to whoever calls them.
 */
#include "narrative/problem_marker.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

TEST(ProblemMarker, KeepsOnlyProblemTextsInDiagnosisAndNeverShowsTheMarker)
{
    // A case varies one thing at a time: with two markers, First in a diagnosis report keeps the
    // second '@', while Every drops both and leaves the rest of the wording as it was.
    const struct {
        const char *text;
        bool diagnosis;
        ProblemMarkerForm form;
        const char *result;
    } cases[] = {
        {"利润增长。", false, ProblemMarkerForm::First, "利润增长。"},
        {"利润增长。", true, ProblemMarkerForm::First, ""},
        {"利润增长。", true, ProblemMarkerForm::Every, ""},
        {"@资金紧张。", false, ProblemMarkerForm::First, "资金紧张。"},
        {"@资金紧张。", true, ProblemMarkerForm::First, "资金紧张。"},
        // The marker may follow an opening phrase; the first-marker form leaves later ones.
        {"从支付能力来看，@资金紧张。@依靠借款。", true, ProblemMarkerForm::First, "从支付能力来看，资金紧张。@依靠借款。"},
        {"从支付能力来看，@资金紧张。@依靠借款。", false, ProblemMarkerForm::Every, "从支付能力来看，资金紧张。依靠借款。"},
        {"从支付能力来看，@资金紧张。@依靠借款。", true, ProblemMarkerForm::Every, "从支付能力来看，资金紧张。依靠借款。"},
        {"", true, ProblemMarkerForm::Every, ""},
    };
    for (const auto &c : cases) {
        QString text = u(c.text);
        ApplyProblemMarker(text, c.diagnosis, c.form);
        EXPECT_EQ(text, u(c.result)) << c.text << " diagnosis=" << c.diagnosis;
    }
}

#include "narrative/history_con.h"
#include "narrative/phrase_library.h"

TEST(ProblemMarker, PhraseFunctionsAndComparisonIgnoreDiagnosisMode)
{
    // They never write the marker, so the rule is their callers' business: diagnosis mode must not
    // empty their texts.
    NarrativeSettings diagnosis = settingsIn();
    diagnosis.problemDiagnosisMode = true;
    QString text;
    DescribeProfitChange(diagnosis, u("实现利润"), Labels, {-30, 20}, Usual, text);
    EXPECT_EQ(text, u("2009年实现利润为负30.00万元，与2008年的20.00万元相比，2009年出现较大幅度亏损，亏损30.00万元。 "));

    THistoryCon1 h(diagnosis);
    h.SetSubject(u("甲"));
    h.SetItemName(u("利润"));
    h.SetLossFlag(true);
    h.SetCurValue(-30);
    h.SetPriorValue(20);
    h.SetThresholds(Usual);
    // text still holds the sentence from DescribeProfitChange. The expected result lacks it, so
    // Describe has to replace its output argument, not append to it.
    h.Describe(text);
    EXPECT_EQ(text, u("甲利润本期出现较大幅度亏损，亏损30.00万元。"));
}
