#pragma once

// Records every chart asked of the renderer (DrawRequestedChart) and answers with a small
// picture, so that a test sees what an analysis asked for without drawing.

#include "exhibits/chart_request.h"

#include <QImage>
#include <QList>

class RecordingDrawer {
public:
    RecordingDrawer()
    {
        SetChartDrawer([this](const TChartRequest &Request) {
            Requests << Request;
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            return picture;
        });
    }
    ~RecordingDrawer() { SetChartDrawer({}); }
    RecordingDrawer(const RecordingDrawer &) = delete;
    RecordingDrawer &operator=(const RecordingDrawer &) = delete;

    QList<TChartRequest> Requests;
};
