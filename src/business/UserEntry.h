#pragma once

#include "business/UserRules.h"
#include "storage/UserData.h"

#include <optional>
#include <string>
#include <vector>

// What a user typed in for a user: each value given is put over the user's, the others stay.
struct TUserChange {
    std::optional<std::string> Name = std::nullopt;
    std::optional<std::string> PhoneNumber = std::nullopt;
    std::optional<std::string> Recorder = std::nullopt;
    std::optional<TGate> Gate = std::nullopt;
    std::optional<bool> Master = std::nullopt;
    std::optional<bool> AllTime = std::nullopt;

    bool operator==(const TUserChange&) const = default;
};

// The user with the change put over it; an empty recorder given becomes the program's own, as in
// uploads.
TUserData ChangedUser(TUserData _User, const TUserChange& _Change);
// A user entered anew: the name and phone number, the change over the defaults (no master right, the
// access period only, both gates, the program's own recorder).
TUserData NewUser(const std::string& _Name, const std::string& _PhoneNumber, const TUserChange& _Change);

// The name under which _Names holds the user called _Name: that very name, else one equal to it after
// NFC normalisation.
std::optional<std::string> FindUserName(const std::vector<std::string>& _Names, const std::string& _Name);

// Why the user cannot be added to a list of the users _Names, none when it can: the program's own row,
// a typed value that breaks the user list page's rules, or a name that is there already.
TUserFault UserAddFault(const std::vector<std::string>& _Names, const TUserData& _User);
// Why the user _Name of the list _Names cannot be changed so, none when it can: the program's own row,
// a typed value that breaks the page's rules, or a new name that another user has. _Name is in _Names.
TUserFault UserModifyFault(const std::vector<std::string>& _Names, const std::string& _Name,
                           const TUserChange& _Change);
// Why the user cannot be deleted by hand, none when it can (only the program's own row cannot).
TUserFault UserDeleteFault(const std::string& _Name);
