#pragma once

#include <QColor>

// The figures of the control-mode timing diagrams: picture size, colours per drawing state, the height of
// the waveforms and the path of the animated dot.
namespace DiagramTables {

constexpr int PictureWidth = 359;
constexpr int PictureHeight = 85;
constexpr int ModeCount = 4;
constexpr int StartCounter = 50; // where the dot starts when a mode is selected
constexpr int TickMs = 16;

// The drawing state of a picture.
enum TDiagramType {
    aktiv,   // the selected mode
    szurke,  // not selected, grey
    kiemelt, // not selected, under the mouse
};

struct TDiagramColours {
    QColor hatter;     // background
    QColor betuhat;    // parameter box
    QColor vonal;      // waveforms and letters
    QColor zudcsik;    // green band
    QColor piroscsik;  // red band
    QColor zoldbetu;   // text on the green band
    QColor pirosbetu;  // text on the red band
    QColor pirosvonal; // marker lines
};

const TDiagramColours& Colours(TDiagramType _Type);

// The height of waveform _Line (1 R1, 2 R2) of _Mode at _X, or -1 outside 50 <= x <= 274.
int DiagramFV(int _Mode, int _Line, int _X);

// The animation counter after one tick, and the dot's x for a counter.
int NextCounter(int _Mode, int _Counter);
int DotX(int _Mode, int _Counter);

// Mode 4 shows its call texts red on yellow while the counter is in these open ranges.
bool ShowsFirstCall(int _Counter);
bool ShowsSecondCall(int _Counter);

// The modes in which a second call may keep the gate open.
bool AllowsContinuousOpening(int _Mode);

} // namespace DiagramTables
