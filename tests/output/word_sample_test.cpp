// The sample report as a .docx and a .pptx: left in the build folder for a person to open, and
// converted by LibreOffice to PDF, whose text must hold the headings, the table cells and the
// Chinese text, once with each Chinese font LibreOffice commonly shows for the documents' own.
// The conversion is skipped where soffice or pdftotext is missing (scripts/setup installs
// libreoffice-writer-nogui, libreoffice-impress-nogui and poppler-utils), and for a font that is
// not installed.

#include "libreoffice.h"
#include "word_sample.h"

#include "ooxml_probe.h"
#include "sample_report.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

// The CJK fonts of Linux systems that stand in for 宋体 and the other Chinese fonts the documents
// name, with the start of their names in a PDF.
struct ChineseFont {
    const char *family;
    const char *pdfName;
};
void PrintTo(const ChineseFont &Font, std::ostream *Out)
{
    *Out << Font.family;
}

namespace {

// Headings, cells and texts both files show.
const char *const SharedTexts[] = {
    "华兴机械有限公司2024年财务分析报告", "一、财务状况分析", "1.资产规模分析", "2.资产变化分析", "3.增长分析",
    "二、预算执行分析", "资产构成表(万元)", "流动资产", "6,880.50", "资产总计", "12,345.67", "货币资金", "-5.22%",
    "营业收入", "9,020.00", "预算执行表(万元)", "基本完成", "完成时间：",
};
// Only in the document: front matter, footer, the Word-only tables.
const char *const DocumentTexts[] = {
    "《致客户的函》", "目录", "Grenmark股份有限公司", "内部资料，妥善保管", "总体判断：", "(1)流动资产结构",
    "购买商品、接受劳务支付的现金", "半年度收入表(万元)", "主营业务收入", "17,220.00", "自定义指标表", "速动比率",
    "自定义分组表", "利润因素分析表", "项目名称", "1,234.50", "分析报告完成",
};
// Only in the presentation: the long paragraph and the long table, each over several slides.
const char *const PresentationTexts[] = {"长段落结束", "费用明细表(万元)", "明细项目1", "明细项目20", "2000.00"};

const ChineseFont UsualChineseFonts[] = {
    {"WenQuanYi Zen Hei", "WenQuanYiZenHei"},
    {"Noto Sans CJK SC", "NotoSansCJK"},
    {"Droid Sans Fallback", "DroidSansFallback"},
};
const char *const NamedChineseFonts[] = {"宋体", "黑体", "仿宋_GB2312", "楷体_GB2312", "隶书"};

// A fontconfig file on top of the system's under which Family is what LibreOffice shows for every
// Chinese font the documents name, and the one CJK font there is to fall back on.
QByteArray FontConfigShowing(const QString &Family)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
                     "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n  <selectfont>\n"
                     "    <acceptfont><pattern><patelt name=\"family\"><string>"
        + Family.toUtf8() + "</string></patelt></pattern></acceptfont>\n";
    for (const char *lang : {"zh-cn", "zh-tw", "ja", "ko"})
        xml += QByteArray("    <rejectfont><pattern><patelt name=\"lang\"><string>") + lang
            + "</string></patelt></pattern></rejectfont>\n";
    xml += "  </selectfont>\n";
    for (const char *named : NamedChineseFonts)
        xml += QByteArray("  <match target=\"pattern\"><test name=\"family\"><string>") + named
            + "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" + Family.toUtf8()
            + "</string></edit></match>\n";
    return xml + "</fontconfig>\n";
}

QStringList Missing(const QString &Text, std::initializer_list<const char *const *> Lists, std::initializer_list<size_t> Sizes)
{
    QStringList missing;
    auto size = Sizes.begin();
    for (const char *const *list : Lists) {
        for (size_t i = 0; i < *size; ++i)
            if (!Text.contains(QString::fromUtf8(list[i]).remove(QLatin1Char(' '))))
                missing << QString::fromUtf8(list[i]);
        ++size;
    }
    return missing;
}

} // namespace

class WordSampleInLibreOffice : public ::testing::TestWithParam<ChineseFont> {};

TEST(WordSample, EveryOperationInADocumentAndAPresentation)
{
    TestDatabase db(appserver::Engine::SQLite);
    db.start();
    const QString samples = TestSamplesDir();
    ASSERT_TRUE(QDir().mkpath(samples));
    const WordSamplePaths paths = WriteWordSamples(samples);

    const DocxProbe doc = ReadDocxFile(paths.document);
    EXPECT_EQ(MalformedParts(doc.parts), QStringList());
    EXPECT_EQ(DanglingRelationships(doc.parts), QStringList());
    EXPECT_EQ(doc.tables().size(), 9);
    EXPECT_EQ(doc.parts.keys().filter(QStringLiteral("word/media/")).size(), 2);
    EXPECT_NE(doc.find(QStringLiteral("《致客户的函》")), nullptr);

    const PptxProbe deck = ReadPptxFile(paths.presentation);
    EXPECT_EQ(MalformedParts(deck.parts), QStringList());
    EXPECT_EQ(DanglingRelationships(deck.parts), QStringList());
    int tables = 0;
    int pictures = 0;
    for (const ProbeSlide &s : deck.slides) {
        tables += s.table.isEmpty() ? 0 : 1;
        pictures += s.pictures;
    }
    // Every table of the slide body, the last over two slides; the wide table's missing
    // sub-headers stay empty.
    EXPECT_EQ(tables, 8);
    EXPECT_EQ(SlideTableTitles(deck).size(), 7);
    EXPECT_EQ(pictures, 2);
}

TEST_P(WordSampleInLibreOffice, DocumentAndPresentationConvertToPdfWithTheirText)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "needs soffice and pdftotext (packages libreoffice-writer-nogui, libreoffice-impress-nogui, poppler-utils)";
    const QString family = QString::fromLatin1(GetParam().family);
    if (!QFontDatabase::families().contains(family))
        GTEST_SKIP() << GetParam().family << " is not installed";

    TestDatabase db(appserver::Engine::SQLite);
    db.start();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const WordSamplePaths paths = WriteWordSamples(work.path());
    // Plain names, so the two PDFs do not collide.
    const QString docx = work.filePath(QStringLiteral("document.docx"));
    const QString pptx = work.filePath(QStringLiteral("deck.pptx"));
    ASSERT_TRUE(QFile::copy(paths.document, docx));
    ASSERT_TRUE(QFile::copy(paths.presentation, pptx));

    const QString fontConfig = work.filePath(QStringLiteral("fonts.conf"));
    {
        QFile file(fontConfig);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FontConfigShowing(family));
    }
    QProcessEnvironment fonts;
    fonts.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
    const OfficeConversion office = ConvertInLibreOffice(soffice, {docx, pptx}, QStringLiteral("pdf"), work.path(), fonts);
    const std::string log = office.Log.toStdString();
    ASSERT_TRUE(office.Finished) << log;

    const struct {
        const char *pdf;
        const char *const *only;
        size_t onlyCount;
    } outputs[] = {
        {"document.pdf", DocumentTexts, std::size(DocumentTexts)},
        {"deck.pdf", PresentationTexts, std::size(PresentationTexts)},
    };
    for (const auto &o : outputs) {
        const QString pdf = work.filePath(QLatin1String(o.pdf));
        ASSERT_TRUE(QFile::exists(pdf)) << o.pdf << "\n" << log; // soffice reports success even when it converted nothing
        {
            // The Chinese text is in the font under test, and in no other.
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            for (const ChineseFont &font : UsualChineseFonts)
                EXPECT_EQ(bytes.contains(QByteArray("+").append(font.pdfName)), qstrcmp(font.family, GetParam().family) == 0) << o.pdf << ": " << font.family;
        }
        QByteArray textOut;
        ASSERT_EQ(RunTool(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}, 60000, &textOut), 0);
        // Line ends inside a cell or heading do not count, nor the blanks pdftotext puts between
        // Chinese and Latin text.
        QString text = QString::fromUtf8(textOut);
        text.remove(QLatin1Char('\n'));
        text.remove(QLatin1Char(' '));
        EXPECT_EQ(Missing(text, {SharedTexts, o.only}, {std::size(SharedTexts), o.onlyCount}), QStringList()) << o.pdf;
        if (QLatin1String(o.pdf) == QLatin1String("deck.pdf")) {
            // No text runs out of a slide's body box (it ends 504 points down a 540-point slide; a
            // descender may reach a little further).
            QByteArray boxes;
            ASSERT_EQ(RunTool(pdftotext, {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")},
                              60000, &boxes),
                      0);
            static const QRegularExpression page(QStringLiteral(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re"));
            static const QRegularExpression word(QStringLiteral(R"re(<word [^>]*yMax="([0-9.]+)">([^<]*)</word>)re"));
            const QRegularExpressionMatch size = page.match(QString::fromUtf8(boxes));
            ASSERT_TRUE(size.hasMatch());
            const double bottom = size.captured(2).toDouble() * 504.0 / 540.0 + 3;
            QStringList below;
            for (auto it = word.globalMatch(QString::fromUtf8(boxes)); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (m.captured(1).toDouble() > bottom)
                    below << m.captured(2);
            }
            EXPECT_TRUE(below.isEmpty()) << below.join(u' ').toStdString();
        }
        if (QLatin1String(o.pdf) == QLatin1String("document.pdf")) {
            // Pages end with a form feed; the last page's footer counts it as the last of them all.
            QStringList pages = text.split(QLatin1Char('\f'));
            while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
                pages.removeLast();
            ASSERT_GT(pages.size(), 2);
            const QString last = QString::number(pages.size());
            EXPECT_TRUE(pages.last().contains(QStringLiteral("第") + last + QStringLiteral("页共") + last + QStringLiteral("页")))
                << pages.last().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(UsualChineseFonts, WordSampleInLibreOffice, ::testing::ValuesIn(UsualChineseFonts),
                         [](const ::testing::TestParamInfo<ChineseFont> &Info) {
                             return QString::fromLatin1(Info.param.family).remove(QLatin1Char(' ')).toStdString();
                         });
