/*
 * Sends one made-up company report through the Word writer twice, first as a document and then as
 * a presentation, and returns where both were saved. WriteWordSamples first sets the logged-in
 * user, the save folder and the analysis context, because the writers read them. WriteBody then
 * makes the same calls on either writer and differs only in the last chapter. Both writers share
 * one report-output state and run one after the other, each ending with SaveDocument.
 */
#include "word_sample.h"

#include "output/word_writer.h"
#include "analysis/analysis_context.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "word_test_support.h"

#include <QImage>
#include <QPainter>

namespace {

// Draws bars scaled to the largest value. Values must not be empty and its largest must be above
// zero, since it is dereferenced and divided by. Bars are 50 wide and 90 apart, so four fit above
// the axis, the fourth ending at 380.
QImage BarChart(const QList<double> &Values, QColor Color)
{
    QImage image(480, 260, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background has to be filled before drawing.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(30, 230, 460, 230);
    p.drawLine(30, 20, 30, 230);
    const double top = *std::max_element(Values.begin(), Values.end());
    for (int i = 0; i < Values.size(); ++i) {
        // For 9800 of at most 12345 this gives int(150.8) = 150, and the bar starts at y = 80. The
        // largest value gets 190, starting at y = 40. y grows downwards, hence 230 - h.
        const int h = int(190 * Values.at(i) / top);
        p.fillRect(60 + i * 90, 230 - h, 50, h, Color);
    }
    return image;
}

// The report body, the same calls for the document and the presentation.
void WriteBody(TOutputWord &W, bool Ppt)
{
    W.BeginDocument(QStringLiteral("华兴机械有限公司2024年财务分析报告"), QStringLiteral("综合分析"));

    W.AddHeading1(QStringLiteral("一、财务状况分析"));
    W.AddHeading2(QStringLiteral("1.资产规模分析"));
    W.AddParagraph(QStringLiteral("华兴机械有限公司2024年年终资产总额为12,345.67万元，比2023年年终增长8.20%，资产规模稳步扩大。"));
    W.AddPicture(BarChart({9800, 11410, 12345}, QColor(70, 110, 180)));
    // The number given to Packet is the count of cells in a row, here and in the tables below.
    W.AddTable(QStringLiteral("资产构成表(万元)"), L({"项目", "2023年", "2024年"}),
               Packet(3, {L({"流动资产", "6,120.00", "6,880.50"}), L({"固定资产", "4,210.00", "4,300.17"}),
                          L({"无形资产", "0.00", "0"}), L({"资产总计", "11,410.00", "12,345.67"})}),
               QStringLiteral("1"));
    W.AddHeading3(QStringLiteral("(1)流动资产结构"));
    W.AddLeadText(QStringLiteral("总体判断："));
    W.AddParagraph(QStringLiteral("流动资产占总资产的比重为55.73%，资产流动性良好，短期偿债有保障。"));
    W.AddHeading2(QStringLiteral("2.资产变化分析"));
    // Five cells: the item, 2023, and three sub-headers under the last heading.
    W.AddChangeTable(QStringLiteral("资产变化表(万元)"), L({"项目", "2023年", "2024年比2023年"}), L({"增减额", "增减率", "说明"}),
                     Packet(5, {L({"货币资金", "1,200.00", "180.00", "15.00%", "增长"}),
                                L({"应收账款", "2,300.00", "-120.00", "-5.22%", "下降"})}),
                     2);
    W.AddHeading2(QStringLiteral("3.增长分析"));
    // The two sub-headers repeat under each year, which gives 1 + 2 × 2 = 5 cells.
    W.AddGroupedTable(QStringLiteral("主要项目增长表(万元)"), L({"项目", "2023年", "2024年"}), L({"数值", "增长率"}),
                      Packet(5, {L({"营业收入", "8,200.00", "6.10%", "9,020.00", "10.00%"}),
                                 L({"营业成本", "6,100.00", "5.00%", "6,588.00", "8.00%"})}),
                      QStringLiteral("1"));
    // Headers cover only five of the seven cells. The last two of each row have no heading.
    W.AddGroupedKeyTable(QStringLiteral("现金流出构成表(万元)"), L({"项目", "2023年", "2024年"}), L({"金额", "比重"}),
                         Packet(7, {L({"购买商品、接受劳务支付的现金", "5,100.00", "72.00%", "5,480.00", "73.10%", "620101", "A"}),
                                    L({"支付给职工的现金", "980.00", "13.80%", "1,010.00", "13.50%", "620102", "A"})}),
                         QStringLiteral("1"));
    // Four sub-headers spread over two years, with plain columns on both sides: 1 + 4 + 2 = 7
    // cells.
    W.AddWideGroupedTable(QStringLiteral("半年度收入表(万元)"), L({"项目", "2023年", "2024年", "合计", "备注"}),
                          L({"上半年", "下半年", "上半年", "下半年"}), 2,
                          Packet(7, {L({"主营业务收入", "4,000.00", "4,200.00", "4,400.00", "4,620.00", "17,220.00", "稳定"})}));

    W.AddHeading1(QStringLiteral("二、预算执行分析"));
    W.AddParagraph(QStringLiteral("2024年营业收入完成年度预算的95.00%，基本完成预算；营业成本控制在预算以内，期间费用略有超支，"
                                  "需要关注销售费用的增长速度，并结合市场开拓情况分析其合理性。"));
    W.AddPicture(BarChart({9500, 10000}, QColor(200, 120, 60)));
    W.AddBudgetTable(QStringLiteral("预算执行表(万元)"), L({"项目", "年度预算", "实际完成", "执行情况"}), L({"差额", "完成率", "评价"}),
                     Packet(6, {L({"营业收入", "9,500.00", "9,020.00", "-480.00", "94.95%", "基本完成"})}), 1);

    // Six tables have been written so far. The document adds three and ends with nine; the
    // presentation adds one that runs over two slides, so eight slides hold a table.
    if (Ppt) {
        // A chapter of one long paragraph, more than a slide holds.
        W.AddHeading1(QStringLiteral("三、综合评价"));
        QString longText;
        // The sentence has 34 characters, so the loop stops after 27 rounds at 918. The closing
        // words added below show whether the end of the text survived the split over slides.
        while (longText.size() < 900)
            longText += QStringLiteral("公司资产规模稳步扩大，营业收入持续增长，盈利能力保持在行业较好水平。");
        W.AddParagraph(longText + QStringLiteral("长段落结束。"));
        // A table taller than a slide, which continues on a second slide.
        QList<QStringList> rows;
        // The last row reads 明细项目20, 2000.00 and 20.50%. Finding it in the output shows that the
        // table was continued to its end.
        for (int i = 1; i <= 20; ++i)
            rows << QStringList{QStringLiteral("明细项目%1").arg(i), QStringLiteral("%1.00").arg(i * 100), QStringLiteral("%1.50%").arg(i)};
        W.AddTable(QStringLiteral("费用明细表(万元)"), L({"项目", "金额", "比重"}), Packet(3, rows), QStringLiteral("1"));
    } else {
        W.AddHeading1(QStringLiteral("三、自定义分析"));
        // The last row is blank on purpose, as a case of its own.
        W.AddCustomTable(QStringLiteral("自定义指标表"), L({"指标", "2023年", "2024年"}),
                         Packet(3, {L({"流动比率", "1.05", "0.92"}), L({"速动比率", "0.70", "0.61"}), L({"", "", ""})}));
        W.AddCustomGroupedTable(QStringLiteral("自定义分组表"), L({"项目", "2023年", "2024年"}), L({"年初", "年末", "年初", "年末"}),
                                Packet(5, {L({"存货", "800.00", "820.00", "820.00", "790.00"})}), 1);
        // Amounts are given unformatted: 1234.5 appears in the document as 1,234.50. N/A and abc
        // stand where a number is expected.
        W.AddFactorTable(QStringLiteral("利润因素分析表"), QStringLiteral("单位：万元"), L({"收入", "成本", "利润"}),
                         L({"本期", "上期", "差额", "影响"}),
                         {L({"营业利润", "1234.5", "1100", "134.5", "N/A"}), L({"净利润", "900", "850", "50", "abc"})},
                         QStringLiteral("1,2,1"));
    }
    W.FinishReport();
}

} // namespace

WordSamplePaths WriteWordSamples(const QString &Folder)
{
    // The same id as in the savepath row below, by which SaveDocument finds the folder.
    CurUser().Id = 1;
    // Clears an earlier row first, so that Folder is the only one this user has.
    Tdm::ExecSQL(QStringLiteral("delete from savepath where userid=?"), {QStringLiteral("1")});
    Tdm::ExecSQL(QStringLiteral("insert into savepath(userid, path) values(?, ?)"), {QStringLiteral("1"), Folder});
    TAnalysisContext &context = analysisContext();
    context.CurCorpName = QStringLiteral("华兴机械有限公司");
    context.PeriodLabels[0] = QStringLiteral("2024年");
    context.FloatPattern = QStringLiteral("##,#0.00");

    TReportOutput state;
    TWordWriterSettings settings = Suite(QStringLiteral("word"));
    settings.ShowCover = true;
    WordSamplePaths paths;
    {
        // Without styles passed in, the writer loads them from the database, which must therefore
        // be started.
        TOutputWord word(settings, state);
        WriteBody(word, false);
        paths.document = word.SaveDocument(QStringLiteral("华兴机械有限公司2024年财务分析报告"));
    }
    {
        TOutputWord ppt(settings, state);
        // Set before the first output call, as BeginDocument already writes to the chosen kind of
        // file.
        ppt.SetPptMode(true);
        WriteBody(ppt, true);
        // Both files have the same base name and are told apart by .docx and .pptx.
        paths.presentation = ppt.SaveDocument(QStringLiteral("华兴机械有限公司2024年财务分析报告"));
    }
    return paths;
}
