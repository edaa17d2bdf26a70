#pragma once

// The program's own slide master, in place of a presentation template: theme, master, the two
// layouts and the small presentation-level parts. Internal to the .pptx writer.

#include "office/pptx_presentation.h"

#include <QByteArray>

namespace office::pptx {

QByteArray ThemeXml();
QByteArray SlideMasterXml();
QByteArray SlideLayoutXml(SlideLayout layout);
QByteArray PresentationPropertiesXml();
QByteArray ViewPropertiesXml();
QByteArray TableStylesXml();

// "<a:xfrm>" of a frame in points.
QString FrameXml(const QRectF &frame, const QString &prefix = QStringLiteral("a"));

} // namespace office::pptx
