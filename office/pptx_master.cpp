/*
 * Produces the fixed XML parts that give a presentation its look, as string templates filled in
 * with QString::arg() rather than through an XML writer. The parts lean on one another: layouts
 * inherit from the master, the master's text and shapes name colour and font slots, and the theme
 * gives those slots their values. Placeholder positions come from
 * PptxPresentation::placeholderFrame(), so master and layouts agree on them. Nothing is escaped
 * here, so whatever goes into a template must already be valid XML.
 */
#include "office/pptx_master.h"

#include "office/ooxml_common.h"

namespace office::pptx {

namespace {

// Starts with a space because it is put straight after an element name, as in "<p:sldMaster%1>".
const char Namespaces[] = R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
                          R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
                          R"( xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

// Promises UTF-8, which Part() keeps by encoding the body with toUtf8().
const char Declaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// The head of a shape tree, which the schema wants before any shape. It takes id 1, so the shapes
// that follow are numbered from 2; ids must not repeat within a tree.
const char GroupProperties[] = R"(<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>)"
                               R"(<p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/>)"
                               R"(<a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr>)";

// A line of text in the given scheme colour, size (hundredths of a point) and fonts.
QString LevelProperties(const QString &element, const QString &align, int size, const QString &fontRole,
                        const QString &spaceBefore)
{
    // Each arg() call fills the lowest markers still left, so the calls must keep this order:
    // element and align take %1 and %2, size %3, then fontRole and spaceBefore %4 and %5. The role
    // "mj" or "mn" becomes "+mj-lt" and the like, a reference to the theme's major or minor font.
    // spaceBefore is a whole child element, not a number.
    return QStringLiteral(R"(<a:%1 marL="0" indent="0" algn="%2" rtl="0" eaLnBrk="1" latinLnBrk="0" hangingPunct="1">)"
                          R"(<a:spcBef>%5</a:spcBef><a:buNone/><a:defRPr sz="%3" kern="1200">)"
                          R"(<a:solidFill><a:schemeClr val="tx1"/></a:solidFill>)"
                          R"(<a:latin typeface="+%4-lt"/><a:ea typeface="+%4-ea"/><a:cs typeface="+%4-cs"/></a:defRPr></a:%1>)")
        .arg(element, align)
        .arg(size)
        .arg(fontRole, spaceBefore);
}

// Builds a shape that slides take over by its "ph" element. ph, bodyProperties and listStyle are
// ready-made XML; an empty listStyle leaves the text formatting to the level above, so a layout
// then follows the master.
QString Placeholder(int id, const QString &name, const QString &ph, const QRectF &frame, const QString &bodyProperties,
                    const QString &listStyle, const QString &prompt)
{
    // The texts all go in through one arg() call, which replaces its markers in a single sweep, so
    // a "%1" inside a text would not be taken for a marker.
    return QStringLiteral(R"(<p:sp><p:nvSpPr><p:cNvPr id="%1" name="%2"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr>)"
                          R"(<p:nvPr>%3</p:nvPr></p:nvSpPr><p:spPr>%4<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr>)"
                          R"(<p:txBody>%5<a:lstStyle>%6</a:lstStyle><a:p><a:r><a:rPr lang="zh-CN" altLang="en-US"/>)"
                          R"(<a:t>%7</a:t></a:r></a:p></p:txBody></p:sp>)")
        .arg(id)
        .arg(name, ph, FrameXml(frame), bodyProperties, listStyle, prompt);
}

// A plain rectangle of the master's decoration.
QString Band(int id, const QRectF &frame, const QString &colour)
{
    // The id is used twice, also in the name: 4 gives "Band 4". The colour is the name of a scheme
    // slot such as "accent1", not a hex value, so the band follows the theme. It has no text body
    // and no outline.
    return QStringLiteral(R"(<p:sp><p:nvSpPr><p:cNvPr id="%1" name="Band %1"/><p:cNvSpPr/><p:nvPr userDrawn="1"/></p:nvSpPr>)"
                          R"(<p:spPr>%2<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)"
                          R"(<a:solidFill><a:schemeClr val="%3"/></a:solidFill><a:ln><a:noFill/></a:ln></p:spPr></p:sp>)")
        .arg(id)
        .arg(FrameXml(frame), colour);
}

QByteArray Part(const QString &body)
{
    return QByteArray(Declaration) + body.toUtf8();
}

} // namespace

QString FrameXml(const QRectF &frame, const QString &prefix)
{
    // The prefix applies to the outer element alone, since the offset and extent belong to the
    // drawing namespace either way; a table's graphic frame needs "p". The frame (36, 20, 648, 72)
    // gives x 457200, y 254000, cx 8229600, cy 914400.
    return QStringLiteral(R"(<%1:xfrm><a:off x="%2" y="%3"/><a:ext cx="%4" cy="%5"/></%1:xfrm>)")
        .arg(prefix)
        .arg(Emu(frame.x()))
        .arg(Emu(frame.y()))
        .arg(Emu(frame.width()))
        .arg(Emu(frame.height()));
}

QByteArray ThemeXml()
{
    // In the style lists "phClr" stands for the colour of whichever shape uses the style. The
    // schema wants at least three entries in each of the four lists, which is why even the empty
    // effect style appears three times. The line widths are in EMU: 9525, 19050 and 28575 are
    // 0.75, 1.5 and 2.25 points.
    return Part(QStringLiteral(
        R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Morvex"><a:themeElements>)"
        R"(<a:clrScheme name="Morvex">)"
        R"(<a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>)"
        R"(<a:dk2><a:srgbClr val="1F3864"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2>)"
        R"(<a:accent1><a:srgbClr val="1F5C99"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2>)"
        R"(<a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4>)"
        R"(<a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6>)"
        R"(<a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink>)"
        R"(</a:clrScheme>)"
        R"(<a:fontScheme name="Morvex">)"
        R"(<a:majorFont><a:latin typeface="Arial"/><a:ea typeface="宋体"/><a:cs typeface=""/></a:majorFont>)"
        R"(<a:minorFont><a:latin typeface="Arial"/><a:ea typeface="宋体"/><a:cs typeface=""/></a:minorFont>)"
        R"(</a:fontScheme>)"
        R"(<a:fmtScheme name="Morvex"><a:fillStyleLst>)"
        R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
        R"(<a:solidFill><a:schemeClr val="phClr"><a:tint val="50000"/></a:schemeClr></a:solidFill>)"
        R"(<a:solidFill><a:schemeClr val="phClr"><a:shade val="80000"/></a:schemeClr></a:solidFill>)"
        R"(</a:fillStyleLst><a:lnStyleLst>)"
        R"(<a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>)"
        R"(<a:ln w="19050"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>)"
        R"(<a:ln w="28575"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>)"
        R"(</a:lnStyleLst><a:effectStyleLst>)"
        R"(<a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>)"
        R"(<a:effectStyle><a:effectLst/></a:effectStyle>)"
        R"(</a:effectStyleLst><a:bgFillStyleLst>)"
        R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
        R"(<a:solidFill><a:schemeClr val="phClr"><a:tint val="95000"/></a:schemeClr></a:solidFill>)"
        R"(<a:solidFill><a:schemeClr val="phClr"><a:shade val="90000"/></a:schemeClr></a:solidFill>)"
        R"(</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>)"));
}

QByteArray SlideMasterXml()
{
    // Insets in EMU: 91440 is 7.2 points at the sides, 45720 is 3.6 points above and below.
    // noAutofit keeps an office program from shrinking text that overflows the frame.
    const QString bodyProperties = QStringLiteral(
        R"(<a:bodyPr vert="horz" lIns="91440" tIns="45720" rIns="91440" bIns="45720" rtlCol="0" anchor="t"><a:noAutofit/></a:bodyPr>)");
    // Shapes are painted in the order of the tree, so the bands come first and lie behind the
    // placeholders, though their ids are higher. They also keep clear of them: the top band ends
    // at 9 and the title starts at 20, the body ends at 126 + 378 = 504 and the rule starts at
    // 514.
    const QString spTree = QLatin1String(GroupProperties)
        // A band across the top and a rule above the foot of every slide.
        + Band(4, QRectF(0, 0, PptxPresentation::Width, 9), QStringLiteral("accent1"))
        + Band(5, QRectF(36, 514, PptxPresentation::Width - 72, 1.5), QStringLiteral("accent1"))
        + Placeholder(2, QStringLiteral("Title Placeholder 1"), QStringLiteral(R"(<p:ph type="title"/>)"),
                      PptxPresentation::placeholderFrame(SlideLayout::TitleAndContent, true), bodyProperties, {},
                      QStringLiteral("单击此处编辑母版标题样式"))
        + Placeholder(3, QStringLiteral("Text Placeholder 2"), QStringLiteral(R"(<p:ph type="body" idx="1"/>)"),
                      PptxPresentation::placeholderFrame(SlideLayout::TitleAndContent, false), bodyProperties, {},
                      QStringLiteral("单击此处编辑母版文本样式"));
    // rId1 and rId2 must be the ids of the two layouts in the master's own relationships. Layout
    // ids have to be 2147483648 or more and differ from the master's id in the presentation part.
    // The colour map ties the names used in shapes to the theme: "tx1" becomes dk1, black, and
    // "bg1" becomes lt1, white. Background 1001 is the first entry of the theme's background fill
    // list. The title is set at 25 points, the body at 20 with 6 points before each paragraph,
    // other text at 18.
    return Part(QStringLiteral(R"(<p:sldMaster%1><p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="bg1"/></p:bgRef></p:bg>)"
                               R"(<p:spTree>%2</p:spTree></p:cSld>)"
                               R"(<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" )"
                               R"(accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>)"
                               R"(<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/><p:sldLayoutId id="2147483650" r:id="rId2"/></p:sldLayoutIdLst>)"
                               R"(<p:txStyles><p:titleStyle>%3</p:titleStyle><p:bodyStyle>%4</p:bodyStyle>)"
                               R"(<p:otherStyle><a:defPPr><a:defRPr lang="zh-CN"/></a:defPPr>%5</p:otherStyle></p:txStyles></p:sldMaster>)")
                    .arg(QLatin1String(Namespaces), spTree,
                         LevelProperties(QStringLiteral("lvl1pPr"), QStringLiteral("l"), 2500, QStringLiteral("mj"),
                                         QStringLiteral(R"(<a:spcPct val="0"/>)")),
                         LevelProperties(QStringLiteral("lvl1pPr"), QStringLiteral("l"), 2000, QStringLiteral("mn"),
                                         QStringLiteral(R"(<a:spcPts val="600"/>)")),
                         LevelProperties(QStringLiteral("lvl1pPr"), QStringLiteral("l"), 1800, QStringLiteral("mn"),
                                         QStringLiteral(R"(<a:spcPct val="0"/>)"))));
}

// A layout writes down just what differs from the master. The title layout centres its texts and
// sets them at 44 and 24 points; the other passes empty list styles and so keeps the master's 25
// and 20. A slide's placeholder is matched to the layout by type and idx, so slides must use the
// same values as here. Any layout other than Title takes the second branch.
QByteArray SlideLayoutXml(SlideLayout layout)
{
    QString shapes;
    QString type;
    QString name;
    if (layout == SlideLayout::Title) {
        type = QStringLiteral("title");
        name = QStringLiteral("标题幻灯片");
        shapes = Placeholder(2, QStringLiteral("Title 1"), QStringLiteral(R"(<p:ph type="ctrTitle"/>)"),
                             PptxPresentation::placeholderFrame(layout, true), QStringLiteral(R"(<a:bodyPr anchor="ctr"/>)"),
                             QStringLiteral(R"(<a:lvl1pPr algn="ctr"><a:defRPr sz="4400"/></a:lvl1pPr>)"),
                             QStringLiteral("单击此处编辑母版标题样式"))
            + Placeholder(3, QStringLiteral("Subtitle 2"), QStringLiteral(R"(<p:ph type="subTitle" idx="1"/>)"),
                          PptxPresentation::placeholderFrame(layout, false), QStringLiteral("<a:bodyPr/>"),
                          QStringLiteral(R"(<a:lvl1pPr marL="0" indent="0" algn="ctr"><a:buNone/><a:defRPr sz="2400"/></a:lvl1pPr>)"),
                          QStringLiteral("单击此处编辑母版副标题样式"));
    } else {
        type = QStringLiteral("obj");
        name = QStringLiteral("标题和内容");
        shapes = Placeholder(2, QStringLiteral("Title 1"), QStringLiteral(R"(<p:ph type="title"/>)"),
                             PptxPresentation::placeholderFrame(layout, true), QStringLiteral("<a:bodyPr/>"), {},
                             QStringLiteral("单击此处编辑母版标题样式"))
            + Placeholder(3, QStringLiteral("Content Placeholder 2"), QStringLiteral(R"(<p:ph idx="1"/>)"),
                          PptxPresentation::placeholderFrame(layout, false), QStringLiteral("<a:bodyPr/>"), {},
                          QStringLiteral("单击此处编辑母版文本样式"));
    }
    return Part(QStringLiteral(R"(<p:sldLayout%1 type="%2" preserve="1"><p:cSld name="%3"><p:spTree>%4%5</p:spTree></p:cSld>)"
                               R"(<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>)")
                    .arg(QLatin1String(Namespaces), type, name, QLatin1String(GroupProperties), shapes));
}

QByteArray PresentationPropertiesXml()
{
    return Part(QStringLiteral("<p:presentationPr%1/>").arg(QLatin1String(Namespaces)));
}

QByteArray ViewPropertiesXml()
{
    // The two sz values are thousandths of a percent of the window, 15.62% and 94.66%; the grid
    // spacing is in EMU.
    return Part(QStringLiteral(R"(<p:viewPr%1><p:normalViewPr><p:restoredLeft sz="15620"/><p:restoredTop sz="94660"/></p:normalViewPr>)"
                               R"(<p:gridSpacing cx="72008" cy="72008"/></p:viewPr>)")
                    .arg(QLatin1String(Namespaces)));
}

QByteArray TableStylesXml()
{
    // Holds no style definitions, just the id of the default one. It needs the drawing namespace
    // alone, so that is written out here.
    return Part(QStringLiteral(R"(<a:tblStyleLst xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                               R"(def="{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"/>)"));
}

} // namespace office::pptx
