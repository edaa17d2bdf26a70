/*
 * Describes the pages of the threshold form as data and moves their values between corpParameters
 * and text cells. Each grid line names a parameter code and says whether it shows the four values
 * of that code or a single one. Loading follows these lines to build the cells, and saving follows
 * them again, so the cells must keep the order of the lines. Saving first gathers the columns of
 * each code and then sends one update per code in a single transaction. The rows must already
 * exist, since page saving does not insert any.
 */
#include "output/report_settings_thresholds.h"

#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "shell/data_module.h"

#include <QMap>

namespace {

// The position in this array is the index used in ywh::Values, in a row's ValueIndex and in the
// Indexes of writeValues, so the order must stay.
const char *const ValueColumns[4] = {"ValueOne", "ValueTwo", "ValueThree", "ValueFour"};

// A line showing the four values of its code side by side; the value index of 0 is not read for
// such a line.
TThresholdRow four(const char *code, const char *caption)
{
    return TThresholdRow{QString::fromLatin1(code), QString::fromUtf8(caption), 4, 0};
}

// A line with one cell. The index picks the column it stands for, 0 for ValueOne up to 3 for
// ValueFour.
TThresholdRow one(const char *code, const char *caption, int valueIndex = 0)
{
    return TThresholdRow{QString::fromLatin1(code), QString::fromUtf8(caption), 1, valueIndex};
}

// These heads stand over ValueOne to ValueFour in this order, so changing the order would give
// stored numbers another meaning.
QStringList bandHeaders()
{
    return {QStringLiteral("有所增加"), QStringLiteral("大幅增加"), QStringLiteral("有所下降"), QStringLiteral("大幅下降")};
}

// The 5 columns are the caption and four values. The row count includes the header, so it is the
// number of lines plus one: the first page has six lines and passes 7. A line added to a page
// needs this number raised as well.
TThresholdGridLayout bands(int firstWidth, int rows, QList<TThresholdRow> lines, QStringList headers = bandHeaders())
{
    return TThresholdGridLayout{true, firstWidth, 5, rows, std::move(headers), std::move(lines)};
}

// Two columns, the caption and one value, with the header again counted among the rows.
TThresholdGridLayout singles(int firstWidth, int rows, QList<TThresholdRow> lines)
{
    return TThresholdGridLayout{true, firstWidth, 2, rows, {QStringLiteral("值")}, std::move(lines)};
}

QList<TThresholdPage> buildPages()
{
    QList<TThresholdPage> p;
    p << TThresholdPage{QStringLiteral("实现利润"), 302, 201,
                        bands(140, 7,
                              {four("2001", "实现利润增长率"), four("2003", "营业利润增长率"),
                               four("2004", "投资收益增长率"), four("2005", "营业外利润增长率"),
                               // Two thresholds of revenue growth: 2007 judges the growth trend
                               // and the authenticity of profit, 2006 everything else.
                               four("2006", "营业收入增长率"), four("2007", "营业收入增长率(增长趋势)")}),
                        {}};
    p << TThresholdPage{QStringLiteral("成本分析"), 470, 377,
                        bands(140, 8,
                              {four("2009", "成本费用总额增长率"), four("2010", "营业成本增长率"),
                               four("2011", "销售费用增长率"), four("2013", "财务费用增长率"),
                               four("2012", "管理费用增长率"), four("2055", "管理费用/营业收入"),
                               four("2056", "销售费用/营业收入")}),
                        singles(140, 3, {one("1010", "营业成本高线"), one("1011", "营业成本低线")})};
    p << TThresholdPage{QStringLiteral("资产结构"), 470, 377, bands(140, 2, {four("2036", "资产总额增长率")}),
                        singles(140, 10,
                                {one("2014", "资产项目比例变化阀值"), one("1013", "固定资产保新判断线"),
                                 one("1014", "固定资产老化判断线"), one("1015", "长期性资产革新线"),
                                 one("1016", "不良资产比例合理线"), one("1017", "应收账款周转天数合理值"),
                                 one("1001", "流动资产率高位线"), one("1002", "固定资产比例高位线"),
                                 one("1003", "长期投资比例高位线")})};
    p << TThresholdPage{QStringLiteral("资本结构"), 302, 201,
                        bands(140, 3, {four("2020", "负债总额增长率"), four("2021", "所有者权益增长率")}), {}};
    p << TThresholdPage{QStringLiteral("偿债能力"), 470, 377,
                        bands(140, 6,
                              {four("2015", "资产负债率变化幅度"), four("2016", "流动比率变化幅度"),
                               four("2017", "速动比率变化幅度"), four("2018", "利息保障倍数变化幅度"),
                               four("2019", "现金支付能力变化幅度")}),
                        singles(150, 9,
                                {one("1023", "速动比率最低线"), one("1024", "速动比率合理值"),
                                 one("1025", "流动比率最低线"), one("1026", "流动比率合理值"),
                                 one("1028", "短期借款平均偿还期"), one("1029", "其他应付款平均偿还期"),
                                 one("1027", "其他应收款平均偿还期"), one("1030", "预提费用平均偿还期")})};
    p << TThresholdPage{QStringLiteral("盈利能力"), 470, 377,
                        bands(150, 10,
                              {four("2024", "净资产收益率增减百分点"), four("2029", "内部资产收益率增减百分点"),
                               four("2030", "对外投资收益率增减百分点"), four("2044", "投资收益增长率"),
                               four("2027", "营业毛利率增减百分点"), four("2031", "总资产报酬率增减百分点"),
                               four("2032", "息税前收益增长率"), four("2034", "成本费用利润率增减百分点"),
                               four("2035", "期间费用利润率增减百分点")}),
                        // 2028 shows its high line (ValueTwo) above its low line (ValueOne).
                        singles(150, 5,
                                {one("2025", "资产负债率的合理线"), one("2026", "净资产收益率的满意线"),
                                 one("2028", "营业毛利率高线", 1), one("2028", "营业毛利率低线", 0)})};
    p << TThresholdPage{QStringLiteral("营运能力"), 302, 201,
                        bands(140, 8,
                              {four("2038", "存货增长率"), four("2039", "固定资产增长率"),
                               four("2040", "流动资产增长率"), four("2041", "应收账款增长率"),
                               four("2042", "应付账款增长率"), four("2046", "总资产增长率"),
                               four("2045", "营业周期增长率")}),
                        {}};
    p << TThresholdPage{QStringLiteral("经营风险"), 302, 201,
                        bands(140, 2, {four("2047", "营业安全水平")},
                              {QStringLiteral("较高"), QStringLiteral("高"), QStringLiteral("较低"), QStringLiteral("低")}),
                        {}};
    // Here the single-value lines stand in the first grid. That works because loading and saving
    // look at each line's ValueCount and not at which grid it is in.
    p << TThresholdPage{QStringLiteral("发展潜力"), 302, 201,
                        TThresholdGridLayout{true, 180, 2, 2, {QStringLiteral("值")}, {one("1021", "流动资产周转可加快次数")}},
                        {}};
    p << TThresholdPage{QStringLiteral("现金流量"), 302, 201,
                        bands(200, 6,
                              {four("2057", "现金及现金等价物净额变化率"),
                               four("2058", "经营活动产生的现金流量净额变化率"),
                               four("2059", "投资活动产生的现金流量净额变化率"),
                               four("2060", "筹资活动产生的现金流量净额变化率"), four("2043", "净流量相互满足比例")}),
                        {}};
    return p;
}

QList<QStringList> loadGrid(const TCorpThresholds &store, const TThresholdGridLayout &grid)
{
    QList<QStringList> cells;
    // One entry is added per line, even when the code has no row, so cell row r belongs to
    // Lines[r]. A code on two lines is read twice, each time for its own column.
    for (const TThresholdRow &row : grid.Lines) {
        const ywh v = store.Get_Value(row.Code);
        if (row.ValueCount == 4)
            cells << QStringList{v.Values[0], v.Values[1], v.Values[2], v.Values[3]};
        else
            cells << QStringList{v.Values[row.ValueIndex]};
    }
    return cells;
}

} // namespace

const QList<TThresholdPage> &ThresholdPages()
{
    static const QList<TThresholdPage> pages = buildPages();
    return pages;
}

int ThresholdPageIndex(const QString &Name)
{
    const QList<TThresholdPage> &pages = ThresholdPages();
    // The name must match exactly; -1 tells the caller that there is no such page, so it has to be
    // tested before it is used as an index.
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].Name == Name)
            return i;
    return -1;
}

ywh TCorpThresholds::Get_Value(const QString &ParamCode) const
{
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select ValueOne, ValueTwo, ValueThree, ValueFour from corpParameters "
                                    "where ParamCode = ? and CorpID = ?"),
                     {ParamCode, m_corpId});
    // Stays as constructed when the company has no row for the code, so a missing row raises no
    // error. If there are several rows, the first one returned counts.
    ywh out;
    if (rows.rowCount() > 0)
        for (int i = 0; i < 4; ++i)
            out.Values[i] = rows.asString(0, i);
    return out;
}

ywh TCorpThresholds::Get_Value_one(const QString &ParamCode) const
{
    // A fresh value receives the first column alone, so the other three keep their initial state
    // even when the row has values in them.
    ywh out;
    out.Values[0] = Get_Value(ParamCode).Values[0];
    return out;
}

// Indexes and Values run in parallel and need the same length. At least one index must be given,
// as the SET list would otherwise be empty. Columns not named keep their stored values, and a
// missing row stays missing.
void TCorpThresholds::writeValues(const QString &ParamCode, const QList<int> &Indexes, const QStringList &Values) const
{
    // Column names come from the fixed list; every value is bound.
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < Indexes.size(); ++i) {
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(ValueColumns[Indexes[i]]));
        params << Values[i];
    }
    // The company and the code come last, as their placeholders follow the SET list. For indexes 0
    // and 1 the text reads "ValueOne = ?, ValueTwo = ?", and the parameters are the two values,
    // the company and the code.
    params << m_corpId << ParamCode;
    Tdm::ExecSQL(QStringLiteral("update corpParameters set %1 where CorpID = ? and ParamCode = ?").arg(sets.join(u", ")),
                 params);
}

void TCorpThresholds::update(const QString &ParamCode, const ywh &Values, int Kind) const
{
    // Kind 1 leaves ValueTwo to ValueFour untouched; any other kind overwrites all four.
    if (Kind == 1)
        writeValues(ParamCode, {0}, {Values.Values[0]});
    else
        writeValues(ParamCode, {0, 1, 2, 3}, {Values.Values[0], Values.Values[1], Values.Values[2], Values.Values[3]});
}

TThresholdPageCells TCorpThresholds::LoadPage(const TThresholdPage &Page) const
{
    TThresholdPageCells cells;
    cells.Grid1 = loadGrid(*this, Page.Grid1);
    // A page without a second grid returns no cells for it, and SavePage skips that grid by the
    // same test.
    if (Page.Grid2.Shown)
        cells.Grid2 = loadGrid(*this, Page.Grid2);
    return cells;
}

void TCorpThresholds::SavePage(const TThresholdPage &Page, const TThresholdPageCells &Cells) const
{
    // The value columns per code, in page order; a code shown on two rows (2028) is one update.
    QStringList order;
    QMap<QString, QMap<int, QString>> values;
    const auto collect = [&](const TThresholdGridLayout &grid, const QList<QStringList> &rows) {
        if (!grid.Shown)
            return;
        for (int r = 0; r < grid.Lines.size(); ++r) {
            const TThresholdRow &row = grid.Lines[r];
            // Rows or cells missing from the input count as empty text, so they overwrite the
            // stored values; callers should pass the whole page.
            const QStringList cells = r < rows.size() ? rows[r] : QStringList();
            if (!values.contains(row.Code))
                order << row.Code;
            // This access creates the entry, so the test that records the order has to come before
            // it. Code 2028 arrives twice, first with index 1 and then with index 0, and ends as
            // one map holding both.
            QMap<int, QString> &v = values[row.Code];
            if (row.ValueCount == 4)
                for (int i = 0; i < 4; ++i)
                    v[i] = cells.value(i);
            else
                v[row.ValueIndex] = cells.value(0);
        }
    };
    collect(Page.Grid1, Cells.Grid1);
    collect(Page.Grid2, Cells.Grid2);

    appserver::Transaction tx(appserver::AppServer::database());
    for (const QString &code : order) {
        const QMap<int, QString> &v = values[code];
        // QMap returns keys and values in the same ascending key order, so the two lists match.
        // Code 2028 gives the indexes 0 and 1 with the low line before the high one, and its other
        // two columns are not touched.
        writeValues(code, v.keys(), v.values());
    }
    tx.commit();
}

void RestoreIndustryThresholds(const TThresholdCompany &Company)
{
    appserver::Transaction tx(appserver::AppServer::database());
    // The company's rows are removed by its id, while the server call below gets its name, so both
    // fields must describe the same company.
    Tdm::ExecSQL(QStringLiteral("delete from corpParameters where CorpID = ?"), {Company.Id});
    // The server's return value says nothing the form uses.
    appserver::CoAnalyseParams::Create()->RestoreVocationParams(Company.Name);
    // Not reached when the delete or the server call throws.
    tx.commit();
}
