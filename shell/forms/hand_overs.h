#pragma once

// The road from the main window's menus and buttons to the forms of the later subsystems. The
// main window makes its checks (selected company, rights, snapshot) and then hands over by name;
// each subsystem registers its forms at program start (before the main window is created). A
// menu entry or button whose hand-over is not registered stays disabled.
//
// Names: the form class the command opens ("TForm15", "Tform7" ...), or for the main window's own
// members that other parts supply, "TForm1." and the member ("TForm1.data").

#include <QString>

#include <functional>

class QWidget;

struct THandOverCall {
    // What the command hands over.
    QWidget *Owner = nullptr;   // the main window
    QString Entry;              // object name of the menu entry or button used
    QString Caption;            // caption the command gives the form, when it sets one
    QString Variant;            // layout, page or group the command asks for
    int Mode = 0;               // JiajianMode, YinsuMode, BenchmarkEntryMode or a group position
    QString CorpId;             // the selected company, where the command passes it
    QString CorpCode;

    // What the form reports back.
    bool Changed = false;       // it changed what the company tree shows (Changed / Imported)
    int ChangedCorpId = 0;      // with Changed: the one company it added, changed or deleted, when that was all
    int SelectedCorpId = 0;     // a company it chose (the search)
};

using THandOver = std::function<void(THandOverCall &)>;

// A hand-over that does nothing while its earlier call is still running (the dialog it opened is
// still open), so a menu entry cannot stack a second modal copy.
THandOver OneAtATime(THandOver HandOver);

// An empty function removes the registration.
void RegisterHandOver(const QString &Name, THandOver HandOver);
bool HasHandOver(const QString &Name);
// Runs the registered hand-over; false (and nothing done) when there is none.
bool RunHandOver(const QString &Name, THandOverCall &Call);
// Forgets every registration (tests).
void ClearHandOvers();

// The report-kind choice that the report writers read (ProblemDiagnosisMode, FourAbilitiesMode);
// the main window tells the listener on every change.
using TReportModeListener = std::function<void(bool ProblemDiagnosisMode, bool FourAbilitiesMode)>;
void SetReportModeListener(TReportModeListener Listener);
void NotifyReportModes(bool ProblemDiagnosisMode, bool FourAbilitiesMode);
