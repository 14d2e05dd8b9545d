#pragma once

class QWidget;

// Gives every named control of the window its accessible name, again after each re-text:
// - a control with a visible text (button, check box, radio button, label, group box) is named by it;
// - a button without one (a picture button) is named by its tool tip;
// - an input (edit, combo box, spin box, list, progress bar, any other control that takes the focus) is
//   named by the label whose buddy it is, else by the label beside it (on its left, else above it); where
//   two inputs of the window would get the same name, each is prefixed with its group (the title of the
//   group box it sits in, else a parent's accessible name), e.g. "Mode 2 Y".
// A name that the window's code set itself is kept (the window translates it). Qt describes every
// control by its tool tip unless the window gives another description.
void ApplyAccessibleNames(QWidget* _Window);
