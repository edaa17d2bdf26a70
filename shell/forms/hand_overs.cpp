/*
 * Holds two process-wide values, the table of hand-overs by name and one listener slot, as
 * function-local statics built on first use. Registration fills them and RunHandOver or
 * NotifyReportModes calls through them.
 */
#include "hand_overs.h"

#include <QHash>

#include <memory>

namespace {

QHash<QString, THandOver> &registry()
{
    static QHash<QString, THandOver> handOvers;
    return handOvers;
}

TReportModeListener &modeListener()
{
    static TReportModeListener listener;
    return listener;
}

} // namespace

void RegisterHandOver(const QString &Name, THandOver HandOver)
{
    // Registering a name twice keeps the later function, since insert replaces the earlier entry.
    if (HandOver)
        registry().insert(Name, std::move(HandOver));
    else
        registry().remove(Name);
}

bool HasHandOver(const QString &Name)
{
    return registry().contains(Name);
}

bool RunHandOver(const QString &Name, THandOverCall &Call)
{
    const auto it = registry().constFind(Name);
    if (it == registry().constEnd())
        return false;
    // A copy: the form may register or remove hand-overs while it runs.
    const THandOver handOver = *it;
    handOver(Call);
    return true;
}

void ClearHandOvers()
{
    registry().clear();
    modeListener() = nullptr;
}

void SetReportModeListener(TReportModeListener Listener)
{
    modeListener() = std::move(Listener);
}

void NotifyReportModes(bool ProblemDiagnosisMode, bool FourAbilitiesMode)
{
    // Calling an empty std::function throws, so without a listener the change is dropped.
    if (modeListener())
        modeListener()(ProblemDiagnosisMode, FourAbilitiesMode);
}

THandOver OneAtATime(THandOver HandOver)
{
    // RunHandOver calls a copy of the stored function; the shared pointer lets the copies see one
    // flag.
    auto open = std::make_shared<bool>(false);
    return [open, HandOver = std::move(HandOver)](THandOverCall &call) {
        if (*open)
            return;
        *open = true;
        // The destructor clears the flag even when HandOver throws, otherwise the command would
        // stay blocked.
        struct Reset {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{*open};
        HandOver(call);
    };
}
