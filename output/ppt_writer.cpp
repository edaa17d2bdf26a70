#include "output/text_styles.h"
#include "output/ppt_writer.h"

#include "office/zip_package.h"
#include "output/report_files.h"
#include "output/table_layout.h"

#include <cmath>

using office::Align;
using office::PptxPresentation;
using office::Slide;
using office::SlideLayout;
using office::SlideTable;
using office::SlideText;

namespace {

const QString Kaiti = QStringLiteral("楷体_GB2312");
const QString TextColour = QStringLiteral("tx1");     // scheme colour 2, text
const QString TitleColour = QStringLiteral("accent1"); // scheme colour 6, the title page

constexpr double MoveDown = 18 + 6;   // a title box is moved down twice when written
// What the body box holds of 20-point text: 31 full-width characters a line (its 648 points less
// the insets), 13 lines (its 378 points, with the space before each paragraph).
constexpr int BodyLineChars = 31;
constexpr int BodyLines = 13;
constexpr double TableBottom = 505;   // slide tables stay above the master's foot rule
// A wide slide table shrinks its font to the first before its texts wrap, to the second at most.
constexpr double WrapTableFontSize = 12;
constexpr double MinTableFontSize = 10;

// The picture at its natural size, made smaller where it would not fit, centred below the title
// when the slide has one and on the slide otherwise.
QRectF PictureFrame(const QImage &Picture, bool Titled)
{
    const QRectF area = Titled ? QRectF(36, 110, 648, 395) : QRectF(36, 20, 648, 485);
    const double dpm = Picture.dotsPerMeterX() > 0 ? Picture.dotsPerMeterX() : 96 / 0.0254;
    double w = Picture.width() / dpm / 0.0254 * 72;
    double h = Picture.height() / dpm / 0.0254 * 72;
    const double scale = std::min({1.0, area.width() / w, area.height() / h});
    w *= scale;
    h *= scale;
    return {area.center().x() - w / 2, area.center().y() - h / 2, w, h};
}

int LinesOf(const QString &Paragraph)
{
    return std::max(1, int((Paragraph.size() + BodyLineChars - 1) / BodyLineChars));
}

int BodyLinesOf(const Slide &Slide)
{
    int lines = 0;
    if (Slide.body)
        for (const QString &p : Slide.body->paragraphs)
            lines += LinesOf(p);
    return lines;
}

// How much of Text goes into Lines lines: all of it, or a head that ends after the last
// sentence (or clause) that fits, or failing both as many characters as fit.
qsizetype FittingLength(const QString &Text, int Lines)
{
    if (Lines <= 0)
        return 0;
    const qsizetype room = qsizetype(Lines) * BodyLineChars;
    if (Text.size() <= room)
        return Text.size();
    for (const QString &marks : {QStringLiteral("。！？；"), QStringLiteral("，、")}) {
        for (qsizetype i = room - 1; i > room / 3; --i)
            if (marks.contains(Text.at(i)))
                return i + 1;
    }
    return room;
}

void FormatHeaderCell(office::SlideTableCell &Cell)
{
    Cell.size = 18;
    Cell.fontName = Songti;
    Cell.align = Align::Center;
    Cell.bold = true;
}

} // namespace

toutppt::toutppt(const QString &Soft, const TReportOutput &Output)
    : m_soft(Soft)
    , m_output(Output)
{
}

bool toutppt::MicrosoftOffice() const
{
    return m_soft == QLatin1String("word");
}

Slide &toutppt::AddSlide()
{
    // Every slide is added at position SlideIndex.
    const int position = std::clamp(m_slideIndex - 1, 0, m_presentation.slideCount());
    return m_presentation.insertSlide(position, SlideLayout::Title);
}

Slide &toutppt::PrepareSlide()
{
    Slide &slide = m_presentation.slide(m_slideIndex - 1);
    slide.layout = SlideLayout::TitleAndContent;
    if (!slide.title)
        slide.title = SlideText{};
    return slide;
}

void toutppt::SetTitleText(Slide &Slide, const QString &Text)
{
    SlideText &title = *Slide.title;
    title.offsetY += MoveDown;
    title.setText(Text);
    title.eastAsianFont = Songti;
    title.size = 25;
    title.firstParagraphAlign = Align::Left;
    title.schemeColor = TextColour;
}

void toutppt::NewPresentation(const QString &Title, const QString &Subtitle)
{
    m_presentation = PptxPresentation();
    m_presentation.title = Title;
    m_slideIndex = 1;
    Slide &slide = AddSlide();
    slide.body.reset(); // the subtitle placeholder
    SlideText &title = *slide.title;
    title.setText(Subtitle.isEmpty() ? Title : Title + QLatin1Char('\n') + Subtitle);
    title.eastAsianFont = QStringLiteral("隶书");
    title.size = 46;
    title.schemeColor = TitleColour;
    title.shadow = true;
    title.firstParagraphAlign = Align::Center;
}

void toutppt::AddText(const QString &Title, const QString &BodyText)
{
    if (!Title.isEmpty()) {
        if (!m_headingOpen) {
            ++m_slideIndex;
            AddSlide();
        }
        if (m_tableSlideDone && m_output.FourAbilitiesMode) {
            ++m_slideIndex;
            AddSlide();
            m_tableSlideDone = false;
        }
        Slide &slide = PrepareSlide();
        SlideText &title = *slide.title;
        title.offsetY += MoveDown;
        // A heading after a heading joins it in the same title box, one line each.
        title.setText(title.text() + QLatin1Char('\n') + Title);
        title.eastAsianFont = Songti;
        title.size = 25;
        if (MicrosoftOffice())
            title.firstParagraphAlign = Align::Left;
        title.schemeColor = TextColour;
        m_lineEstimate = 0;
        m_headingOpen = true;
        m_lastHeading = Title;
    } else {
        // The line ends of one paragraph text break lines within its slide paragraph.
        QString Body = BodyText;
        Body.replace(QLatin1String("\r\n"), QString(office::SlideLineBreak));
        Body.replace(QLatin1Char('\r'), office::SlideLineBreak);
        Body.replace(QLatin1Char('\n'), office::SlideLineBreak);
        // Text that does not fit its slide goes on over continuation slides, under the heading
        // it belongs to, at the same size.
        QString rest = Body;
        bool continued = false;
        while (true) {
            const int length = int(rest.size());
            const int estimate = int(std::ceil(double(length) / 56.0 * 2.0));
            // A slide whose body gave way to a table or picture (or the title slide) takes no text:
            // the paragraph starts a slide of its own instead of lying over the table.
            const bool noBody = !m_presentation.slide(m_slideIndex - 1).body;
            const bool newSlide =
                continued || (estimate + m_lineEstimate >= 15 && !m_headingOpen) || m_slideFilled || noBody;
            int freeLines = BodyLines;
            if (!newSlide) {
                const Slide &current = m_presentation.slide(m_slideIndex - 1);
                // Appended, the paragraph follows a line end; an empty body keeps an empty line first.
                freeLines = BodyLines - BodyLinesOf(current) - (current.body->paragraphs.isEmpty() ? 1 : 0);
            }
            const qsizetype take = FittingLength(rest, freeLines);
            if (take == 0 && !rest.isEmpty()) {
                // Not a line left here: the paragraph starts the next slide.
                continued = true;
                m_slideFilled = false;
                continue;
            }
            const QString piece = rest.left(take);
            const int lines = int(std::ceil(double(piece.size()) / 56.0));
            if (newSlide) {
                ++m_slideIndex;
                AddSlide();
                Slide &slide = PrepareSlide();
                SetTitleText(slide, m_lastHeading.isEmpty() ? QStringLiteral("  ") : m_lastHeading);
                slide.body = SlideText{};
                slide.body->setText(piece);
                m_lineEstimate = lines * 2;
            } else {
                Slide &slide = PrepareSlide();
                slide.body->setText(slide.body->text() + QLatin1Char('\n') + piece);
                m_lineEstimate += lines;
            }
            SlideText &body = *m_presentation.slide(m_slideIndex - 1).body;
            body.eastAsianFont = Kaiti;
            body.size = 20;
            body.schemeColor = TextColour;
            m_headingOpen = false;
            m_slideFilled = false;
            rest = rest.mid(take);
            if (rest.isEmpty())
                break;
            continued = true;
        }
    }
    m_slideFilled = false;
    m_tableSlideDone = false;
}

void toutppt::NewTitledSlide(const QString &Title)
{
    AddSlide();
    Slide &slide = PrepareSlide();
    SetTitleText(slide, Title);
    slide.body.reset();
}

void toutppt::AddPictureSlide(const QString &Title, const QImage &Picture)
{
    ++m_slideIndex;
    if (m_tableImagePending) {
        NewTitledSlide(Title);
        m_tableImagePending = false;
    } else {
        AddSlide();
        PrepareSlide().body.reset();
    }
    Slide &slide = m_presentation.slide(m_slideIndex - 1);
    if (!Picture.isNull())
        slide.picture = office::SlidePicture{Picture, PictureFrame(Picture, slide.title && !slide.title->text().trimmed().isEmpty())};
    m_slideFilled = true;
    m_headingOpen = false;
}

void toutppt::AddTable(const QString &Title, const QStringList &Spec)
{
    if (m_soft == QLatin1String("wps")) {
        const QImage picture = RenderTableImage(Spec);
        m_tableImagePending = true;
        AddPictureSlide(Title, picture);
    } else if (MicrosoftOffice()) {
        AddTableSlide(Title, Spec);
    }
}

void toutppt::AddTableSlide(const QString &Title, const QStringList &Spec)
{
    TTableParams params;
    params.SetLines(Spec);
    if (params.LineCount() == 0)
        return;

    const bool grouped = !params.SubColumns().isEmpty();
    SlideTable table(params.RowCount(), params.ColCount(), QRectF(30, 120, 660, 2));
    table.headerRows = grouped ? 2 : 1;

    // The top-level columns with their sub-columns, in header order.
    QList<QStringList> subColumns;
    {
        qsizetype nextGroup = 0;
        for (const QString &column : params.Columns()) {
            QStringList subs;
            if (nextGroup < params.SubColumns().size() && params.SubColumns().at(nextGroup).first == column)
                subs = params.SubColumns().at(nextGroup++).second.split(QLatin1Char(';'));
            subColumns << subs;
        }
    }

    if (grouped) {
        int c = 1;
        for (qsizetype i = 0; i < params.Columns().size(); ++i) {
            const QString &name = params.Columns().at(i);
            if (subColumns.at(i).isEmpty()) {
                table.merge(1, c, 2, c);
                table.cell(1, c).text = name;
                FormatHeaderCell(table.cell(1, c));
                ++c;
            } else {
                table.cell(1, c).text = name;
                FormatHeaderCell(table.cell(1, c));
                for (const QString &sub : subColumns.at(i)) {
                    table.cell(2, c).text = sub;
                    FormatHeaderCell(table.cell(2, c));
                    ++c;
                }
            }
        }
        int m = 1;
        for (const QStringList &subs : std::as_const(subColumns)) {
            if (subs.isEmpty()) {
                ++m;
            } else {
                table.merge(1, m, 1, m + int(subs.size()) - 1);
                m += int(subs.size());
            }
        }
    } else {
        for (qsizetype i = 0; i < params.Columns().size(); ++i) {
            table.cell(1, int(i) + 1).text = params.Columns().at(i);
            FormatHeaderCell(table.cell(1, int(i) + 1));
        }
    }

    const int firstDataRow = table.headerRows + 1;
    for (int i = 0; i < params.LineCount(); ++i) {
        const QStringList values = params.Lines().at(i).split(QLatin1Char(';'));
        for (qsizetype j = 0; j < values.size(); ++j) {
            office::SlideTableCell &cell = table.cell(firstDataRow + i, int(j) + 1);
            cell.text = values.at(j);
            cell.align = j == 0 ? Align::Center : Align::Right;
            cell.bold = j == 0;
            cell.size = 18;
            cell.fontName = Songti;
        }
    }

    // Figures never break across lines: columns as wide as their figures, a smaller font where
    // the table would not fit the slide that way.
    table.fitToContents(WrapTableFontSize, MinTableFontSize);
    const QList<SlideTable> pages = office::PaginateTable(table, TableBottom);
    for (const SlideTable &page : pages) {
        ++m_slideIndex;
        AddSlide();
        Slide &slide = PrepareSlide();
        SetTitleText(slide, Title);
        slide.body.reset();
        slide.table = page;
    }
    m_slideFilled = true;
    m_tableSlideDone = true;
}

void toutppt::SavePresentation(const QString &FileName)
{
    try {
        m_presentation.save(FileName);
    } catch (const office::OfficeFileError &e) {
        throw ReportFileError(e.message(), FileName);
    }
}

QStringList toutppt::SplitSubColumns(const QString &Text)
{
    QStringList parts = QString(Text + QLatin1Char(';')).split(QLatin1Char(';'));
    parts.removeLast();
    return parts;
}
