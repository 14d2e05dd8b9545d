/*
 * Pure lookups for the timing diagrams: the colours of a drawing state, the height of a waveform
 * at an x, and the steps of the dot's animation. A caller feeds NextCounter's result back in as
 * the next counter and turns it into a position with DotX; nothing changes here between calls.
 */
#include "ui/DiagramTables.h"

namespace DiagramTables {

namespace {

constexpr int FirstX = 50;
constexpr int LastX = 274;

bool Between(int _Value, int _Low, int _High) {
    return _Value >= _Low && _Value <= _High;
}

// The dot waits twice on its way: counters 69 to 169 give x 69, and 296 to 395 give x 196. The
// subtracted numbers join the pieces without a jump, as 169 - 100 = 69 and 395 - 199 = 196.
int ModeFourDotX(int _Counter) {
    if (_Counter < 70) {
        return _Counter;
    }
    if (_Counter <= 168) {
        return 69;
    }
    if (_Counter <= 296) {
        return _Counter - 100;
    }
    if (_Counter <= 394) {
        return 196;
    }
    return _Counter - 199;
}

} // namespace

const TDiagramColours& Colours(TDiagramType _Type) {
    static const TDiagramColours Aktiv{{173, 209, 235}, {255, 255, 220}, {0, 0, 0},  {160, 240, 130},
                                       {240, 160, 130}, {0, 96, 0},      {96, 0, 0}, {128, 0, 0}};
    static const TDiagramColours Szurke{{195, 195, 195}, {230, 230, 220}, {120, 120, 120}, {150, 155, 150},
                                        {155, 150, 150}, {48, 52, 48},    {52, 48, 48},    {100, 80, 80}};
    static const TDiagramColours Kiemelt{{226, 223, 206}, {230, 230, 220}, {120, 120, 120}, {150, 155, 150},
                                         {155, 150, 150}, {48, 72, 48},    {72, 48, 48},    {100, 80, 80}};
    switch (_Type) {
    case aktiv:
        return Aktiv;
    case kiemelt:
        return Kiemelt;
    case szurke:
        break;
    }
    // szurke and values outside the enum end here.
    return Szurke;
}

int DiagramFV(int _Mode, int _Line, int _X) {
    if (!Between(_X, FirstX, LastX)) {
        return -1;
    }
    const bool firstPulse = Between(_X, 70, 99);
    if (_Line == 1) {
        const bool high = firstPulse || (_Mode == 2 && Between(_X, 198, 228));
        // y grows downwards, so the smaller number is the raised level.
        return high ? 13 : 33;
    }
    if (_Mode == 2) {
        return Between(_X, 123, 174) ? 67 : 47;
    }
    const bool high = _Mode == 1 ? firstPulse : Between(_X, 198, 228);
    return high ? 47 : 67;
}

int NextCounter(int _Mode, int _Counter) {
    const int next = _Counter + 1;
    // The two waits make the round of mode 4 longer: 499 is followed by 0 there, 399 in the other
    // modes.
    const int cycle = _Mode == 4 ? 500 : 400;
    return next >= cycle ? 0 : next;
}

int DotX(int _Mode, int _Counter) {
    return _Mode == 4 ? ModeFourDotX(_Counter) : _Counter;
}

bool ShowsFirstCall(int _Counter) {
    return _Counter > 140 && _Counter < 200;
}

bool ShowsSecondCall(int _Counter) {
    return _Counter > 365 && _Counter < 425;
}

bool AllowsContinuousOpening(int _Mode) {
    return _Mode == 2 || _Mode == 3;
}

} // namespace DiagramTables
