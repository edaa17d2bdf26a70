/*
 * Gathers a report in two lists of lines, the contents and the body, and writes them as one page
 * with its pictures in a folder beside it. Headings add to both lists under a shared anchor
 * number, while paragraphs, tables and pictures add to the body in the order of the calls. In
 * diagnosis mode tables and pictures wait in pending fields until AddProblemExhibits puts them
 * into a hidden block that the paragraph's button opens. ShowInBrowser joins the lists, saves the
 * page, and then clears away earlier pictures. Without a saved page, the destructor removes this
 * run's picture folder.
 */
#include "output/text_styles.h"
#include "output/html_writer.h"

#include "output/html_escape.h"
#include "platform/home_folder.h"
#include "platform/system_errors.h"
#include "platform/whole_file.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

// Progress traces for whoever debugs a report run; off unless enabled by logging rules.
Q_LOGGING_CATEGORY(lcHtmlWriter, "morvex.output.html", QtInfoMsg)

using output::HtmlEscape;

namespace {


// A style's colour, a desktop colour value (blue, green, red from the high byte down), as the
// page writes colours: "#rrggbb". (As a decimal number, "1.00", it is no colour a browser knows.)
QString ColorText(double Color)
{
    // Keeps the low 24 bits, whose lowest byte is red. A value of 255 gives "#ff0000" and 1 gives
    // "#010000".
    const auto c = quint32(qint64(Color)) & 0xFFFFFFu;
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// The font tag around an already escaped text; sizes print with two decimals.
QString FontTag(const TFont &Style, const QString &EscapedText)
{
    // The text must arrive escaped, since it goes in as it is. Passing all four values to one arg
    // call matters: they are filled in together, so a "%1" inside the report's text is not taken
    // for a placeholder.
    return QStringLiteral("<font face =%1 size=%2 color=%3>%4</font>")
        .arg(HtmlEscape(Style.Name), QString::number(Style.Size, 'f', 2), ColorText(Style.Color), EscapedText);
}

// The single quotes hold because HtmlEscape turns an apostrophe into an entity; unescaped text
// must not be passed here.
QString Quoted(const QString &Text)
{
    return QLatin1Char('\'') + Text + QLatin1Char('\'');
}

// Stops a table with too few headers by an exception that names the list, in place of an invalid
// read. The reference points into List and is valid as long as that list is.
const QString &At(const QStringList &List, qsizetype Index, const char *What)
{
    if (Index < 0 || Index >= List.size())
        throw std::out_of_range(std::string(What) + " has no entry " + std::to_string(Index));
    return List.at(Index);
}

QString Row(const QString &Cells)
{
    return QLatin1String("<tr align = center>") + Cells + QLatin1String("</tr>");
}

QString PlainCell(const QString &Text)
{
    return QLatin1String("<td >") + HtmlEscape(Text) + QLatin1String("</td>");
}

QString RowSpanCell(const QString &Text)
{
    return QLatin1String("<td rowspan = 2 align = center>") + HtmlEscape(Text) + QLatin1String("</td>");
}

QString ColSpanCell(int Span, const QString &Text)
{
    // The text is appended after arg has run, so a percent sign in it stays untouched.
    return QStringLiteral("<td colspan = %1 align = center>").arg(Span) + HtmlEscape(Text)
        + QLatin1String("</td>");
}

// Number of column groups of a grouped table; halves go to the even neighbour.
int GroupCount(int ValueFields, qsizetype SubHeaderCount)
{
    if (SubHeaderCount == 0)
        throw std::invalid_argument("a grouped table needs sub-headers");
    // Five value fields over two sub-headers give 2.5 and so 2 groups; seven give 3.5 and so 4.
    const double groups = std::nearbyint(double(ValueFields) / double(SubHeaderCount));
    // A table with fewer fields than its fixed columns arrives here with a negative count and gets
    // no groups.
    return groups > 0 ? int(groups) : 0;
}

void EnsureHtmlFolder(const QString &FilePath)
{
    const QString folder = QFileInfo(FilePath).absolutePath();
    // Cleared so that the reason in the message cannot be left over from an earlier, unrelated
    // call.
    errno = 0;
    if (!QDir().mkpath(folder))
        throw HtmlWriteError(platform::Because(QStringLiteral("无法创建文件夹：") + folder, platform::FileErrorReason(errno)),
                             folder);
}

// The runs' picture folders beside the page: "report-" and a name no other run has.
const QString PictureFolderPrefix = QStringLiteral("report-");

} // namespace

// The message is kept as a QString beside the UTF-8 bytes of what(), so that a caller can show it
// without converting it back.
HtmlWriteError::HtmlWriteError(const QString &Message, const QString &Path)
    : std::runtime_error(Message.toStdString())
    , m_message(Message)
    , m_path(Path)
{
}

TOut2Html::TOut2Html(const TReportOutput &Output)
    : m_output(Output)
    , m_fileName(platform::homePath(QStringLiteral("html/report.html")))
    , m_titleStyle{Songti, 6, 0}
    , m_heading1Style{Songti, 5, 1}
    , m_heading2Style{Songti, 4, 1}
    , m_tableTitleStyle{Songti, 3, 1}
    , m_groupTableTitleStyle{Songti, 3, 1}
    , m_textStyle{Songti, 3, 1}
{
    // These lines open the one table that lays out the whole page. The contents and the body both
    // add rows to it, and ShowInBrowser closes it. The declared character set fits the bytes of
    // EncodePageCp936, since browsers read gb2312 as the larger code page. The script's display()
    // shows or hides the element whose id the diagnosis button passes.
    m_tocLines = {
        QStringLiteral(R"(<script type="text/javascript">)"),
        QStringLiteral("function display(id){"),
        QStringLiteral("var traget=document.getElementById(id);"),
        QStringLiteral(R"(if(traget.style.display=="none"){)"),
        QStringLiteral(R"(traget.style.display="";)"),
        QStringLiteral(R"(}else{traget.style.display="none";}}</script>)"),
        QStringLiteral("<head>"),
        QStringLiteral(R"(<meta http-equiv="Content-Type" content="text/html;charset=gb2312" />)"),
        QStringLiteral(R"(<style type="text/css"><!--)"),
        QStringLiteral("td{font-size: 14px;}"),
        QStringLiteral("body{font-size: 14px;}"),
        QStringLiteral("a { text-decoration:none;}"),
        QStringLiteral("--></style></head>"),
        QStringLiteral("<a name='top'></a>"),
        QStringLiteral("<table>"),
    };
    m_bodyLines = {
        QStringLiteral("<tr><td>&nbsp;<br>&nbsp;<br></td></tr>"),
        QStringLiteral("<tr><td colspan = 2><hr></hr><br></td></tr>"),
        QStringLiteral("<tr><td>&nbsp;<br></td></tr>"),
    };
}

// Until the page is saved no page refers to this run's folder, so an abandoned or failed report
// takes its pictures with it. Afterwards the folder belongs to the page and stays.
TOut2Html::~TOut2Html()
{
    if (!m_pageWritten && !m_pictureFolder.isEmpty())
        QDir(m_pictureFolder).removeRecursively();
}

// Creates the folder at the first picture, so a report without pictures leaves none behind. Later
// calls return at once and keep using the same folder.
void TOut2Html::EnsurePictureFolder()
{
    if (!m_pictureFolder.isEmpty())
        return;
    EnsureHtmlFolder(m_fileName);
    const QDir html = QFileInfo(m_fileName).absoluteDir();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    int error = 0;
    for (int n = 0; n < 1000; ++n) {
        const QString name = PictureFolderPrefix + stamp + (n ? QStringLiteral("-%1").arg(n) : QString());
        const QString path = html.filePath(name);
        // mkdir both tests and claims the name in one step: if another run already has it, the
        // call fails with EEXIST and the next name is tried, the stamp followed by "-1", then
        // "-2". A separate test for existence would let two runs take the same folder.
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) {
            m_pictureFolder = path;
            return;
        }
        error = errno;
        // Any other error, such as a missing permission, would meet the next name as well, so the
        // loop ends and reports it.
        if (error != EEXIST)
            break;
    }
    throw HtmlWriteError(platform::Because(QStringLiteral("无法创建文件夹：") + html.filePath(PictureFolderPrefix + stamp),
                                           platform::FileErrorReason(error)),
                         html.absolutePath());
}

// Expects the new page to be on disk, as it refers to this run's folder alone. A run without
// pictures has an empty own name, so all the earlier folders go.
void TOut2Html::RemoveEarlierPictures() const
{
    const QDir html = QFileInfo(m_fileName).absoluteDir();
    const QString own = QFileInfo(m_pictureFolder).fileName();
    for (const QString &name : html.entryList({PictureFolderPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (name != own)
            QDir(html.filePath(name)).removeRecursively();
    // Pictures of pages written before the runs had folders of their own.
    for (const QString &name : html.entryList({QStringLiteral("tu*.bmp")}, QDir::Files))
        QFile::remove(html.filePath(name));
}

int TOut2Html::RemoveUnshownPictureFolders()
{
    const QDir html(platform::homePath(QStringLiteral("html")));
    const QStringList folders = html.entryList({PictureFolderPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
    if (folders.isEmpty())
        return 0;
    // The page names its own folder in every picture it shows ("report-…/tu1.bmp").
    QFile page(html.filePath(QStringLiteral("report.html")));
    // Stays empty when there is no page to open, and every folder then counts as unshown.
    QByteArray shown;
    if (page.open(QIODevice::ReadOnly))
        shown = page.readAll();
    int removed = 0;
    for (const QString &name : folders) {
        // The slash is part of the search because one name can begin another: without it a folder
        // would seem to be in use when the page names just the one with "-1" after the same stamp.
        // The names are ASCII, so their bytes are the same in the page's code page.
        if (shown.contains(QByteArray(name.toLatin1() + '/')))
            continue;
        QDir(html.filePath(name)).removeRecursively();
        ++removed;
    }
    return removed;
}

bool TOut2Html::DiagnosisMode() const
{
    return m_output.ProblemDiagnosisMode;
}

// The title goes into the contents list, so this has to be called before the first heading to
// stand above the entries.
void TOut2Html::BeginDocument(const QString &Title)
{
    m_tocLines << QStringLiteral("<tr><td>&nbsp;<br></td></tr>")
               << QStringLiteral("<tr><td colspan = 2 align = center>%1<br></td></tr>")
                      .arg(FontTag(m_titleStyle, HtmlEscape(Title)))
               << QStringLiteral("<tr><td>&nbsp;<br>&nbsp;<br></td></tr>");
}

void TOut2Html::AddHeading1(const QString &Text)
{
    // One counter serves both heading levels, which keeps the anchors unique. The same number goes
    // into the link in the contents and the anchor in the body.
    const int n = ++m_anchorIndex;
    // A column other than 1 means that AddHeading2 left a row open with one entry in it; it is
    // closed before an entry that spans both columns.
    if (m_tocColumn != 1) {
        m_tocLines << QStringLiteral("</tr>");
        m_tocColumn = 1;
    }
    // The blank row sets a chapter's entries off from those before. A section's heading written at the
    // chapter's level (quoted with its leading blanks: 主表预算's 2.流动负债结构分析) stays among its
    // chapter's entries.
    if (!Text.startsWith(u' '))
        m_tocLines << QStringLiteral("<tr><td><br></td></tr>");
    m_tocLines << QStringLiteral("<tr><td colspan = 2>&nbsp;&nbsp;&nbsp;&nbsp;<a href=%1>%2</a><br></td></tr>")
                      .arg(Quoted(QStringLiteral("#Int") + QString::number(n)), HtmlEscape(Text));
    const QString heading = FontTag(m_heading1Style, HtmlEscape(Text))
        + QStringLiteral("<a href=#top><font size = 2>(返回)</font></a><br>");
    m_bodyLines << QStringLiteral("<tr><td colspan = 2><a name=%1>%2</a><br></td></tr>")
                       .arg(Quoted(QStringLiteral("Int") + QString::number(n)), heading);
}

// Sets second-level entries two to a row. m_tocColumn is 1 when no row is open and 2 when one
// entry waits for its neighbour: the first call opens a row, the second closes it, and a third
// opens the next.
void TOut2Html::AddHeading2(const QString &Text)
{
    const int n = ++m_anchorIndex;
    if (m_tocColumn == 1)
        m_tocLines << QStringLiteral("<tr>");
    m_tocLines << QStringLiteral("<td>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=%1>%2</a><br></td>")
                      .arg(Quoted(QStringLiteral("#Int") + QString::number(n)), HtmlEscape(Text));
    if (m_tocColumn > 1) {
        m_tocLines << QStringLiteral("</tr>");
        m_tocColumn = 1;
    } else {
        ++m_tocColumn;
    }
    const QString heading = FontTag(m_heading2Style, HtmlEscape(Text))
        + QStringLiteral("<a href=#top><font size = 2>(返回)</font></a><br>");
    m_bodyLines << QStringLiteral("<tr><td colspan = 2><a name=%1>%2</a><br></td></tr>")
                       .arg(Quoted(QStringLiteral("Int") + QString::number(n)), heading);
}

void TOut2Html::AddParagraph(const QString &Text)
{
    // A line end inside a paragraph text is a line break within the paragraph, as in Word.
    QString body = HtmlEscape(Text);
    // The pair is replaced first, or it would turn into two breaks. All three replacements follow
    // the escaping, which would otherwise turn the break tags into visible text.
    body.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    body.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    body.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    m_bodyLines << QStringLiteral("<tr><td colspan = 2>&nbsp;&nbsp;&nbsp;&nbsp;%1<br><br></td></tr>")
                       .arg(FontTag(m_textStyle, body));
    // The button names the block that the next AddProblemExhibits call will write under the same
    // number, so the paragraph has to come before its exhibits. Clearing the pending fields keeps
    // the previous problem's table and picture out of this one.
    if (DiagnosisMode()) {
        m_bodyLines << QStringLiteral(R"(<td colspan = 2 align = right><input type="button" value="原因解释"  onclick=display(%1)></td>)")
                           .arg(Quoted(QStringLiteral("Wenti") + QString::number(m_problemIndex)));
        m_pendingTable.clear();
        m_pendingPicture.clear();
    }
    qCDebug(lcHtmlWriter) << "输出文字";
}

void TOut2Html::AddPicture(const QImage &Picture, const QString &FileName)
{
    // A chart that could not be drawn adds nothing to the page and creates no folder.
    if (Picture.isNull())
        return;
    // The name is joined to the folder path and to the page's link, so a path or a dot name would
    // lead out of the run's folder.
    if (FileName.isEmpty() || FileName.contains(QLatin1Char('/')) || FileName == QLatin1String("..")
        || FileName == QLatin1String("."))
        throw std::invalid_argument("picture file name must be a bare file name");
    EnsurePictureFolder();
    const QString path = m_pictureFolder + u'/' + FileName;
    // Bitmap rows are padded to four bytes: 5 pixels take 15 bytes and so (15 + 3) & ~3 = 16. The
    // 64 covers the 54 bytes of headers.
    QByteArray bitmap;
    // Room for the whole 24-bit bitmap at once: written row by row, it would otherwise grow in steps.
    bitmap.reserve(64 + qsizetype((Picture.width() * 3 + 3) & ~3) * Picture.height());
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    // An empty reason means success for both steps, the conversion and the saving; the return
    // value of SaveNewFile is not looked at.
    QString reason;
    if (!Picture.save(&buffer, "BMP"))
        reason = QStringLiteral("图片无法转换为位图");
    else
        platform::SaveNewFile(path, bitmap, &reason);
    if (!reason.isEmpty())
        throw HtmlWriteError(platform::Because(QStringLiteral("无法保存图片：") + path, reason), path);
    qCDebug(lcHtmlWriter) << "输出图片" << FileName;

    // Named from the page, so that the page and its folder can be kept together anywhere.
    const QString source = output::HtmlPathAttribute(QFileInfo(m_pictureFolder).fileName() + u'/' + FileName);
    const QString src = Quoted(HtmlEscape(source));
    // A bitmap keeps no transparency: only an opaque picture is the file's very pixels. A page of
    // very many charts leaves the rest to be read from their files.
    constexpr qint64 DrawnPicturesBytes = 128 * 1024 * 1024;
    // A 32-bit image of 1000 by 800 takes 3,200,000 bytes, so 41 of them fit into the limit. A
    // picture that does not fit is not counted, and a smaller one after it may still be kept.
    // Copying a QImage shares its pixels, so the list costs no second copy.
    if (!Picture.hasAlphaChannel() && m_drawnBytes + Picture.sizeInBytes() <= DrawnPicturesBytes) {
        m_drawnPictures << TPagePicture{source, Picture};
        m_drawnBytes += Picture.sizeInBytes();
    }
    // Assigned, not appended: a problem holds one picture, and a second one takes the place of the
    // first.
    if (DiagnosisMode())
        m_pendingPicture = QStringLiteral("<img src=%1></img><br>").arg(src);
    else
        m_bodyLines << QStringLiteral("<tr><td colspan = 2 align = center ><img src=%1></img><br></td></tr>").arg(src);
}

void TOut2Html::AddTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                         const QString &SortField, const QList<int> &Kept)
{
    // The group width of 2 has no effect on a plain table; it stands here because Kept follows it
    // in the parameter list.
    WriteTable(TableKind::Plain, m_tableTitleStyle, Title, Headers, {}, Data, SortField, 2, Kept);
}

void TOut2Html::AddGroupedTable(const QString &Title, const QStringList &Headers,
                                const QStringList &SubHeaders, const dataset::DataSet &Data,
                                const QString &SortField, const QList<int> &Kept)
{
    WriteTable(TableKind::Grouped, m_groupTableTitleStyle, Title, Headers, SubHeaders, Data, SortField, 2, Kept);
}

void TOut2Html::AddGroupedKeyTable(const QString &Title, const QStringList &Headers,
                                   const QStringList &SubHeaders, const dataset::DataSet &Data,
                                   const QString &SortField, const QList<int> &Kept)
{
    WriteTable(TableKind::GroupedKey, m_tableTitleStyle, Title, Headers, SubHeaders, Data, SortField, 2, Kept);
}

void TOut2Html::AddChangeTable(const QString &Title, const QStringList &Headers,
                               const QStringList &SubHeaders, const dataset::DataSet &Data, int)
{
    // A sort field of "1" tells WriteTable to leave the rows in the order they came in. The
    // unnamed last parameter is not used.
    WriteTable(TableKind::Change, m_groupTableTitleStyle, Title, Headers, SubHeaders, Data,
               QStringLiteral("1"));
}

void TOut2Html::AddBudgetTable(const QString &Title, const QStringList &Headers,
                               const QStringList &SubHeaders, const dataset::DataSet &Data, int)
{
    WriteTable(TableKind::Budget, m_groupTableTitleStyle, Title, Headers, SubHeaders, Data,
               QStringLiteral("1"));
}

void TOut2Html::AddWideGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                                    int GroupWidth, const dataset::DataSet &Data)
{
    WriteTable(TableKind::Wide, m_groupTableTitleStyle, Title, Headers, SubHeaders, Data, QStringLiteral("1"),
               GroupWidth);
}

// Common path of the table methods: drop empty rows, sort, build the header rows for the kind, add
// the data rows, and hand the result to AppendTable. A missing header throws before anything is
// added to the page.
void TOut2Html::WriteTable(TableKind Kind, const TFont &TitleStyle, const QString &Title,
                           const QStringList &Headers, const QStringList &SubHeaders,
                           const dataset::DataSet &Data, const QString &SortField, int GroupWidth,
                           const QList<int> &Kept)
{
    const bool diagnosis = DiagnosisMode();
    dataset::DataSet rows = Data;
    // Has to run before the sorting, because Kept holds row numbers of the data as passed in. A
    // plain table in diagnosis mode keeps its empty rows.
    if (!(Kind == TableKind::Plain && diagnosis))
        DropEmptyRows(rows, Kept);
    if (SortField != QLatin1String("1"))
        rows.sortBy({SortField}, true);

    const int fields = rows.fieldCount();
    int shownFields = fields;
    QString table;
    switch (Kind) {
    case TableKind::Plain: {
        QString cells;
        // Each field needs a header here; surplus headers are ignored.
        for (int i = 0; i < fields; ++i)
            cells += PlainCell(At(Headers, i, "Headers"));
        table += Row(cells);
        break;
    }
    case TableKind::Grouped:
    case TableKind::GroupedKey: {
        // A grouped table has one leading field: 7 fields with 2 sub-headers give 6 / 2 = 3 groups
        // and need 4 headers. A key table also carries two trailing fields that are not shown: 9
        // fields give (9 - 3) / 2 = 3 groups and 7 shown columns.
        const int groups = Kind == TableKind::Grouped ? GroupCount(fields - 1, SubHeaders.size())
                                                      : GroupCount(fields - 3, SubHeaders.size());
        if (Kind == TableKind::GroupedKey)
            shownFields = qMax(0, fields - 2);
        // The first header spans both header rows, which is why the second row holds nothing but
        // sub-headers. Each group spans two columns, so the layout fits two sub-headers.
        QString top = RowSpanCell(At(Headers, 0, "Headers"));
        for (int g = 1; g <= groups; ++g)
            top += ColSpanCell(2, At(Headers, g, "Headers"));
        QString sub;
        for (int g = 0; g < groups; ++g)
            for (const QString &s : SubHeaders)
                sub += PlainCell(s);
        table += Row(top) + Row(sub);
        break;
    }
    case TableKind::Change:
    case TableKind::Budget: {
        // The group heads its sub-headers; fields beyond the headed columns are not shown (a year's
        // cost budget table passes the annual budget and completion as well), as in Word.
        const int fixed = Kind == TableKind::Change ? 2 : 3;
        const int subs = int(SubHeaders.size());
        // A budget table with 4 sub-headers shows 3 + 4 = 7 columns, so of 9 fields the last two
        // are left out. The minimum covers data with fewer fields than headed columns.
        shownFields = std::min(fields, fixed + subs);
        QString top;
        for (int i = 0; i < fixed; ++i)
            top += RowSpanCell(At(Headers, i, "Headers"));
        top += ColSpanCell(subs, At(Headers, fixed, "Headers"));
        QString sub;
        for (int i = 0; i < subs; ++i)
            sub += PlainCell(SubHeaders.at(i));
        table += Row(top) + Row(sub);
        break;
    }
    case TableKind::Wide: {
        // The first and the last two headers span both rows; each one between heads GroupWidth
        // sub-columns.
        const qsizetype last = Headers.size() - 1;
        QString top = RowSpanCell(At(Headers, 0, "Headers"));
        qsizetype next = 0;
        QString sub;
        // With six headers, i runs from 1 to 3. At a GroupWidth of 3 these groups use nine
        // sub-headers, and the table has 1 + 9 + 2 = 12 columns. next runs on across the groups,
        // so SubHeaders must list the texts of each group in turn instead of one set to repeat.
        for (qsizetype i = 1; i < last - 1; ++i) {
            top += ColSpanCell(GroupWidth, Headers.at(i));
            for (int k = 0; k < GroupWidth; ++k)
                sub += PlainCell(At(SubHeaders, next++, "SubHeaders"));
        }
        top += RowSpanCell(At(Headers, last - 1, "Headers")) + RowSpanCell(At(Headers, last, "Headers"));
        table += Row(top) + Row(sub);
        break;
    }
    }

    for (int r = 0; r < rows.rowCount(); ++r) {
        QString cells;
        for (int c = 0; c < shownFields; ++c)
            cells += PlainCell(rows.asString(r, c));
        table += Row(cells);
    }

    AppendTable(TitleStyle, Title, table);
}

void TOut2Html::AddTextTable(const QString &Caption, const QStringList &Heads, const QList<QStringList> &Body)
{
    // The first body row sets the width, and the heads do so only when there is no body. Other
    // rows are fitted to it: with three heads and a first row of four texts, the fourth head is
    // blank, and longer rows are cut.
    const int columns = int(Body.isEmpty() ? Heads.size() : Body.first().size());
    if (columns <= 0)
        return;
    const auto rowOf = [columns](const QStringList &Texts) {
        QString cells;
        for (int c = 0; c < columns; ++c)
            cells += PlainCell(Texts.value(c));
        return Row(cells);
    };
    QString table = rowOf(Heads);
    for (const QStringList &texts : Body)
        table += rowOf(texts);
    AppendTable(m_tableTitleStyle, Caption, table);
}

void TOut2Html::AppendTable(const TFont &TitleStyle, const QString &Title, const QString &Rows)
{
    const QString frame = QStringLiteral("<table  border = 1 cellspacing=0  cellpadding=0 >");
    // In diagnosis mode the table waits for AddProblemExhibits, its title is not written, and a
    // later table of the same problem replaces it. Otherwise title and table become two rows of
    // the page's layout table.
    if (DiagnosisMode()) {
        m_pendingTable = frame + Rows + QStringLiteral("</table><br>");
    } else {
        m_bodyLines << QStringLiteral("<tr><td colspan = 2 align = center>&nbsp;&nbsp;%1<br></td></tr>")
                           .arg(FontTag(TitleStyle, HtmlEscape(Title)));
        m_bodyLines << QStringLiteral("<tr><td colspan = 2 align = center >") + frame + Rows
                + QStringLiteral("</table><br></td></tr>");
    }
}

void TOut2Html::DropEmptyRows(dataset::DataSet &DataSet)
{
    DropEmptyRows(DataSet, {});
}

// Removes rows without a figure. Column 0 is the caption and is not tested: a row with "0.00" and
// "-" goes, one with "0.00" and "3.20" stays. A blank text is not in the list and keeps its row.
// Rows named in Kept stay whatever they hold.
void TOut2Html::DropEmptyRows(dataset::DataSet &DataSet, const QList<int> &Kept)
{
    // "-" is a growth rate without a base: no figure either.
    static const QStringList emptyTexts = {QStringLiteral("0.00"), QStringLiteral("0.00%"), QStringLiteral("N/A"),
                                           QStringLiteral("0"), QStringLiteral("-")};
    // Runs from the bottom up so that a removal does not shift the rows still to be tested, nor
    // the numbers in Kept that are still to be compared.
    for (int r = DataSet.rowCount() - 1; r >= 0; --r) {
        if (Kept.contains(r))
            continue;
        bool empty = true;
        for (int c = 1; c < DataSet.fieldCount() && empty; ++c)
            empty = emptyTexts.contains(DataSet.asString(r, c));
        if (empty)
            DataSet.removeRow(r);
    }
    DataSet.first();
}

// Writes the pending table and picture into a block that stays hidden until the button of the
// preceding paragraph is clicked. The number goes up afterwards, so the next paragraph and its
// block share a new id.
void TOut2Html::AddProblemExhibits()
{
    qCDebug(lcHtmlWriter) << "输出问题表";
    m_bodyLines << QStringLiteral(R"(<tr><td colspan = 2 align = center><span id = %1 style="display:none">%2</span><br></td></tr>)")
                       .arg(Quoted(QStringLiteral("Wenti") + QString::number(m_problemIndex)),
                            m_pendingTable + m_pendingPicture);
    ++m_problemIndex;
}

void TOut2Html::ShowInBrowser(ReportViewer &Browser)
{
    qCDebug(lcHtmlWriter) << "准备" << m_fileName;
    // The closing tag is added once, so a second call writes the page again without another one.
    if (!m_pageClosed) {
        m_bodyLines << QStringLiteral("</table>");
        m_pageClosed = true;
    }

    const QString crlf = QStringLiteral("\r\n");
    QString page;
    for (const QString &line : std::as_const(m_tocLines))
        page += line + crlf;
    page += crlf;
    for (const QString &line : std::as_const(m_bodyLines))
        page += line + crlf;
    page += crlf;

    EnsureHtmlFolder(m_fileName);
    qCDebug(lcHtmlWriter) << "打开" << m_fileName;
    // Encodes the joined page as a whole, so characters outside the code page become references
    // wherever they came from.
    const QByteArray bytes = output::EncodePageCp936(page);
    QString error;
    // A failed save throws before m_pageWritten is set, which leaves the removal of this run's
    // pictures to the destructor.
    if (!platform::SaveWholeFile(m_fileName, bytes, &error))
        throw HtmlWriteError(platform::SaveFailedText(m_fileName, error), m_fileName);
    m_pageWritten = true;
    // Comes after the save on purpose: until the new page has replaced the old one, the page on
    // disk still shows the earlier pictures.
    RemoveEarlierPictures();
    qCDebug(lcHtmlWriter) << "写入" << m_fileName;
    qCDebug(lcHtmlWriter) << "关闭" << m_fileName;

    // The viewer also gets the pictures kept in memory, listed under the same relative names that
    // the page uses.
    Browser.showPage(m_fileName, m_drawnPictures);
    qCDebug(lcHtmlWriter) << "完成" << m_fileName;
}
