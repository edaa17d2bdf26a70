#include "report/forms/page_parts.h"

#include <QObject>
#include <QPointer>
#include <QTextDocument>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>

namespace {

// About the first screens of a report page; a part after them costs the viewer a fraction of a second.
constexpr qsizetype kFirstPartChars = 32 * 1024;
constexpr qsizetype kPartChars = 32 * 1024;

bool tagAt(const QString &Html, qsizetype At, QLatin1StringView Tag)
{
    if (Html.size() < At + Tag.size() + 1 || QStringView(Html).mid(At, Tag.size()).compare(Tag, Qt::CaseInsensitive) != 0)
        return false;
    const QChar next = Html.at(At + Tag.size());
    return next == u'>' || next.isSpace() || next == u'/';
}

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
        const TPageParts parts = SplitPageIntoParts(Html, kFirstPartChars, kPartChars);
        m_rest = parts.Rest;
        m_next = 0;
        m_scroll = ScrollPosition;
        m_writing = true;
        m_browser->setHtml(parts.First);
        m_writing = false;
        // A page set by other means (the start page) drops the parts still pending.
        if (m_document != m_browser->document()) {
            if (m_document)
                disconnect(m_document, nullptr, this, nullptr);
            m_document = m_browser->document();
            connect(m_document, &QTextDocument::contentsChanged, this, [this] {
                if (!m_writing) {
                    m_rest.clear();
                    m_next = 0;
                }
            });
        }
        scroll();
        if (pending())
            m_timer.start();
        else
            m_timer.stop();
    }

    bool pending() const { return m_next < m_rest.size(); }

private:
    void appendNext()
    {
        if (!pending() || m_browser->document() != m_document) {
            m_rest.clear();
            m_next = 0;
            return;
        }
        // Appended where the page ends; what the reader looks at stays where it is.
        const int position = m_browser->verticalScrollBar()->value();
        QTextCursor end(m_browser->document());
        end.movePosition(QTextCursor::End);
        m_writing = true;
        end.insertHtml(m_rest.at(m_next++));
        m_writing = false;
        m_browser->verticalScrollBar()->setValue(position);
        scroll();
        if (pending())
            m_timer.start();
        else
            m_rest.clear();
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
    QStringList m_rest;
    qsizetype m_next = 0;
    int m_scroll = 0;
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
    // Rows of the outermost table: where its nested tables are closed again.
    qsizetype openStart = -1, openEnd = -1, tableEnd = -1;
    QList<qsizetype> rows;
    int depth = 0;
    for (qsizetype i = Html.indexOf(u'<'); i >= 0; i = Html.indexOf(u'<', i + 1)) {
        if (tagAt(Html, i, QLatin1StringView("<table"))) {
            if (depth++ == 0) {
                openStart = i;
                openEnd = Html.indexOf(u'>', i) + 1;
            }
        } else if (tagAt(Html, i, QLatin1StringView("</table"))) {
            if (depth > 0 && --depth == 0) {
                tableEnd = i;
                break;
            }
        } else if (depth == 1 && tagAt(Html, i, QLatin1StringView("<tr"))) {
            rows << i;
        }
    }
    QList<qsizetype> cuts;
    for (const qsizetype row : std::as_const(rows))
        if (row < tableEnd && row >= (cuts.isEmpty() ? FirstChars : cuts.last() + PartChars))
            cuts << row;
    if (openEnd <= 0 || tableEnd < 0 || cuts.isEmpty())
        return {Html, {}};

    // Each part is a page of its own for the viewer: it takes the page's style sheets along.
    static const QRegularExpression style(QStringLiteral("<style[^>]*>.*?</style>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    QString styles;
    for (auto it = style.globalMatch(QStringView(Html).left(openStart)); it.hasNext();)
        styles += it.next().captured();
    const QString open = Html.mid(openStart, openEnd - openStart);
    TPageParts parts;
    parts.First = Html.left(cuts.first()) + QStringLiteral("</table>");
    for (qsizetype k = 0; k < cuts.size(); ++k) {
        const bool last = k + 1 == cuts.size();
        const qsizetype from = cuts.at(k);
        parts.Rest << styles + open
                          + (last ? Html.mid(from) : Html.mid(from, cuts.at(k + 1) - from) + QStringLiteral("</table>"));
    }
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
