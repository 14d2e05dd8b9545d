/*
 * Implements the parts of the fake that record a call or search the user list. Calls leave their
 * trace in Operations, HandedOver or Replacement, and none of the functions here changes Users.
 */
#include "ui/FakeFacade.h"

#include <algorithm>

void TFakeFacade::Read(TDataType _DataType) {
    Operations.push_back(_DataType == dtUsers ? "Read users" : "Read settings");
}

void TFakeFacade::Write(TDataType _DataType) {
    Operations.push_back(_DataType == dtUsers ? "Write users" : "Write settings");
}

// Notes the same words for every data type, but reports success for users only.
bool TFakeFacade::Clear(TDataType _DataType) {
    Operations.push_back("Clear users");
    return _DataType == dtUsers;
}

// Keeps a copy of the whole list for the test to compare. The empty answer carries no entry for
// the window to show.
std::vector<std::string> TFakeFacade::ReplaceUsers(const std::vector<TUserData>& _Users) {
    Operations.push_back("Replace users");
    Replacement = _Users;
    return {};
}

bool TFakeFacade::AddOrModifyUser(const std::string&, const std::string& _Name, const std::string&, bool,
                                  bool, const std::string&, const std::string&) {
    HandedOver.push_back(_Name);
    return true;
}

bool TFakeFacade::AddOrModifyUser(TUserData _User) {
    HandedOver.push_back(_User.Name);
    return true;
}

bool TFakeFacade::GetUserData(const std::string& _Name, std::string& _PhoneNumber, bool& _Master,
                              bool& _AllTime, std::string& _Out, std::string& _Recorder) const {
    // Takes the first user whose name is exactly the same, case included. When there is none the
    // function returns false and leaves the caller's variables as they were.
    const auto user =
        std::find_if(Users.begin(), Users.end(), [&](const TUserData& _User) { return _User.Name == _Name; });
    if (user == Users.end()) {
        return false;
    }
    _PhoneNumber = user->PhoneNumber;
    _Master = user->Master;
    _AllTime = user->AllTime;
    _Out = GateName(user->Gate);
    _Recorder = user->Recorder;
    return true;
}

std::vector<std::string> TFakeFacade::GetUserNames() const {
    std::vector<std::string> names;
    for (const TUserData& user : Users) {
        names.push_back(user.Name);
    }
    return names;
}
