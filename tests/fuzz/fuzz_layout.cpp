// The table layout text under libFuzzer: the text in which a report table travels from the Word
// writer to the presentation writer (Title=, Unit=, the header line with its column groups, the
// data lines). The input's lines are the layout; it is parsed, walked, and laid out as a slide
// table and, for WPS, drawn as a table picture.

#include "fuzz_support.h"
#include "output/ppt_writer.h"
#include "output/table_layout.h"

#include <QGuiApplication>

#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    fuzz::ScratchFolder();
    fuzz::StartApplication<QGuiApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = fuzz::Text(data, size).split(u'\n');
    TTableParams params;
    params.SetLines(lines);
    QString text;
    if (params.LineCount() > 0) {
        params.FirstLine(text);
        for (int i = 1; i < params.LineCount(); ++i)
            params.NextLine(text);
    }
    if (params.ColumnCount() > 0) {
        params.FirstColumn(text);
        params.SubColumnsOf(text);
        for (int i = 1; i < params.ColumnCount(); ++i) {
            params.NextColumn(text);
            params.SubColumnsOf(text);
        }
    }

    try {
        toutppt slides(QStringLiteral("word"));
        slides.NewPresentation(QStringLiteral("T"), QStringLiteral("S"));
        slides.AddTable(QStringLiteral("表"), lines);
    } catch (const std::exception &) {
        // A layout the slide table cannot hold is refused, as the export refuses it.
    }
    // The picture is as tall as its cells' wrapped lines, 26 pixels each, and is filled and drawn
    // whole: only layouts of about a slide are drawn, or each input would be megabytes of pixels.
    if (lines.size() <= 20 && size <= 512) {
        try {
            toutppt picture(QStringLiteral("wps"));
            picture.NewPresentation(QStringLiteral("T"), QStringLiteral("S"));
            picture.AddTable(QStringLiteral("表"), lines);
        } catch (const std::exception &) {
        }
    }
    return 0;
}
