/*
 * Turns the analysis period's stored figures into the paragraphs of the single-period report. The
 * paragraph functions wrap the context in a PeriodReader, read their item codes and hand the
 * values by position to a sentence builder, so the order of a code list and the v[...] indices
 * must change together. The conclusion builders leave their text alone when they have no sentence,
 * which is why Text is cleared, or a fresh string used, before they run. Table name, item codes
 * and parameter codes stay behind in the shared context, where the next read overwrites them.
 */
#include "narrative/conclusion_drivers.h"

#include "narrative/conclusion_builders.h"
#include "narrative/mixes.h"
#include "analysis/item_values.h"

#include <QStringList>

#include <array>
#include <initializer_list>

namespace {

using ScratchCodes = std::array<QString, TAnalysisContext::PeriodSlots>;

// Reads the analysis period's values of one statement table, leaving the table and the codes in
// the context's scratch fields as every analysis step does.
class PeriodReader {
public:
    explicit PeriodReader(TAnalysisContext &Context)
        : c(Context)
    {
    }

    QString incomeTable() const { return c.CumulativeMode ? QStringLiteral("db_lirc") : QStringLiteral("db_lir"); }

    QList<long double> income(std::initializer_list<const char *> codes)
    {
        return read(incomeTable(), codes, c.IncomeCodes);
    }
    QList<long double> balance(std::initializer_list<const char *> codes)
    {
        return read(QStringLiteral("db_zich"), codes, c.BalanceCodes);
    }

    // Passes the code on from the scratch slot it has just filled. The slot must be a valid index
    // of ParamCodes; the callers here use 0 to 2.
    long double param(int slot, const char *code)
    {
        c.ParamCodes[slot] = QString::fromLatin1(code);
        return GetCorpParam(c.ParamCodes[slot], c.CurCorpCode);
    }

    const QString &year() const { return c.PeriodYears[0]; }
    const QString &column() const { return c.PeriodColumns[0]; }
    const QString &corp() const { return c.CurCorpCode; }
    QString label() const { return c.PeriodLabels[0]; }

private:
    // Returns one value per code in the order given, so v[0] belongs to the first code.
    QList<long double> read(const QString &table, std::initializer_list<const char *> codes, ScratchCodes &scratch)
    {
        c.CurTableName = table;
        QList<long double> values;
        int slot = 0;
        for (const char *code : codes) {
            const QString itemCode = QString::fromLatin1(code);
            // Codes beyond the scratch array's size are still looked up, only not recorded; the
            // check keeps a long list, such as the thirteen balance-sheet codes, from writing past
            // the end.
            if (slot < int(scratch.size()))
                scratch[slot++] = itemCode;
            values << GetItemValue(table, year(), corp(), itemCode, column(), c);
        }
        return values;
    }

    // Held by reference, so reads change the caller's context, and the context must outlive the
    // reader.
    TAnalysisContext &c;
};

// Shared by the cost total and the search for the largest cost items, so that both draw on the
// same rows.
const QStringList CostPatterns = {QStringLiteral("40_5__"), QStringLiteral("4145__")};

} // namespace

void ConclusionProfitSources(const NarrativeSettings &Settings, QString &Text, TAnalysisContext &Context)
{
    PeriodReader r(Context);
    const auto v = r.income({"430100", "420100", "425001", "427001", "427501", "428081"});
    Text.clear();
    // The non-operating result is netted here: 427001 at 80 and 427501 at 30 pass 50. Equal
    // amounts pass zero, and the builder names only non-zero components.
    WriteConclusionProfitSources(Settings, Context.CurCorpName, r.label(), Text, v[0], v[1], v[2], v[3] - v[4], v[5]);
}

void ConclusionOperatingResults(const NarrativeSettings &Settings, QString &Text, TAnalysisContext &Context)
{
    PeriodReader r(Context);
    const auto v = r.income({"401003", "401504", "410100", "420100"});
    Text.clear();
    const long double revenue = v[0];
    // Guards the two divisions below, which produce the margins as fractions: 30 under 410100 on a
    // revenue of 120 gives 0.25.
    if (revenue == 0)
        return;
    WriteConclusionOperatingResults(Settings, Context.CurCorpName, r.label(), Text, revenue, v[1], v[2] / revenue,
                                    v[3] / revenue);
}

void ConclusionCostStructure(const NarrativeSettings &Settings, QString &Text, TAnalysisContext &Context)
{
    PeriodReader r(Context);
    const QString table = r.incomeTable();
    Context.CurTableName = table;
    const long double totalCost = SumItemValues(table, r.year(), r.corp(), r.column(), CostPatterns, 2);
    const auto v = r.income({"401003", "401504", "414506", "414502", "414593", "411505"});
    const long double revenue = v[0], cost = v[1];

    // Three separate strings, because a builder without a sentence leaves its text untouched; with
    // zero revenue, total and composition simply stay empty.
    QString total, composition, flexibility;
    WriteConclusionCostTotal(Settings, r.label(), total, totalCost, revenue);
    WriteConclusionCostComposition(Settings, composition, cost, revenue, v[2], v[3], v[4]);

    // The name service repeats the last row's name in the slot after it; a missing row is an
    // empty name here, so a repeat ends the list.
    const Str_ItemName top = TopItemNames(table, r.year(), r.corp(), r.column(), CostPatterns, 2);
    // Once one name is empty the later ones are emptied too, whatever the service returned there.
    // A, B, B becomes A, B, empty; A, A, C becomes A, empty, empty.
    QStringList names;
    for (int k = 0; k < 3; ++k)
        names << ((k > 0 && (names[k - 1].isEmpty() || top.Names[k] == top.Names[k - 1])) ? QString() : top.Names[k]);
    const long double upper = r.param(0, "1010");
    const long double lower = r.param(1, "1011");
    // The rigid part is 401504 plus 411505, measured against the pattern total rather than against
    // the sum of the lines read above.
    WriteConclusionCostFlexibility(Settings, names, flexibility, cost + v[5], totalCost, upper, lower);

    // The indent is added unconditionally, so this paragraph holds four blanks even when all three
    // parts are empty.
    Text = QStringLiteral("    ") + total + composition + flexibility;
}

void ConclusionBalanceSheet(const NarrativeSettings &Settings, QString &Text, TAnalysisContext &Context)
{
    PeriodReader r(Context);
    const auto v = r.balance({"100100", "200100", "321001", "320100", "110100", "131903", "121100", "210100",
                              "211001", "220100", "223001", "223002", "213001"});
    Text.clear();
    // The last argument combines four codes: 500 − 100 − 50 + 30 passes 380.
    WriteConclusionBalanceSheet(Settings, Text, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                v[9] - v[10] - v[11] + v[12]);
}

void ConclusionAssetType(const NarrativeSettings &Settings, QString &Text, TAnalysisContext &Context)
{
    PeriodReader r(Context);
    // Listed in the builder's parameter order, with total assets second, as the base of the
    // shares.
    const auto v = r.balance({"131903", "100100", "110100", "121100"});
    const long double fixedBound = r.param(0, "1001");
    const long double currentBound = r.param(1, "1002");
    const long double investmentBound = r.param(2, "1003");
    Text.clear();
    WriteConclusionAssetType(Settings, Text, v[0], v[1], v[2], v[3], fixedBound, currentBound, investmentBound);
}

void ConclusionCapitalStructure(const NarrativeSettings &Settings, QString &Text, TAnalysisContext &Context)
{
    PeriodReader r(Context);
    const auto v = r.balance({"100100", "200100"});
    Context.ParamCodes[0] = QStringLiteral("2005");
    const TParamValues t = GetCorpThresholds(Context.ParamCodes[0], Context.CurCorpCode);
    Text.clear();
    // The first threshold serves as the high debt bound and the second as the low one.
    WriteConclusionCapitalStructure(Settings, Text, v[0], v[1], t[0], t[1]);
}

void ConclusionCurrentAssetItems(const NarrativeSettings &Settings, QString &Text, TAnalysisContext &Context)
{
    PeriodReader r(Context);
    const auto v = r.balance(
        {"111001", "111002", "113001", "113002", "115001", "116001", "110100", "211002", "211001", "111005"});
    Text.clear();
    // The literal zeros fill positions for which no code is read; dropping one would shift the
    // later amounts into the wrong parameters.
    WriteCurrentAssetMix(Settings, Text, double(v[0]), double(v[1]), double(v[2]), double(v[3]), double(v[4]), 0,
                         double(v[5]), 0, 0, double(v[6]), double(v[7]), double(v[8]), double(v[9]));
}

void ConclusionTurnover(const NarrativeSettings &Settings, QString &Text, TAnalysisContext &Context)
{
    PeriodReader r(Context);
    const auto flows = r.income({"401003", "401504"});
    const auto payables = r.balance({"212001"});
    const QStringList companies{Context.CurCorpCode};
    const QStringList years{r.year()};
    const QStringList columns{r.column()};
    // One company, one year and one column go in, so element 0 of the result is the analysis
    // period's average.
    const auto average = [&](const char *code) {
        return (long double)AverageBalancePerPeriod(companies, years, columns, QString::fromLatin1(code), 0, Context)[0];
    };
    const long double totalAssets = average("100100");
    const long double inventory = average("115001");
    const long double receivables = average("113001");
    Text.clear();
    WriteConclusionTurnover(Settings, Context.PeriodKindWord, Context.CurCorpName, r.label(), flows[0], totalAssets,
                            inventory, flows[1], receivables, payables[0], Text);
}

void ConclusionPlaceholder()
{
}
