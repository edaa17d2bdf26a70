#pragma once

// toutppt: a report as a presentation. The Word writer in PowerPoint mode hands every element to
// it: the title slide, headings and paragraphs (AddText), charts (AddPictureSlide) and tables as
// table layout text (AddTable). Headings start slides; paragraphs fill them until the estimate of
// body lines reaches 15; a slide holding a chart or table makes the next paragraph start a
// continuation slide; every chart and table gets a slide of its own. A paragraph never runs out
// of its slide's body box: what does not fit goes on over continuation slides, which carry the
// last heading as their title.
//
// The suite ("word" for Microsoft Office, "wps" for WPS Office) decides the few differences: a
// heading's title text is left-aligned under Microsoft Office only, and tables become slide
// tables under Microsoft Office but drawn table pictures under WPS.

#include "office/pptx_presentation.h"
#include "output/report_output.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;
class TTableParams;

class toutppt {
public:
    // Reads FourAbilitiesMode from Output at each heading; Output must outlive the writer.
    explicit toutppt(const QString &Soft, const TReportOutput &Output = reportOutput());

    // A new presentation whose first slide shows Title, and Subtitle on a second line.
    void NewPresentation(const QString &Title, const QString &Subtitle);
    // A heading (Title given) or a paragraph (Body given).
    void AddText(const QString &Title, const QString &Body);
    // A new slide with the picture (a null picture leaves the slide empty). After AddTable under
    // WPS the slide carries the table's title.
    void AddPictureSlide(const QString &Title, const QImage &Picture);
    // A table given as table layout text: a slide table, or under WPS a table picture.
    void AddTable(const QString &Title, const QStringList &Spec);
    // A slide table under Title; nothing for a layout without data lines. A table taller than the
    // slide continues on further slides under the same title, its header rows repeated, however
    // long it is: every table of the document reaches the slides.
    void AddTableSlide(const QString &Title, const QStringList &Spec);
    // A slide with a title and no body; the caller has advanced SlideIndex.
    void NewTitledSlide(const QString &Title);
    // The table drawn as a picture, ruled, with cell texts wrapped within their columns.
    QImage RenderTableImage(const QStringList &Spec);
    // Writes the presentation at FileName (a full path whose folder exists). ReportFileError
    // when it cannot be written.
    void SavePresentation(const QString &FileName);

    // Text separated by ";" as one line per part ("a;b" → a, b).
    static QStringList SplitSubColumns(const QString &Text);
    // The longest start of S of at most Count bytes in code page 936 that splits no double-byte
    // character.
    static QString LeftStrDbcs(const QString &S, int Count);

    // Slide state.
    int SlideIndex() const { return m_slideIndex; }
    int LineEstimate() const { return m_lineEstimate; }
    bool HeadingOpen() const { return m_headingOpen; }
    bool SlideFilled() const { return m_slideFilled; }
    bool TableSlideDone() const { return m_tableSlideDone; }

    const office::PptxPresentation &Presentation() const { return m_presentation; }

private:
    office::Slide &AddSlide();
    office::Slide &PrepareSlide();
    void SetTitleText(office::Slide &Slide, const QString &Text);
    bool MicrosoftOffice() const;

    // Picture drawing; with a null painter only RowTop moves, which sizes the picture first.
    void DrawTable(QPainter *Painter, TTableParams &Params, int Width);
    int DrawWrappedCell(QPainter *Painter, const QString &Text, int Width, int Column, int Line);
    void DrawRowRule(QPainter *Painter, bool Wrapped, int Lines);

    QString m_soft;
    const TReportOutput &m_output;
    office::PptxPresentation m_presentation;
    int m_slideIndex = 0;
    int m_lineEstimate = 0;
    bool m_headingOpen = false;
    bool m_slideFilled = false;
    bool m_tableSlideDone = false;
    bool m_tableImagePending = false;
    QString m_lastHeading; // the title continuation slides carry

    // Table picture drawing state.
    int m_rowTop = 0;
    bool m_cellWrapped = false;
};
