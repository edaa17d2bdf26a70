/*
 * Builds a grid that sets companies' computed indicators beside stored industry standard values,
 * and the note explaining why standard columns stay empty. A built-in industry table is turned
 * once into a shared list, from which the selection tree and the note's industry name are taken.
 * The grid loops over companies, then indicators, then periods, evaluating each cell under one
 * statement-gap guard, and looks the standards up by size, industry, year and indicator code. The
 * note reads the finished grid by column position, so both must agree on the layout: two name
 * columns, the periods, then five standards.
 */
#include "comparison/sasac_comparison.h"

#include "analysis/delphi_format.h"
#include "platform/home_folder.h"
#include "shell/data_module.h"
#include "statements/period_gaps.h"

#include <QRegularExpression>

namespace {

// Plain constant data, with the caption as UTF-8 bytes that SasacIndustries decodes. The id is
// also what a request's IndustryId holds as text, so renumbering a row breaks its match with the
// stored standards.
struct SasacIndustryRow {
    int id;
    int parent;
    const char *caption;
};

// The SASAC industries; 出版业, 广播电影电视业 and 文化艺术业 stand under 九、传播与文化业.
const SasacIndustryRow kSasacIndustryRows[] = {
        {1, 0, "全部国有企业"},
        {2, 0, "一、工业"},
        {3, 2, "(一)煤炭工业"},
        {4, 2, "(二)石油石化工业"},
        {5, 4, "1.天然原油和天然气开采业"},
        {6, 4, "2.石油加工及炼焦业"},
        {7, 2, "(三)冶金工业"},
        {8, 7, "1.黑色金属矿采选业"},
        {9, 7, "2.有色金属矿采选业"},
        {10, 7, "3.黑色金属冶炼业"},
        {11, 7, "4.有色金属冶炼业"},
        {12, 2, "(四)建材工业"},
        {13, 12, "1.建筑用矿石采选业"},
        {14, 12, "2.水泥制造业"},
        {15, 12, "3.水泥及石膏制品制造业"},
        {16, 12, "4.砖瓦石材及其他建筑材料制造业"},
        {17, 12, "5.平板玻璃制品业"},
        {18, 12, "6.结构件金属制品业"},
        {19, 12, "7.建筑用金属制品业"},
        {20, 2, "(五)化学工业"},
        {21, 20, "1.基础化学原料制造业"},
        {22, 20, "2.肥料制造业"},
        {23, 20, "3.日用和化学产品制造业"},
        {24, 20, "4.化纤制造业"},
        {25, 20, "5.橡胶制品业"},
        {26, 20, "6.塑料制品业"},
        {27, 20, "7.农药制造业"},
        {28, 2, "(六)森林工业"},
        {29, 2, "(七)食品工业"},
        {30, 29, "1.食品加工业"},
        {31, 29, "2.食品制造业"},
        {32, 2, "(八)烟草工业"},
        {33, 32, "卷烟制造业"},
        {34, 2, "(九)纺织工业"},
        {35, 34, "1.棉化纤纺织业"},
        {36, 34, "2.毛纺织业"},
        {37, 34, "3.麻纺织业"},
        {38, 34, "4.丝绢纺织业"},
        {39, 2, "(十)医药工业"},
        {40, 39, "1.化学药品制造业"},
        {41, 39, "2.中药材及中成药加工业"},
        {42, 2, "（十一)机械工业"},
        {43, 42, "1.金属制品业"},
        {44, 43, "金属工具制造业"},
        {45, 42, "2.通用设备制造业"},
        {46, 45, "(1)锅炉及原动机制造业"},
        {47, 45, "(2)金属加工机械制造业"},
        {48, 45, "(3)其他通用设备制造业"},
        {49, 45, "(4)轴承制造业"},
        {50, 42, "3.专用设备制造业"},
        {51, 50, "(1)冶金矿山建筑设备制造"},
        {52, 50, "(2)化工木材非金属加工设备制造业"},
        {53, 50, "(3)轻纺设备制造业"},
        {54, 50, "(4)农林牧渔水利业机械制造业"},
        {55, 50, "(5)医疗仪器设备制造业"},
        {56, 42, "4.交通运输设备制造业"},
        {57, 56, "(1)铁路运输设备制造业"},
        {58, 56, "(2)汽车制造业"},
        {59, 56, "(3)摩托车制造业"},
        {60, 56, "(4)自行车制造业"},
        {61, 56, "(5)船舶制造业"},
        {62, 42, "5.电气机械及器材制造业"},
        {63, 62, "(1)电机制造业"},
        {64, 62, "(2)输配电及控制设备制造业"},
        {65, 62, "(3)电工器材制造业"},
        {66, 62, "(4)家用电器制造业"},
        {67, 62, "(5)照明器具制造业"},
        {68, 42, "6.仪器仪表及文化办公用制造业"},
        {69, 68, "(1)通用仪器仪表制造业"},
        {70, 68, "(2)专用仪器仪表制造业"},
        {71, 68, "(3)文化办公用机械制造业"},
        {72, 68, "(4)钟表制造业"},
        {73, 2, "(十二)电子工业"},
        {74, 73, "1.通信设备制造业"},
        {75, 73, "2.广播电视设备制造业"},
        {76, 73, "3.电子计算机制造业"},
        {77, 73, "4.电子元器件制造业"},
        {78, 73, "5.家用影视设备制造业"},
        {79, 2, "(十三)电力燃气工业"},
        {80, 79, "1.电力生产业"},
        {81, 80, "(1)火力发电业"},
        {82, 80, "(2)水力发电业"},
        {83, 79, "2.电力供应业"},
        {84, 79, "3.燃气生产和供应业"},
        {85, 2, "(十四)水生产与供应业"},
        {86, 2, "(十五)轻工业"},
        {87, 86, "1.采盐业"},
        {88, 86, "2.酒和饮料制造业"},
        {89, 88, "(1)白酒制造业"},
        {90, 88, "(2)啤酒制造业"},
        {91, 88, "(3)制茶业"},
        {92, 86, "3.服装鞋帽制造业"},
        {93, 86, "4.皮革毛皮羽绒及其制品业"},
        {94, 86, "5.家具制造业"},
        {95, 86, "6.造纸及纸制品业"},
        {96, 86, "7.印刷业记录媒介的复制业"},
        {97, 86, "8.文教体育用品制造业"},
        {98, 86, "9.工艺品及其他制造业"},
        {99, 2, "(十六)其他工业"},
        {100, 0, "二、建筑业"},
        {101, 100, "(一)房屋和土木工程建筑业"},
        {102, 101, "1.房屋建筑业"},
        {103, 101, "2.土木工程建筑业"},
        {104, 100, "(二)建筑安装业"},
        {105, 100, "(三)建筑装饰业"},
        {106, 0, "三、交通运输仓储及邮政业"},
        {107, 106, "(一)铁路运输业"},
        {108, 107, "地方铁路"},
        {109, 106, "(二)道路运输业"},
        {110, 109, "高速公路"},
        {111, 106, "(三)城市公共交通业"},
        {112, 106, "(四)水上运输业"},
        {113, 112, "港口业"},
        {114, 106, "(五)航空运输业"},
        {115, 114, "机场"},
        {116, 106, "(六)仓储业"},
        {117, 0, "四、信息技术服务业"},
        {118, 117, "(一)电信业"},
        {119, 117, "(二)计算机服务与软件业"},
        {120, 0, "五、批发和零售贸易业"},
        {121, 120, "(一)商业贸易"},
        {122, 121, "1.商业批发"},
        {123, 121, "2.商业零售"},
        {124, 121, "3.图书报刊批发及零售业"},
        {125, 120, "(二)粮食业"},
        {126, 125, "l.粮油批发"},
        {127, 125, "2.粮油零售"},
        {128, 125, "3.粮油仓储"},
        {129, 120, "(三)物资贸易"},
        {130, 129, "1.物资批发"},
        {131, 129, "2.物资零售"},
        {132, 0, "六、住宿和餐饮业"},
        {133, 132, "(一)住宿业"},
        {134, 132, "(二)餐饮业"},
        {135, 0, "七、房地产业"},
        {136, 135, "(一)房地产开发业"},
        {137, 135, "(二)物业管理业"},
        {139, 0, "八、社会服务业"},
        {140, 139, "(一)信息咨询服务业"},
        {141, 139, "(二)公共设施管理业"},
        {142, 139, "(三)科研设计企业"},
        {143, 139, "(四)大旅游"},
        {144, 139, "(五)投资公司"},
        {145, 139, "(六)地质勘查业"},
        {146, 0, "九、传播与文化业"},
        {147, 146, "(一)出版业"},
        {148, 146, "(二)广播电影电视业"},
        {149, 146, "(三)文化艺术业"},
        {150, 0, "十、农林牧渔业"},
        {151, 150, "(一)农业"},
        {152, 150, "(二)林业"},
        {153, 150, "(三)畜牧业"},
        {154, 150, "(四)渔业"},
};

// Strips one leading number in any of the table's styles: "一、工业" gives "工业", "(十二)电子工业" gives
// "电子工业" and "1.食品加工业" gives "食品加工业". The pattern allows for captions that mix full-width and
// ASCII brackets, as in "（十一)机械工业", and for a letter l typed as the digit one, as in "l.粮油批发". A
// caption without a number, such as "卷烟制造业", passes unchanged.
QString bareIndustryName(const QString &Caption)
{
    static const QRegularExpression numbering(
        QStringLiteral("^([一二三四五六七八九十]+、|[（(][一二三四五六七八九十0-9]+[)）]|[0-9l]+\\.)"));
    QString name = Caption;
    name.remove(numbering);
    return name.trimmed();
}

// Collects the rows under ParentId in table order, each with its own children gathered by
// recursion one level deeper.
QList<TSasacIndustryNode> sasacChildren(int ParentId, int Depth)
{
    QList<TSasacIndustryNode> out;
    // Rows below the third level are left out of the tree though they stay in the list: 46 stands
    // under 45, 42 and 2, which makes it level four, so node 45 gets no children. The limit also
    // ends the recursion whatever the parent ids say.
    if (Depth > 3)
        return out;
    for (const TSasacIndustry &i : SasacIndustries())
        if (i.ParentId == ParentId && i.Id != ParentId)
            out << TSasacIndustryNode{i, sasacChildren(i.Id, Depth + 1)};
    return out;
}

// The five standard values of the first matching row, as stored; empty without one.
QStringList sasacStandardValues(const dataset::DataSet &Standards, const TSasacRequest &Request, const QString &Code)
{
    // The four fields together name one standard: size, industry, data year and indicator code.
    // The values must stay in the order of the field names, since they are paired by position.
    const int row = Standards.find({QStringLiteral("fd_gm"), QStringLiteral("fd_VocationCode"), QStringLiteral("fd_date"),
                                    QStringLiteral("fd_code")},
                                   {Request.SizeCode.trimmed(), Request.IndustryId, Request.DataYear, Code});
    // Five empty strings rather than an empty list, because the grid reads positions 0 to 4
    // without checking the size.
    if (row < 0)
        return QStringList(5);
    QStringList out;
    // Best to worst, the same order as the headings 优秀值 to 较差值 in the grid. A column that is
    // absent or null gives an empty string, so the values after it keep their places.
    for (const char *f : {"Fd_you", "Fd_liang", "Fd_Zhong", "Fd_Di", "Fd_Cha"}) {
        const int c = Standards.fieldIndex(QString::fromLatin1(f));
        out << (c < 0 || Standards.isNull(row, c) ? QString() : Standards.value(row, c).toString());
    }
    return out;
}

} // namespace

const QList<TSasacIndustry> &SasacIndustries()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and the captions are decoded and stripped once. Table order is preserved, and
    // the tree takes its order from it.
    static const QList<TSasacIndustry> list = [] {
        QList<TSasacIndustry> out;
        for (const SasacIndustryRow &r : kSasacIndustryRows) {
            const QString caption = QString::fromUtf8(r.caption);
            out << TSasacIndustry{r.id, r.parent, caption, bareIndustryName(caption)};
        }
        return out;
    }();
    return list;
}

QList<TSasacIndustryNode> SasacIndustryTree()
{
    // Parent 0 marks the top rows; no row has the id 0, so it serves as a root that is never shown
    // itself.
    return sasacChildren(0, 1);
}

QString SasacStandardsPath()
{
    return platform::homePath(QStringLiteral("Db_gzwVocation.cds"));
}

QString SasacDatesPath()
{
    return platform::homePath(QStringLiteral("Db_gzwVocation_date.cds"));
}

QStringList SasacDataYears(const dataset::DataSet &Dates)
{
    QStringList years;
    const int c = Dates.fieldIndex(QStringLiteral("fd_date"));
    // Without the date column there are no years to offer, and the caller gets an empty list
    // instead of an error.
    if (c < 0)
        return years;
    for (int r = 0; r < Dates.rowCount(); ++r) {
        const QString y = Dates.asString(r, c).trimmed();
        if (!years.contains(y))
            years << y;
    }
    return years;
}

QList<QStringList> SasacComparisonGrid(const TSasacRequest &Request, const dataset::DataSet *Standards,
                                       TAnalysisContext &Context)
{
    const int P = int(Request.Periods.size());
    QList<QStringList> grid;
    // Two name columns, P periods and five standards make P + 7. With two periods, columns 0 and 1
    // are the names, 2 and 3 the periods and 4 to 8 the standards. SasacStandardsNote finds the
    // standards by the same arithmetic, so a column added here must be added there too.
    QStringList header(P + 7);
    header[0] = QStringLiteral("公司名称");
    header[1] = QStringLiteral("项目名称");
    for (int p = 0; p < P; ++p)
        header[2 + p] = PeriodEntryLabel(Request.Periods[p]);
    const QStringList levels{QStringLiteral("优秀值"), QStringLiteral("良好值"), QStringLiteral("中等值"),
                             QStringLiteral("较低值"), QStringLiteral("较差值")};
    for (int i = 0; i < 5; ++i)
        header[P + 2 + i] = levels[i];
    grid << header;

    // Read once and reused for each company, so the companies all get the same indicators in the
    // same order. Column 0 is the code, used for the evaluation and the standards lookup; column 1
    // is the name shown.
    const dataset::DataSet indicators =
        Tdm::OpenSQL(QStringLiteral("select code, name from VocationGzwItem where Ftype = ? order by id"), {QStringLiteral("GZW")});
    // One guard for the grid: the companies' periods are read ahead and each is looked at once, the
    // items without a figure with them, so that an indicator over one has none either.
    statements::TPeriodGaps gaps;
    ReadOwnPeriodsAhead(gaps, Request.Companies, Request.Periods);
    const TStatementGapGuard::Finder find = gaps.Finder();
    TStatementGapGuard guard(find, TStatementGapGuard::Mode::Record);
    const QString noFigure = QStringLiteral("N/A");
    for (const TListedCompany &company : Request.Companies) {
        for (int i = 0; i < indicators.rowCount(); ++i) {
            const QString code = indicators.asString(i, 0).trimmed();
            const QString name = indicators.asString(i, 1);
            QStringList row(P + 7);
            // The name stands on the company's first indicator row and the rows below leave it
            // blank, so a later reader can't take the company from an arbitrary row.
            row[0] = i == 0 ? company.Name : QString();
            row[1] = name;
            for (int p = 0; p < P; ++p) {
                const TPeriodEntry &period = Request.Periods[p];
                // No figure, not 0: a period read through a statement gap (no statement, a total
                // or an item without a figure), a zero divisor, no formula, a failed read.
                try {
                    // Declared inside the loop so that each cell starts empty: an evaluation that
                    // leaves it untouched can't show the figure of the period before.
                    QString value;
                    const std::optional<TStatementGap> gap = ReadGuarded(
                        [&] {
                            EvaluateSasacIndicator(code, company.Code, period.year4(), QStringLiteral("db_YunSuan2"),
                                                   period.Column, QStringLiteral("年"), QStringLiteral("6"), value, Context);
                        },
                        find);
                    long double v = 0;
                    // A recorded gap outranks the result: even if the formula produced a number,
                    // it was computed over a missing figure and is shown as N/A. Text that doesn't
                    // parse as a number ends the same way.
                    if (gap || !TryStrToFloatDelphi(value.trimmed(), v)) {
                        row[2 + p] = noFigure;
                        continue;
                    }
                    // A ratio is turned into a percentage when the name has "%" after its first
                    // character: for a name ending in "(%)", 0.1234 becomes 12.34. A name that
                    // starts with "%" gives index 0 and isn't scaled.
                    if (name.indexOf(u'%') >= 1)
                        v *= 100;
                    row[2 + p] = FormatDelphi(QStringLiteral("%.2f"), v);
                } catch (const std::exception &) {
                    // The failure is confined to its own cell; the remaining periods, indicators
                    // and companies are still computed.
                    row[2 + p] = noFigure;
                }
            }
            // The lookup doesn't depend on the company, so an indicator shows the same five
            // standards under each one. Without a file or a chosen industry, five blanks keep the
            // row at its full width.
            const QStringList standards = !Standards || Request.IndustryId.isEmpty()
                                              ? QStringList(5)
                                              : sasacStandardValues(*Standards, Request, code);
            for (int s = 0; s < 5; ++s)
                row[P + 2 + s] = standards[s];
            grid << row;
        }
    }
    return grid;
}

QStringList SasacCompanyYears(const QStringList &Codes)
{
    if (Codes.isEmpty())
        return {};
    // Starts from the first company's income-statement years and keeps those that its balance
    // sheet has too. Each further company can only narrow the result: with 2010 to 2012 for one
    // and 2011 to 2013 for another, 2012 and 2011 remain.
    QString sql = QStringLiteral("select distinct fd_date from db_lir where fd_comcode = ? and fd_date in "
                                 "(select distinct fd_date from db_zich where fd_comcode = ?)");
    QVariantList params{Codes[0], Codes[0]};
    // Each company adds two conditions and its code twice, so the parameters stay in step with the
    // question marks: three companies make six of each.
    for (qsizetype i = 1; i < Codes.size(); ++i) {
        sql += QStringLiteral(" and fd_date in (select distinct fd_date from db_lir where fd_comcode = ?)"
                              " and fd_date in (select distinct fd_date from db_zich where fd_comcode = ?)");
        params << Codes[i] << Codes[i];
    }
    // Newest first, as the other year lists of the comparisons.
    sql += QStringLiteral(" order by fd_date desc");
    const dataset::DataSet rows = Tdm::OpenSQL(sql, params);
    QStringList years;
    for (int r = 0; r < rows.rowCount(); ++r)
        years << rows.asString(r, 0).trimmed() + QStringLiteral("年");
    return years;
}

QString SasacStandardsNote(const TSasacRequest &Request, const QList<QStringList> &Grid, const QString &Highlighted)
{
    // Checked first because without an industry the grid's standards are all blank, and the
    // messages further down would blame missing data instead of the missing tick.
    if (Request.IndustryId.isEmpty()) {
        if (!Highlighted.isEmpty())
            return QStringLiteral("行业“%1”只是选中，没有勾选，表中没有国资委标准值。请勾选该行业前的方框后再查看。")
                .arg(Highlighted);
        return QStringLiteral("没有勾选行业，表中没有国资委标准值。请在行业列表中勾选一个行业后再查看。");
    }
    const int first = int(Request.Periods.size()) + 2;
    QStringList missing;
    int rows = 0, missingRows = 0;
    // Row 0 holds the headings and is skipped, so a grid without data rows finds nothing missing
    // and gives no note.
    for (qsizetype r = 1; r < Grid.size(); ++r) {
        ++rows;
        bool any = false;
        // One value out of the five is enough for the row to count as having standards; only a row
        // with all five blank is reported.
        for (int c = first; c < first + 5; ++c)
            any = any || !Grid[r].value(c).isEmpty();
        if (any)
            continue;
        ++missingRows;
        // An indicator comes back once per company, so its name is listed only the first time,
        // while missingRows goes on counting rows.
        if (!missing.contains(Grid[r].value(1)))
            missing << Grid[r].value(1);
    }
    if (missing.isEmpty())
        return {};
    // The id stands in as the name until a row of the list matches it; "30" becomes "食品加工业".
    QString industry = Request.IndustryId;
    for (const TSasacIndustry &i : SasacIndustries())
        if (QString::number(i.Id) == Request.IndustryId)
            industry = i.Name;
    static const QStringList sizes{QStringLiteral("全行业"), QStringLiteral("大型企业"), QStringLiteral("中型企业"),
                                   QStringLiteral("小型企业")};
    // Size codes count from 1 and the list from 0, so "2" picks 大型企业. A code that is no number
    // converts to 0 and gives index -1; this and an index past the end fall back to the code
    // itself.
    const QString size = sizes.value(Request.SizeCode.trimmed().toInt() - 1, Request.SizeCode);
    const QString scope = QStringLiteral("“%1”（%2，%3年数据）").arg(industry, size, Request.DataYear);
    // Rows are compared with rows, not with names: two companies with three indicators make six
    // rows, and only when all six are blank is the whole industry reported. Otherwise the
    // indicators concerned are named.
    if (missingRows == rows)
        return QStringLiteral("行业%1没有国资委标准值，表中标准值各列为空。").arg(scope);
    // Both texts go in with a single arg call, so a "%" followed by a digit in an indicator's name
    // isn't taken for a placeholder.
    return QStringLiteral("行业%1没有以下指标的国资委标准值，其标准值为空：%2").arg(scope, missing.join(u'、'));
}
