#pragma once

#include <QString>

// The daily admission period's hours as the two period grids keep them: each at most 24, the start
// before the end.
struct TAdmissionPeriod {
    int Begin = 7;
    int End = 19;

    // The hours after one grid was edited (_BeginEdited: the start grid); the edited grid's value wins
    // where the two cross, and equal hours are moved one apart.
    static TAdmissionPeriod AfterEdit(int _Begin, int _End, bool _BeginEdited);
    // Two digits each.
    QString BeginText() const { return QString("%1").arg(Begin, 2, 10, QChar(u'0')); }
    QString EndText() const { return QString("%1").arg(End, 2, 10, QChar(u'0')); }
};
