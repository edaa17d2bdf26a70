#include "report/forms/page_parts.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTextDocument>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// More than the first screen of a report page (its contents and first chapter), and no more: the
// rest is laid out after the reader sees it. A part after it costs the viewer a few hundredths of
// a second to lay out; one turn of the event loop appends parts for about kTurnMs, so that the
// window answers several times a second while the page grows. Each part appended costs more as
// the page grows, so smaller parts make the whole page come much slower.
constexpr qsizetype kFirstPartChars = 12 * 1024;
constexpr qsizetype kPartChars = 16 * 1024;
constexpr qint64 kTurnMs = 30;

bool tagAt(const QString &Html, qsizetype At, QLatin1StringView Tag)
{
    if (Html.size() < At + Tag.size() + 1 || QStringView(Html).mid(At, Tag.size()).compare(Tag, Qt::CaseInsensitive) != 0)
        return false;
    const QChar next = Html.at(At + Tag.size());
    return next == u'>' || next.isSpace() || next == u'/';
}

// The number of a cell's rowspan attribute, 1 without one.
int rowSpanOf(QStringView Tag)
{
    static const QRegularExpression span(QStringLiteral("rowspan\\s*=\\s*['\"]?(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = span.match(Tag);
    return m.hasMatch() ? std::max(1, m.captured(1).toInt()) : 1;
}

// Walks a page's tags once, from its start to its end, and cuts it between table rows: at a row of
// any table, nested or not, where no cell of an earlier row spans down past the cut; and a cell's
// text longer than a part behind a punctuation mark. A part closes the elements open at its cut
// (a cell's font and the like, the cells, rows and tables), and the next part opens them again
// (the same tags, their contents left behind; a link is not opened again) with the page's style
// sheets: a paragraph cut so goes on in a paragraph below.
class PageCutter {
public:
    explicit PageCutter(QString Html) : m_html(std::move(Html)) {}

    // The next part, at least Chars long where a cut allows; empty at the end of the page.
    QString next(qsizetype Chars)
    {
        if (m_from >= m_html.size())
            return {};
        QString part = m_reopen;
        const qsizetype start = m_from;
        for (qsizetype i = m_scan; i >= 0; i = m_html.indexOf(u'<', i + 1)) {
            // A paragraph of its own many screens long (a list of every member) is cut in its text.
            if (i - start >= Chars && inCellText() && cutAllowed()) {
                const qsizetype cut = textCut(std::max(m_textFrom, start + Chars), i);
                if (cut > 0) {
                    m_scan = i;
                    return finish(std::move(part), start, cut);
                }
            }
            if (isTag(i, "table")) {
                m_open.push_back({Kind::Table, tagText(i)});
            } else if (isTag(i, "/table")) {
                popThrough(Kind::Table);
            } else if (isTag(i, "tr")) {
                closeRow();
                Element *table = innermostTable();
                if (table && i - start >= Chars && cutAllowed()) {
                    m_scan = i;
                    return finish(std::move(part), start, i);
                }
                // Marked before the push, which may move the table's element.
                if (table) {
                    table->RowOpen = true;
                    m_open.push_back({Kind::Row, tagText(i)});
                }
            } else if (isTag(i, "/tr")) {
                closeRow();
            } else if (isTag(i, "td") || isTag(i, "th")) {
                popCell();
                const QString tag = tagText(i);
                if (Element *table = innermostTable())
                    table->RowSpan = std::max(table->RowSpan, rowSpanOf(tag));
                m_open.push_back({Kind::Cell, tag});
            } else if (isTag(i, "/td") || isTag(i, "/th")) {
                popCell();
            } else if (!m_open.empty() && m_open.back().What == Kind::Cell) {
                inlineTag(i);
            }
            const qsizetype end = m_html.indexOf(u'>', i);
            m_textFrom = end < 0 ? m_html.size() : end + 1;
        }
        m_scan = -1;
        return finish(std::move(part), start, m_html.size());
    }

    bool atEnd() const { return m_from >= m_html.size(); }

private:
    enum class Kind { Table, Row, Cell };
    struct Element {
        Kind What;
        QString Open;       // the opening tag as the page writes it
        bool RowOpen = false;
        int RowSpan = 1;    // tables: the largest rowspan of the open row
        int Covered = 0;    // tables: rows still spanned by cells of earlier rows
        QStringList Inline; // cells: the text's open elements (font, b ...), innermost last
    };

    // The names of a cell's text elements that a cut closes and opens again; a link or an anchor
    // is closed and not opened again.
    static bool isInline(QStringView Name)
    {
        for (const char *n : {"font", "b", "i", "u", "span", "strong", "em", "small", "big", "sub", "sup", "a"})
            if (Name.compare(QLatin1StringView(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    static QStringView nameOf(QStringView Tag)
    {
        qsizetype from = Tag.startsWith(u"</") ? 2 : 1;
        qsizetype to = from;
        while (to < Tag.size() && Tag.at(to).isLetterOrNumber())
            ++to;
        return Tag.mid(from, to - from);
    }

    void inlineTag(qsizetype At)
    {
        const QString tag = tagText(At);
        const QStringView name = nameOf(tag);
        if (!isInline(name) || tag.endsWith(QStringLiteral("/>")))
            return;
        QStringList &open = m_open.back().Inline;
        if (!tag.startsWith(QStringLiteral("</"))) {
            open << tag;
            return;
        }
        for (qsizetype k = open.size() - 1; k >= 0; --k)
            if (nameOf(open.at(k)).compare(name, Qt::CaseInsensitive) == 0) {
                open.remove(k, open.size() - k);
                return;
            }
    }

    bool inCellText() const { return !m_open.empty() && m_open.back().What == Kind::Cell; }

    // Where a text running to End may be cut at From or after: behind the end of a sentence near
    // From, else behind a comma or the mark between the items of a list; 0 where there is none.
    qsizetype textCut(qsizetype From, qsizetype End) const
    {
        const qsizetype near = std::min(End, From + 2048);
        for (qsizetype k = From; k < near; ++k) {
            const QChar c = m_html.at(k);
            if (c == u'。' || c == u'；' || c == u'！' || c == u'？')
                return k + 1;
        }
        for (qsizetype k = From; k < End; ++k) {
            const QChar c = m_html.at(k);
            if (c == u'，' || c == u'、')
                return k + 1;
        }
        return 0;
    }

    bool isTag(qsizetype At, const char *Name) const
    {
        return tagAt(m_html, At + 1, QLatin1StringView(Name)) && m_html.at(At) == u'<';
    }

    QString tagText(qsizetype At) const
    {
        const qsizetype end = m_html.indexOf(u'>', At);
        return m_html.mid(At, end < 0 ? -1 : end - At + 1);
    }

    Element *innermostTable()
    {
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            if (it->What == Kind::Table)
                return &*it;
        return nullptr;
    }

    void popThrough(Kind What)
    {
        while (!m_open.empty()) {
            const Kind top = m_open.back().What;
            m_open.pop_back();
            if (top == What)
                break;
        }
    }

    void popCell()
    {
        if (!m_open.empty() && m_open.back().What == Kind::Cell)
            m_open.pop_back();
    }

    // The row of the innermost table ends: its spans are counted down.
    void closeRow()
    {
        popCell();
        if (!m_open.empty() && m_open.back().What == Kind::Row)
            m_open.pop_back();
        Element *table = innermostTable();
        if (!table || !table->RowOpen)
            return;
        table->Covered = std::max(table->Covered - 1, table->RowSpan - 1);
        table->RowSpan = 1;
        table->RowOpen = false;
    }

    // Neither the table the next row belongs to nor one around it has a cell spanning past here.
    bool cutAllowed() const
    {
        for (const Element &e : m_open)
            if (e.What == Kind::Table && (e.Covered > 0 || e.RowSpan > 1))
                return false;
        return !m_open.empty();
    }

    QString finish(QString Part, qsizetype Start, qsizetype End)
    {
        Part += QStringView(m_html).mid(Start, End - Start);
        m_from = End;
        if (End >= m_html.size())
            return Part;
        QString reopen = styles();
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
            for (qsizetype k = it->Inline.size() - 1; k >= 0; --k)
                Part += QStringLiteral("</") + nameOf(it->Inline.at(k)) + u'>';
            Part += it->What == Kind::Table ? QStringLiteral("</table>")
                    : it->What == Kind::Row ? QStringLiteral("</tr>")
                                            : QStringLiteral("</td>");
        }
        for (const Element &e : m_open) {
            reopen += e.Open;
            for (const QString &tag : e.Inline)
                if (nameOf(tag).compare(u"a", Qt::CaseInsensitive) != 0)
                    reopen += tag;
        }
        m_reopen = reopen;
        return Part;
    }

    // The page's style sheets, before its first table: each part is a page of its own for the viewer.
    const QString &styles()
    {
        if (!m_stylesRead) {
            static const QRegularExpression style(QStringLiteral("<style[^>]*>.*?</style>"),
                                                  QRegularExpression::CaseInsensitiveOption
                                                      | QRegularExpression::DotMatchesEverythingOption);
            qsizetype firstTable = m_html.indexOf(QStringLiteral("<table"), 0, Qt::CaseInsensitive);
            for (auto it = style.globalMatch(QStringView(m_html).left(firstTable < 0 ? m_html.size() : firstTable));
                 it.hasNext();)
                m_styles += it.next().captured();
            m_stylesRead = true;
        }
        return m_styles;
    }

    QString m_html;
    qsizetype m_from = 0;                      // where the next part starts
    qsizetype m_scan = 0;                      // the tag to read next (-1 past the last)
    qsizetype m_textFrom = 0;                  // where the text before that tag begins
    QString m_reopen;                          // what opens the next part
    std::vector<Element> m_open;               // the elements open where the scan stands
    QString m_styles;
    bool m_stylesRead = false;
};

class PagePartLoader final : public QObject {
public:
    explicit PagePartLoader(QTextBrowser *Browser) : QObject(Browser), m_browser(Browser)
    {
        setObjectName(QStringLiteral("PagePartLoader"));
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { appendNext(); });
    }

    void show(const QString &Html, int ScrollPosition)
    {
        m_cutter.reset();
        QString first = Html;
        if (Html.size() > kFirstPartChars) {
            m_cutter = std::make_unique<PageCutter>(Html);
            first = m_cutter->next(kFirstPartChars);
            if (m_cutter->atEnd())
                m_cutter.reset();
        }
        m_scroll = ScrollPosition;
        m_anchor.clear();
        m_writing = true;
        m_browser->setHtml(first);
        m_writing = false;
        // A page set by other means (the start page) drops the parts still pending.
        if (m_document != m_browser->document()) {
            if (m_document)
                disconnect(m_document, nullptr, this, nullptr);
            m_document = m_browser->document();
            connect(m_document, &QTextDocument::contentsChanged, this, [this] {
                if (!m_writing)
                    m_cutter.reset();
            });
        }
        scroll();
        if (pending())
            m_timer.start();
        else
            m_timer.stop();
    }

    bool pending() const { return m_cutter != nullptr; }

    // Scrolls to Anchor now if the page holds it, else once the part holding it is appended.
    void scrollToAnchor(const QString &Anchor)
    {
        m_scroll = 0;
        m_anchor.clear();
        if (pending() && m_browser->document() == m_document && !holdsAnchor(0, Anchor))
            m_anchor = Anchor;
        else
            m_browser->scrollToAnchor(Anchor);
    }

private:
    // Whether the document from character From on names Anchor.
    bool holdsAnchor(int From, const QString &Anchor) const
    {
        const QTextDocument *document = m_browser->document();
        for (QTextBlock block = document->findBlock(From); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorNames().contains(Anchor))
                    return true;
        return false;
    }

    void appendNext()
    {
        if (!pending() || m_browser->document() != m_document) {
            m_cutter.reset();
            return;
        }
        // Appended where the page ends; what the reader looks at stays where it is.
        const int position = m_browser->verticalScrollBar()->value();
        QElapsedTimer turn;
        turn.start();
        QTextCursor end(m_browser->document());
        end.movePosition(QTextCursor::End);
        const int from = end.position();
        m_writing = true;
        do {
            end.movePosition(QTextCursor::End);
            end.insertHtml(m_cutter->next(kPartChars));
        } while (!m_cutter->atEnd() && turn.elapsed() < kTurnMs);
        m_writing = false;
        if (m_cutter->atEnd())
            m_cutter.reset();
        m_browser->verticalScrollBar()->setValue(position);
        scroll();
        if (!m_anchor.isEmpty() && holdsAnchor(from, m_anchor)) {
            m_browser->scrollToAnchor(m_anchor);
            m_anchor.clear();
        }
        if (pending())
            m_timer.start();
    }

    void scroll()
    {
        if (m_scroll <= 0)
            return;
        QScrollBar *bar = m_browser->verticalScrollBar();
        if (bar->maximum() >= m_scroll || !pending()) {
            bar->setValue(m_scroll);
            m_scroll = 0;
        }
    }

    QTextBrowser *m_browser;
    QPointer<QTextDocument> m_document;
    bool m_writing = false;
    QTimer m_timer;
    std::unique_ptr<PageCutter> m_cutter; // the parts still to come, cut as they are appended
    int m_scroll = 0;
    QString m_anchor; // a place the reader asked for that a later part holds
};

PagePartLoader *loaderOf(const QTextBrowser *Browser)
{
    return Browser->findChild<PagePartLoader *>(QStringLiteral("PagePartLoader"), Qt::FindDirectChildrenOnly);
}

} // namespace

TPageParts SplitPageIntoParts(const QString &Html, qsizetype FirstChars, qsizetype PartChars)
{
    if (Html.size() <= FirstChars)
        return {Html, {}};
    PageCutter cutter(Html);
    TPageParts parts;
    parts.First = cutter.next(FirstChars);
    while (!cutter.atEnd())
        parts.Rest << cutter.next(PartChars);
    return parts;
}

void ShowPageInParts(QTextBrowser *Browser, const QString &Html, int ScrollPosition)
{
    PagePartLoader *loader = loaderOf(Browser);
    if (!loader)
        loader = new PagePartLoader(Browser);
    loader->show(Html, ScrollPosition);
}

bool PagePartsPending(const QTextBrowser *Browser)
{
    const PagePartLoader *loader = loaderOf(Browser);
    return loader && loader->pending();
}

void ScrollPageToAnchor(QTextBrowser *Browser, const QString &Anchor)
{
    if (PagePartLoader *loader = loaderOf(Browser))
        loader->scrollToAnchor(Anchor);
    else
        Browser->scrollToAnchor(Anchor);
}
