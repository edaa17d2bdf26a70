/*
 * Builds the sequence of chapters and sections for a report from fixed tables, database rows or
 * items the user ticked. Every route ends in Append with a chapter code, a section index and a
 * title. The tables hold both numbers ready, while rows and ticked items carry a single id as
 * text, which AppendItem has split by SplitTemplateItemId. Entries are appended in source order,
 * so the table rows and the order by clauses set the sequence.
 */
#include "report/report_templates.h"

#include "shell/data_module.h"

#include <algorithm>

namespace {

// One row of a built-in table; section 0 carries the chapter's own title. Rows are taken from top
// to bottom and not sorted: JingYinFX puts chapter 12 before 11, and section numbers may skip, as
// from 1 to 5 in chapter 5 of GuanLiSP.
struct BuiltInEntry {
    int code;
    int section;
    const char *title;
};

// 管理水平
const BuiltInEntry GuanLiSP[] = {
    {3, 0, "成本分析"},           {3, 1, "成本构成情况"},         {3, 2, "总成本变化情况"},
    {3, 3, "经营业务成本控制情况"}, {3, 4, "营业费用的合理性评价"}, {3, 5, "管理费用的合理性评价"},
    {3, 6, "财务费用的变化情况"},   {5, 0, "资产结构分析"},         {5, 1, "资产构成基本情况"},
    {5, 5, "资产结构的合理性评价"}, {5, 6, "资产结构的变动情况"},   {9, 0, "营运能力分析"},
    {9, 1, "存货周转天数"},         {9, 2, "存货周转变化原因"},     {9, 3, "应收账款周转天数"},
    {9, 4, "应收账款周转变化原因"}, {9, 5, "应付账款周转天数"},     {9, 6, "应付账款周转天数变化原因"},
    {9, 7, "现金周期"},             {9, 8, "营业周期"},             {9, 9, "营业周期结论"},
    {9, 10, "流动资产周转天数"},    {9, 11, "流动资产周转天数变化原因"}, {9, 12, "总资产周转天数"},
    {9, 13, "总资产周转天数变化原因"}, {9, 14, "固定资产周转天数"}, {9, 15, "固定资产周转天数变化原因"},
};

// 经营风险
const BuiltInEntry JingYinFX[] = {
    {12, 0, "经营风险分析"}, {12, 1, "经营风险"},           {12, 2, "财务风险"},
    {11, 0, "经营协调分析"}, {11, 1, "投融资活动的协调情况"}, {11, 2, "营运资本变化情况"},
    {11, 3, "经营协调性及现金支付能力"}, {11, 4, "营运资金需求的变化"}, {11, 5, "现金支付情况"},
    {11, 6, "整体协调情况"},
};

// 现金流量
const BuiltInEntry XianJinLL[] = {
    {13, 0, "现金流量分析"},       {13, 1, "现金流入结构分析"},     {13, 2, "现金流出结构分析"},
    {13, 3, "现金流动的稳定性"},   {13, 4, "现金流动的协调性"},     {13, 5, "现金流量的变化情况"},
    {13, 6, "现金流量的充足性评价"}, {13, 7, "现金流动的有效性评价"}, {13, 8, "自由现金流量分析"},
};

// 经营成果
const BuiltInEntry JingYingCG[] = {
    {1, 0, "实现利润分析"},         {1, 1, "利润总额"},             {1, 2, "营业利润"},
    {1, 3, "投资收益"},             {1, 4, "营业外利润"},           {1, 5, "经营业务的盈利能力"},
    {3, 0, "成本分析"},             {3, 1, "成本构成情况"},         {3, 2, "总成本变化情况"},
    {3, 3, "经营业务成本控制情况"}, {8, 0, "盈利能力分析"},         {8, 1, "盈利能力基本情况"},
    {8, 5, "净资产收益率"},         {8, 6, "净资产收益率变化情况"}, {8, 7, "资产报酬率变化情况"},
    {8, 8, "资产报酬率变化原因"},   {8, 9, "成本费用利润率变化情况"}, {8, 10, "成本费用利润率变化原因"},
};

// 财务状况
const BuiltInEntry CaiWuZK[] = {
    {5, 0, "资产构成"},         {5, 1, "资产构成基本情况"},       {5, 2, "流动资产构成特点"},
    {5, 3, "资产增减变化"},     {5, 4, "总资产增减变化原因"},     {6, 0, "负债及权益构成"},
    {6, 1, "负债及权益构成基本情况"}, {6, 2, "流动负债构成情况"}, {6, 3, "负债的增减变化"},
    {6, 4, "负债增减变化原因"}, {6, 5, "权益的增减变化"},         {6, 6, "权益变化原因"},
    {7, 0, "偿债能力分析"},     {7, 2, "流动比率"},               {7, 3, "速动比率"},
    {7, 4, "短期偿债能力变化情况"}, {7, 5, "短期付息能力"},       {7, 6, "长期付息能力"},
};

// N is deduced from the array, so a table can grow without a count to keep in step. The titles are
// decoded as UTF-8, which the string literals must therefore be.
template <size_t N>
TNewCiXu Entries(const BuiltInEntry (&Table)[N])
{
    TNewCiXu t;
    for (const BuiltInEntry &e : Table)
        t.Append(e.code, e.section, QString::fromUtf8(e.title));
    return t;
}

// An unreadable id throws before Append runs; the callers do not catch it, so the half-built
// template is dropped.
void AppendItem(TNewCiXu &Template, const QString &ItemId, const QString &Title)
{
    const auto [code, section] = SplitTemplateItemId(ItemId);
    Template.Append(code, section, Title);
}

} // namespace

std::pair<int, int> SplitTemplateItemId(const QString &ItemId)
{
    const QString id = ItemId.trimmed();
    // Four digits are the least that leave a chapter once the last three are cut off: 1001 gives 1
    // and 1, 12003 gives 12 and 3. An id such as 101 is refused, not read as chapter 0.
    const bool digits = id.size() >= 4 && std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c.isDigit(); });
    if (!digits)
        throw ETemplateItemId("not a template item id: '" + ItemId.toStdString() + "'");
    return {id.chopped(3).toInt(), id.right(3).toInt()};
}

TNewCiXu BuiltInTemplate(const QString &Name)
{
    if (Name == u"GuanLiSP")
        return Entries(GuanLiSP);
    if (Name == u"JingYinFX")
        return Entries(JingYinFX);
    if (Name == u"XianJinLL")
        return Entries(XianJinLL);
    if (Name == u"JingYingCG")
        return Entries(JingYingCG);
    if (Name == u"CaiWuZK")
        return Entries(CaiWuZK);
    return {};
}

// The conditions match the System query in GetReportChapters, so true means that chapters come
// from the table and ticked items are not asked for.
bool UserHasOwnTemplate(int UserId)
{
    return Tdm::OpenSQL(QStringLiteral("select distinct(TemplateName) from ReportTemplate where flag = ? and userid = ?"),
                        {QStringLiteral("1"), QString::number(UserId)})
               .rowCount() > 0;
}

TNewCiXu GetReportChapters(const QString &TemplateName, int UserId,
                           const std::function<QList<TTemplateItem>()> &TickedModelItems)
{
    if (TemplateName != u"System")
        return BuiltInTemplate(TemplateName);

    // A model's rows keep the tree order through SelfID; rows of several default models (which the
    // model form never leaves) stay together by name.
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select itemid, itemname from ReportTemplate where flag = ? and userid = ? "
                       "order by TemplateName, SelfID, itemid"),
        {QStringLiteral("1"), QString::number(UserId)});
    TNewCiXu result;
    // Stored rows are never mixed with ticked items: TickedModelItems is called only when the
    // query gives no row. Without that function the result stays empty.
    if (rows.rowCount() > 0) {
        for (int r = 0; r < rows.rowCount(); ++r)
            AppendItem(result, rows.asString(r, 0), rows.asString(r, 1));
        return result;
    }
    if (TickedModelItems)
        for (const TTemplateItem &item : TickedModelItems())
            AppendItem(result, item.ItemId, item.Title);
    return result;
}

// The range includes both ends: module 12 asks for ids 12000 to 12999, the heading and sections up
// to 999. The rows are those stored for user 0, whatever model the current user has.
TNewCiXu LoadModuleTemplate(int Module)
{
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select itemid, itemname from ReportTemplate where TemplateName = ? and Edition = ? "
                       "and userid = ? and itemid between ? and ? order by SelfID, itemid"),
        {QStringLiteral("System"), QStringLiteral("1"), QStringLiteral("0"), Module * 1000, Module * 1000 + 999});
    TNewCiXu result;
    for (int r = 0; r < rows.rowCount(); ++r)
        AppendItem(result, rows.asString(r, 0), rows.asString(r, 1));
    return result;
}
