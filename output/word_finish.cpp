// The end of a Word report: page header and footer, closing lines with the completion time,
// the front matter (contents page, letter to the client, cover) and saving.

#include "output/text_styles.h"
#include "output/word_writer.h"

#include "office/zip_package.h"
#include "output/report_files.h"
#include "platform/home_folder.h"
#include "analysis/analysis_context.h"
#include "shell/current_user.h"

using office::Align;
using office::LineSpacing;
using office::Paragraph;
using office::Run;
using office::RunFormat;

namespace {

const QString Fangsong = QStringLiteral("仿宋_GB2312");
const QString AdviserName = QStringLiteral("Grenmark股份有限公司");

// WriteFrontMatter types these in this order, each with three blanks in front. They are UTF-8
// bytes and have to go through QString::fromUtf8. The runs of underscores are printed as they
// stand; no code fills them in.
const char *const LetterParagraphs[5] = {
    "贵公司与我行经过友好协商，于________年___月___日在__________（地点）签署了《投融资财务顾问服务协议》，我行基于商业银行的人员和专业技术优势及业务经验，为贵公司提供投融资财务顾问服务。",
    "为履行合同义务，我行专门成立了财务顾问小组，并于_____年___月___日至_____年___月___日之间，通过实地调查、关键人员访谈、资料分析等方式进行了调查研究。通过调查研究获取的信息，我行对贵公司的财务情况进行了研究与分析，最终形成本报告呈交给贵公司。",
    "本报告有效期为____个月，即______年___月___日至_______年___月___日。本报告仅限贵公司作为参考之用，超过上述范围使用本报告造成的损失由贵公司负责，我行不承担任何责任。",
    "虽然我行已经以诚实、勤勉、敬业的原则开展了调查分析工作，但由于各种客观因素制约，我行出具的报告书仍难免有不足之处。我行已经就本报告可能存在的瑕疵及风险对贵公司给予了提示。贵公司应综合各方面信息，在综合权衡后做出决策，并对决策后果承担责任。",
    "本报告涉及的客户及项目基本情况、财务数据等资料由贵公司提供，贵公司应对上述资料的真实性、完整性、准确性负责。对由于贵公司提供的信息资料存在虚假记载、重大信息遗漏、误导性陈述等情况所导致的不利影响及损失由贵公司负责，我行不承担任何责任。",
};

Run TextRun(const QString &Text, const RunFormat &Format = {})
{
    return Run{Run::Kind::Text, Text, Format, -1, {}};
}

Run FieldRun(Run::Kind Kind)
{
    return Run{Kind, {}, {}, -1, {}};
}

// Assigns the whole format, so whatever was set on the selection's font before is dropped, not
// just the three values given here.
void SetFont(office::DocxSelection &S, const QString &Name, double Size, bool Bold)
{
    S.font() = {{}, Name, Size, Bold};
}

} // namespace

// Month and day have no leading zero, hours and minutes do: 5 March at 09:07 ends in "3月5日09时07分".
QString TOutputWord::CompletionTimeText(const QDateTime &Time)
{
    return QStringLiteral("完成时间：") + Time.toString(QStringLiteral("yyyy年M月d日hh时mm分"));
}

// Replaces header and footer as a whole, so a second call leaves nothing of the first one behind.
void TOutputWord::WriteHeaderFooter(const QString &HeaderText)
{
    Paragraph header;
    header.format.align = Align::Right;
    header.runs << TextRun(HeaderText, {{}, QStringLiteral("Times New Roman"), 12, true});
    m_document->header() = {header};

    // "内部资料，妥善保管", 58 blanks, 第 <page> 页  共 <pages> 页.
    Paragraph footer;
    footer.runs << TextRun(QStringLiteral("内部资料，妥善保管") + QString(58, QLatin1Char(' ')) + QStringLiteral("第"))
                << FieldRun(Run::Kind::PageNumber) << TextRun(QStringLiteral("页  共")) << FieldRun(Run::Kind::PageCount)
                << TextRun(QStringLiteral("页"));
    m_document->footer() = {footer};
}

void TOutputWord::WriteClosingLines()
{
    office::DocxSelection &s = Selection();
    s.setAlignment(Align::Center);
    // The bold setting is handed through unchanged, so the empty paragraphs keep the weight of the
    // text before them; bold is switched on just for the two closing lines.
    SetFont(s, Songti, 11, s.font().bold);
    s.typeParagraph();
    s.typeParagraph();
    s.typeParagraph();
    s.font().bold = true;
    s.typeText(ClosingLine);
    s.typeParagraph();
    s.typeText(CompletionTimeText(m_clock()));
}

void TOutputWord::FinishDocument()
{
    // The presentation gets the completion time alone, without ClosingLine, and 23 blanks push the
    // text to the right. FlushLead runs before the writer receives anything new, as it does before
    // a table and before saving.
    if (m_pptMode) {
        FlushLead();
        m_pptWriter->AddText({}, QString(23, QLatin1Char(' ')) + CompletionTimeText(m_clock()));
        return;
    }
    if (!m_hasApplication)
        return;
    WriteClosingLines();
}

void TOutputWord::FinishReport()
{
    if (m_pptMode || !m_hasApplication) {
        FinishDocument();
        return;
    }
    // The closing lines are typed at the current insertion point, so they must come before the
    // front matter, which moves that point to the start of the document.
    WriteClosingLines();
    // Without a contents page there is no cover or letter either, because ShowCover is looked at
    // in WriteFrontMatter alone.
    if (!m_settings.ShowContents)
        return;
    WriteFrontMatter();
    if (m_settings.Soft == QLatin1String("wps"))
        WriteHeaderFooter(m_documentTitle);
    // The first page (cover or contents) carries no header or footer.
    m_document->page().differentFirstPage = true;
}

// Each part goes in front of everything written so far, so they are written back to front: the
// contents page, then the letter before it, then the cover before that.
void TOutputWord::WriteFrontMatter()
{
    office::DocxSelection &s = Selection();
    const bool cover = m_settings.ShowCover;

    // Contents page: "目录", with a cover the line "致客户的函", and the table of contents.
    s.homeKey();
    SetFont(s, Songti, 10.5, false);
    s.typeParagraph();
    s.typeParagraph();
    s.setAlignment(Align::Center);
    SetFont(s, Fangsong, 22, true);
    s.typeText(QStringLiteral("目录"));
    s.typeParagraph();
    if (cover) {
        s.setAlignment(Align::Justify);
        SetFont(s, Fangsong, 16, true);
        s.typeText(QStringLiteral("致客户的函"));
        s.typeParagraph();
    }
    SetFont(s, Songti, 10.5, false);
    s.addTableOfContents();
    // Each part ends with its own page break; without it the text already in the document would go
    // on directly below, on the same page.
    s.insertPageBreak();
    // The letter depends on the cover setting too, so both are skipped here. The selection still
    // returns to the end, where further report text belongs.
    if (!cover) {
        s.endKey();
        return;
    }

    // The letter to the client.
    s.homeKey();
    SetFont(s, Songti, 22, false);
    s.setAlignment(Align::Center);
    s.typeText(QStringLiteral("《致客户的函》"));
    s.typeParagraph();
    s.typeParagraph();
    SetFont(s, Songti, 12, false);
    s.setSpaceBefore(0);
    s.setSpaceAfter(0);
    // With the rule set to Exactly, the 25 is a fixed line height and not a multiple of the
    // 12-point text.
    s.setLineSpacingRule(LineSpacing::Rule::Exactly);
    s.setLineSpacing(25);
    s.setAlignment(Align::Justify);
    s.typeText(QStringLiteral("____________________公司："));
    s.typeParagraph();
    for (const char *text : LetterParagraphs) {
        // The blanks are the paragraph indent; no indent is set in the paragraph format.
        s.typeText(QStringLiteral("   ") + QString::fromUtf8(text));
        s.typeParagraph();
    }
    s.typeParagraph();
    s.setAlignment(Align::Right);
    s.typeText(AdviserName);
    s.typeParagraph();
    s.typeText(QStringLiteral("_______分行_____________"));
    s.typeParagraph();
    s.typeText(QStringLiteral("（盖章）"));
    s.typeParagraph();
    s.insertPageBreak();

    // The cover.
    s.homeKey();
    s.setAlignment(Align::Center);
    SetFont(s, Songti, 26, true);
    s.typeParagraph();
    s.typeText(analysisContext().CurCorpName + QStringLiteral("财务分析报告"));
    // The first of the four breaks ends the title line and the other three make empty lines at 26
    // points. Such empty lines are what spaces the cover, so a change of font size also moves the
    // lines below.
    for (int i = 0; i < 4; ++i)
        s.typeParagraph();
    s.setAlignment(Align::Center);
    SetFont(s, Songti, 18, true);
    s.typeText(AdviserName);
    s.typeParagraph();
    s.typeText(QStringLiteral("________分行______________"));
    s.typeParagraph();
    s.setAlignment(Align::Justify);
    SetFont(s, Songti, 14, true);
    // The branch line is already ended, so all four breaks make empty lines here, at 14 points.
    for (int i = 0; i < 4; ++i)
        s.typeParagraph();
    s.setAlignment(Align::Center);
    s.typeText(QStringLiteral("_____年_____月"));
    s.typeParagraph();
    s.typeParagraph();
    s.insertPageBreak();
    // Leaves the insertion point behind the report again instead of after the cover.
    s.endKey();
}

QString TOutputWord::SaveDocument(const QString &FileName)
{
    // Stored before the checks below, so the state holds the current save path even when the save
    // is refused.
    m_output.ReportSavePath = ReadSavePath(CurUser().Id);
    // A presentation can be saved without an office application being set, so the refusal applies
    // to Word mode alone.
    if (!m_pptMode && !m_hasApplication)
        throw ReportFileError(QStringLiteral("没有设置办公软件，报告无法保存。"), FileName);
    const QString folder = ReportFolder(m_output.ReportSavePath);
    if (m_pptMode) {
        // Has to run before SavePresentation, or whatever it still hands to the writer would miss
        // the file.
        FlushLead();
        const QString path = NewReportFilePath(folder, FileName, QStringLiteral("pptx"), QStringLiteral("ppt"));
        m_pptWriter->SavePresentation(path);
        return path;
    }
    RequireDocument("SaveDocument");
    const QString path = NewReportFilePath(folder, FileName, QStringLiteral("docx"), QStringLiteral("doc"));
    try {
        m_document->save(path);
    } catch (const office::OfficeFileError &e) {
        throw ReportFileError(e.message(), path);
    }
    return path;
}

// Unlike SaveDocument, this reads no save path of the user and has no PowerPoint branch. The clock
// time in the name has two-digit months and days, so 5 March at 09:07 gives "03月05日09时07分"; two
// reports within one minute ask for the same name.
QString TOutputWord::SaveFactorReport()
{
    RequireDocument("SaveFactorReport");
    const TAnalysisContext &context = analysisContext();
    const QString name = context.CurCorpName + context.PeriodLabels[0] + QStringLiteral("因素分析报告")
        + m_clock().toString(QStringLiteral("yyyy年MM月dd日hh时mm分"));
    // The folder is the default report folder; it is not made here.
    const QString path = NewReportFilePath(platform::homePath(QStringLiteral("Files")), name, QStringLiteral("docx"),
                                           QStringLiteral("doc"));
    try {
        m_document->save(path);
    } catch (const office::OfficeFileError &e) {
        throw ReportFileError(e.message(), path);
    }
    return path;
}
