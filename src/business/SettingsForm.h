#pragma once

#include "business/BusinessRecords.h"
#include "storage/SettingsV2Key.h"

#include <array>

// A setting as the settings page shows it: its boxes' text and whether that text is the module's value
// exactly. A value the page cannot show exactly (a mode code that is no mode of the page, 10 ms where the
// page counts whole seconds, a number its box cannot hold) is shown as near as the page can.
struct TShownSetting {
    std::string Text;
    bool Exact = true;
};
using TShownSettings = std::array<TShownSetting, SettingsV2KeyCount>;

// How the settings page shows the module's settings and what its edits make of them. The page's side
// is a TSettingsV2 in the page's own terms:
// - GATE_CMOD_MOD: the selected mode "1" to "4", "0" for none;
// - GATE_CMOD_A ... GATE_CMOD_Z: the text of the parameter's box of the selected mode, empty when the
//   selected mode has no such parameter (A and B are mode 1's, X and Z modes 2 to 4's, Y modes 2 and 3's);
// - the sensitivities in whole seconds; the check box "1" or "0"; the contact types "NO" or "NC";
// - texts, phone numbers, hours and the network settings as the boxes hold them.
class TSettingsForm {
public:
    static TShownSettings Shown(const TSettingsSnapshot& _Settings);
    // The texts of Shown alone.
    static TSettingsV2 ShownTexts(const TSettingsSnapshot& _Settings);
    // The settings after the page's edits. _Shown is what the page showed of _Settings, read back from
    // its boxes; a setting whose page value still equals it keeps its value in _Settings, so that a box
    // the user did not edit writes nothing. An edited one takes the page's value in the module's terms;
    // a parameter that the selected mode does not show keeps its value.
    static TSettingsSnapshot Edited(const TSettingsSnapshot& _Settings, const TSettingsV2& _Shown,
                                    const TSettingsV2& _Page);
};
