#include "report/forms/problem_page_view.h"
#include "report/forms/page_parts.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

namespace {

const QString ProblemScheme = QStringLiteral("morvex-problem");

// The page with its blocks taken out, and which of them are open.
class ProblemPage final : public QObject {
public:
    explicit ProblemPage(QTextBrowser *Browser) : QObject(Browser), m_browser(Browser)
    {
        setObjectName(QStringLiteral("ProblemPage"));
        connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &Url) { clicked(Url); });
    }

    void show(const QString &Html)
    {
        static const QRegularExpression block(
            QStringLiteral(R"(<span id = '(Wenti\d+)' style="display:none">(.*?)</span>)"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression button(
            QStringLiteral(R"(<input type="button" value="原因解释"\s+onclick=display\('(Wenti\d+)'\)>)"));
        m_blocks.clear();
        m_open.clear();
        QString page = Html;
        for (QRegularExpressionMatch m = block.match(page); m.hasMatch(); m = block.match(page, m.capturedStart())) {
            m_blocks.insert(m.captured(1), m.captured(2));
            page.replace(m.capturedStart(), m.capturedLength(), Placeholder(m.captured(1)));
        }
        page.replace(button, QStringLiteral(R"(<a href="%1:\1">原因解释</a>)").arg(ProblemScheme));
        m_page = page;
        // Links are followed here: the problem links toggle, the contents links scroll. The page
        // is set as text, so the viewer itself would take a contents link for one into the page
        // it showed before (the start page) and open that.
        m_browser->setOpenLinks(false);
        render();
    }

private:
    static QString Placeholder(const QString &Id) { return QStringLiteral("<!--problem:%1-->").arg(Id); }

    void render()
    {
        QString html = m_page;
        for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it)
            html.replace(Placeholder(it.key()), m_open.contains(it.key()) ? it.value() : QString());
        ShowPageInParts(m_browser, html, m_browser->verticalScrollBar()->value());
    }

    void clicked(const QUrl &Url)
    {
        if (Url.scheme() == ProblemScheme) {
            const QString id = Url.path();
            if (m_open.contains(id))
                m_open.remove(id);
            else
                m_open.insert(id);
            render();
        } else if (Url.hasFragment() && intoThePage(Url)) {
            ScrollPageToAnchor(m_browser, Url.fragment());
        } else {
            m_browser->setSource(Url);
        }
    }

    // A link of the page to a place in itself: the viewer resolves it against the page it last
    // opened as a file.
    bool intoThePage(const QUrl &Url) const
    {
        const QUrl page = Url.adjusted(QUrl::RemoveFragment);
        return page.isEmpty() || page == m_browser->source().adjusted(QUrl::RemoveFragment);
    }

    QTextBrowser *m_browser;
    QString m_page;
    QHash<QString, QString> m_blocks;
    QSet<QString> m_open;
};

} // namespace

void ShowReportPage(QTextBrowser *Browser, const QString &Html)
{
    auto *page = Browser->findChild<ProblemPage *>(QStringLiteral("ProblemPage"), Qt::FindDirectChildrenOnly);
    if (!page)
        page = new ProblemPage(Browser);
    page->show(Html);
}
