/*
 * Turns report calls such as headings, paragraphs and pictures into text typed at a document's
 * selection, or into calls on a presentation writer while m_pptMode is set. The constructors
 * settle whether an office suite is configured and only then load the text styles, which are also
 * copied into the shared TReportOutput. BeginDocument creates the document that Selection hands
 * out, so in document mode it has to come before anything is typed. In PowerPoint mode lead text
 * waits in m_pendingLead until a paragraph, heading or picture takes it.
 */
#include "output/text_styles.h"
#include "output/word_writer.h"

#include "shell/current_user.h"
#include "analysis/number_format.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcWordWriter, "morvex.output.word", QtInfoMsg)

using office::Align;
using office::LineSpacing;

namespace {

// Indexed like m_styles and StyleId, so the three must keep the same order.
const char *const StyleNames[6] = {"文字样式A 大标题", "文字样式B 小标题", "文字样式C 正文",
                                   "文字样式D 表格内", "文字样式E", "文字样式F"};

// Letter counts from 0: 0 gives TextStyleA and 5 gives TextStyleF. BeginDocument registers the
// styles under these ids and ApplyStyle refers to them, so both must build them here.
QString StyleId(int Letter)
{
    return QStringLiteral("TextStyle") + QChar(u'A' + Letter);
}

QString WithoutYearEnd(QString Text)
{
    ReplaceAll(Text, QStringLiteral("年终"), QString());
    return Text;
}

} // namespace

const QString TOutputWord::ClosingLine = QString(31, QLatin1Char('-')) + QStringLiteral("分析报告完成") + QString(30, QLatin1Char('-'));

TOutputWord::TOutputWord(const TWordWriterSettings &Settings, TReportOutput &Output)
    : m_settings(Settings)
    , m_output(Output)
{
    // Without a suite no styles are loaded, and the style values in Output stay as they were.
    if (CheckSuite())
        LoadStyles(LoadTextStyles(CurUser().Id));
}

TOutputWord::TOutputWord(const TWordWriterSettings &Settings, const TTextStyles &Styles, TReportOutput &Output)
    : m_settings(Settings)
    , m_output(Output)
{
    if (CheckSuite())
        LoadStyles(Styles);
}

// Only the Word setting decides; Soft is not consulted. The constructors are the callers, so the
// message comes once per writer.
bool TOutputWord::CheckSuite()
{
    m_hasApplication = !m_settings.Word.isEmpty();
    if (!m_hasApplication) {
        if (m_settings.ShowMessage)
            m_settings.ShowMessage(QStringLiteral("请先设置办公软件!"), QStringLiteral("提示窗"));
        else
            qCWarning(lcWordWriter) << "请先设置办公软件!";
    }
    return m_hasApplication;
}

office::DocxSelection &TOutputWord::Selection()
{
    if (!m_document)
        throw std::logic_error("the Word writer has no document before BeginDocument");
    return m_document->selection();
}

TOutputWord::~TOutputWord() = default;

void TOutputWord::LoadStyles(const TTextStyles &Styles)
{
    // The writer keeps names and sizes as text for ApplyStyle; the colours go to Output alone.
    for (int i = 0; i < 6; ++i) {
        m_styles[i] = {Styles.FontNames[size_t(i)], Styles.FontSizes[size_t(i)]};
        m_output.StyleFontNames[size_t(i)] = Styles.FontNames[size_t(i)];
        m_output.StyleFontSizes[size_t(i)] = Styles.FontSizes[size_t(i)];
        m_output.StyleFontColors[size_t(i)] = Styles.FontColors[size_t(i)];
    }
    m_bodyLineSpacing = Styles.BodyLineSpacing;
    m_output.BodyLineSpacing = Styles.BodyLineSpacing;
    m_output.ReportFileTag = Styles.FontNames[3];
}

void TOutputWord::SetPptMode(bool Value)
{
    m_pptMode = Value;
    if (!Value)
        return;
    // The presentation program is reached through the same suite settings.
    if (!m_hasApplication)
        throw std::runtime_error(QStringLiteral("系统没有安装办公软件，无法导出数据。").toStdString());
    // Switching the mode on again replaces the earlier presentation writer.
    m_pptWriter = std::make_unique<toutppt>(m_settings.Soft, m_output);
}

// Unlike the text operations, which return quietly when no suite is configured, this throws, with
// Operation in front of the message.
void TOutputWord::RequireDocument(const char *Operation) const
{
    if (m_pptMode)
        throw std::logic_error(std::string(Operation) + ": the writer has no document in PowerPoint mode");
    if (!m_hasApplication)
        throw std::logic_error(std::string(Operation) + ": no office suite is configured");
    if (!m_document)
        throw std::logic_error(std::string(Operation) + ": BeginDocument has not been called");
}

// Letter must be 0 to 5, as it indexes m_styles unchecked. Bold is not touched, so each caller
// sets it afterwards.
void TOutputWord::ApplyStyle(int Letter)
{
    office::RunFormat &font = Selection().font();
    font.styleId = StyleId(Letter);
    // A style without a row keeps the current font for its role.
    if (!m_styles[Letter].Name.isEmpty())
        font.fontName = m_styles[Letter].Name;
    // A size that is empty, not a number or not above zero leaves the current size in force; "14"
    // sets 14.
    bool ok = false;
    const double size = m_styles[Letter].Size.toDouble(&ok);
    if (ok && size > 0)
        font.size = size;
}

void TOutputWord::ApplyLineSpacing()
{
    static const QStringList known = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    // Also guards the table lookup below, where the text becomes an index into three rules. With
    // "1", word gets one and a half lines and wps gets Exactly; any other Soft changes nothing.
    if (!known.contains(m_bodyLineSpacing))
        return;
    if (m_settings.Soft == QLatin1String("word")) {
        const LineSpacing::Rule rules[3] = {LineSpacing::Rule::Single, LineSpacing::Rule::OneAndHalf, LineSpacing::Rule::Double};
        Selection().setLineSpacingRule(rules[m_bodyLineSpacing.toInt()]);
    } else if (m_settings.Soft == QLatin1String("wps")) {
        // WPS takes the rule numbers as multiple (5) and exactly (4) of the height already set.
        Selection().setLineSpacingRule(m_bodyLineSpacing == QLatin1String("0") ? LineSpacing::Rule::Multiple
                                                                               : LineSpacing::Rule::Exactly);
    }
}

void TOutputWord::BeginDocument(const QString &Title, const QString &Subtitle)
{
    m_documentTitle = Title;
    // The kept title loses its line breaks for the document property and the header, so "A\nB"
    // becomes "AB"; the title typed on the page is passed on unchanged.
    m_documentTitle.remove(QLatin1Char('\r'));
    m_documentTitle.remove(QLatin1Char('\n'));
    if (m_pptMode) {
        m_pptWriter->NewPresentation(Title, Subtitle);
        return;
    }
    if (!m_hasApplication)
        return;

    m_document = std::make_unique<office::DocxDocument>();
    m_document->title = m_documentTitle;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const double size = m_styles[i].Size.toDouble(&ok);
        m_document->setTextStyle({StyleId(i), QString::fromUtf8(StyleNames[i]), m_styles[i].Name, ok ? size : 0, false});
    }
    // Pages are numbered from 1, the first page (cover or contents, without a footer) included,
    // so that the last page's footer reads 第N页 共N页 in every office suite: none can be made to
    // count the pages after the cover alone (LibreOffice evaluates no field formula).
    if (m_settings.Soft == QLatin1String("word"))
        WriteHeaderFooter(m_documentTitle);

    office::DocxSelection &s = Selection();
    s.setAlignment(Align::Center);
    s.font() = {{}, Songti, 20, true};
    s.typeText(Title);
    s.typeParagraph();
    s.setAlignment(Align::Right);
    s.font() = {{}, Songti, 16, false};
    if (!Subtitle.isEmpty())
        s.typeText(QStringLiteral("------") + Subtitle);
    // Typed even without a subtitle, which then leaves an empty right-aligned paragraph under the
    // title.
    s.typeParagraph();
}

// True tells the caller to stop, either because the heading went to the slides or because there is
// no suite.
bool TOutputWord::HeadingHandledElsewhere(const QString &Text)
{
    if (m_pptMode) {
        // A waiting lead goes out before the heading; otherwise it would open the first paragraph
        // under the new heading.
        FlushLead();
        m_pptWriter->AddText(Text, {});
        return true;
    }
    return !m_hasApplication;
}

void TOutputWord::AddHeading1(const QString &Text)
{
    if (HeadingHandledElsewhere(Text))
        return;
    office::DocxSelection &s = Selection();
    s.setAlignment(Align::Left);
    s.setStyle(QStringLiteral("Heading1"));
    ApplyStyle(0);
    s.font().bold = true;
    s.setSpaceBefore(0);
    s.setSpaceAfter(0);
    // Fixed for this level; the body line spacing setting is not applied.
    s.setLineSpacingRule(LineSpacing::Rule::Double);
    s.setLineSpacing(12);
    s.typeText(Text);
    s.typeParagraph();
}

void TOutputWord::AddHeading2(const QString &Text)
{
    if (HeadingHandledElsewhere(Text))
        return;
    office::DocxSelection &s = Selection();
    s.setStyle(QStringLiteral("Heading2"));
    s.setAlignment(Align::Left);
    // Levels 2 and 3 and lead texts share style B; the four blanks typed below set this level
    // apart from level 3.
    ApplyStyle(1);
    s.font().bold = true;
    ApplyLineSpacing();
    s.typeText(QStringLiteral("    ") + Text);
    s.typeParagraph();
}

void TOutputWord::AddHeading3(const QString &Text)
{
    if (HeadingHandledElsewhere(Text))
        return;
    office::DocxSelection &s = Selection();
    s.setAlignment(Align::Left);
    s.setStyle(QStringLiteral("Heading3"));
    ApplyStyle(1);
    s.font().bold = true;
    ApplyLineSpacing();
    s.typeText(Text);
    s.typeParagraph();
}

void TOutputWord::AddParagraph(const QString &Text)
{
    if (m_pptMode) {
        // A lead text has no slide of its own: it opens the paragraph it leads.
        m_pptWriter->AddText({}, m_pendingLead + Text);
        // Without this the same lead would open the next paragraph too.
        m_pendingLead.clear();
        return;
    }
    if (!m_hasApplication)
        return;
    office::DocxSelection &s = Selection();
    s.setAlignment(Align::Justify);
    ApplyStyle(2);
    // A lead text typed just before leaves the font bold.
    s.font().bold = false;
    // "年终结余" is typed as "结余"; the slide branch above passes the text unaltered.
    s.typeText(QStringLiteral("    ") + WithoutYearEnd(Text));
    s.typeParagraph();
}

void TOutputWord::FlushLead()
{
    if (m_pendingLead.isEmpty())
        return;
    m_pptWriter->AddText({}, m_pendingLead);
    m_pendingLead.clear();
}

void TOutputWord::AddLeadText(const QString &Text)
{
    if (m_pptMode) {
        // Successive leads are joined and go out together.
        m_pendingLead += Text;
        return;
    }
    if (!m_hasApplication)
        return;
    office::DocxSelection &s = Selection();
    s.setAlignment(Align::Left);
    ApplyStyle(1);
    s.font().bold = true;
    ApplyLineSpacing();
    // No paragraph end follows, so the next AddParagraph continues on this line.
    s.typeText(QStringLiteral("    ") + WithoutYearEnd(Text));
}

void TOutputWord::AddPicture(const QImage &Picture, const QString &)
{
    AddPicture(Picture);
}

void TOutputWord::AddPicture(const QImage &Picture)
{
    // Checked before FlushLead, so a null picture leaves a waiting lead pending.
    if (Picture.isNull())
        return;
    // A picture that cannot be placed leaves the report without it rather than stopping it.
    try {
        if (m_pptMode) {
            FlushLead();
            m_pptWriter->AddPictureSlide({}, Picture);
            return;
        }
        if (!m_hasApplication)
            return;
        // Selection throws when BeginDocument has not run; here that is caught and logged, whereas
        // in the text operations it reaches the caller.
        office::DocxSelection &s = Selection();
        s.setAlignment(Align::Center);
        s.insertPicture(Picture);
        s.typeParagraph();
    } catch (const std::exception &e) {
        qCWarning(lcWordWriter) << "picture left out:" << e.what();
    }
}
