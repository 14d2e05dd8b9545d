#pragma once

#include "common/TextMessage.h"
#include "storage/SettingsV2Key.h"
#include "storage/TovikData.h"

#include <string>
#include <vector>

// Puts what a Tovik data file gives over the settings dictionary, as the settings page takes the file
// in: the mode parameter boxes are reset to their defaults first, the mode and its parameters come from
// "OPEN_MODE" when the file has it (else the selected mode stays), and the phone numbers are always
// replaced. An SMS text that the page's text boxes refuse keeps the dictionary's text; the returned
// messages say which.
std::vector<TTextMessage> TovikSettingsToDictionary(const TTovikSettings& _Settings,
                                                    TSettingsV2& _Dictionary);
