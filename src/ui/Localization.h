#pragma once

class QWidget;

// The windows' side of the languages. InitLocalization reads the language chosen in the configuration
// and fills the language selector; ApplyLocalization re-texts every top-level window (and its controls,
// found by objectName in the language file's section of the window's objectName) and gives every
// control its accessible name.
void InitLocalization();
void ApplyLocalization();
