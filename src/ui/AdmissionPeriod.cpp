/*
 * Clamps both hours to 24, then orders them, then parts equal ones.
 */
#include "ui/AdmissionPeriod.h"

#include <algorithm>

TAdmissionPeriod TAdmissionPeriod::AfterEdit(int _Begin, int _End, bool _BeginEdited) {
    TAdmissionPeriod period{std::min(_Begin, 24), std::min(_End, 24)};
    if (period.Begin > period.End) {
        (_BeginEdited ? period.End : period.Begin) = _BeginEdited ? period.Begin : period.End;
    }
    // Begin edited to 24 with End 19 gives 24/24, then 23/24.
    if (period.Begin == period.End) {
        if (period.Begin == 0) {
            ++period.End;
        } else {
            --period.Begin;
        }
    }
    return period;
}
