/*
 * Collects the reasons why a user list cannot be uploaded instead of stopping at the first, so
 * that one run shows what needs correcting. Row faults come first in list order, then the size of
 * the whole list; an empty list is settled before either. CheckUserUpload turns the same faults
 * into lines of text.
 */
#include "business/UserUploadCheck.h"

#include "business/UserRules.h"
#include "common/AnsiText.h"

#include <algorithm>
#include <map>

namespace {

void AddRowFaults(const std::vector<TFileUser>& _Users, std::vector<TUploadFault>& _Faults) {
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < _Users.size(); ++i) {
        const TFileUser& user = _Users[i];
        if (std::string fault = UserRecordFault(user.User); !fault.empty()) {
            _Faults.push_back({i, std::move(fault)});
            // A refused row does not enter seen, so a later row with the same name is not reported
            // as its duplicate.
            continue;
        }
        // emplace leaves the first row's index in place, so with one name at indexes 0, 2 and 5
        // both later rows point to the first.
        const auto [first, added] = seen.emplace(ComparableName(user.User.Name), i);
        if (!added) {
            _Faults.push_back({i, "the name \"" + ValidUtf8(user.User.Name) + "\" is that of " +
                                      _Users[first->second].Place + " as well"});
        }
    }
}

} // namespace

std::vector<TUploadFault> UserUploadFaults(const std::vector<TFileUser>& _Users, int _Capacity,
                                           bool _AllowEmpty) {
    std::vector<TUploadFault> faults;
    if (_Users.empty()) {
        if (!_AllowEmpty) {
            faults.push_back({std::nullopt, "the file holds no users; an upload would empty the module's "
                                            "user table"});
        }
        return faults;
    }
    AddRowFaults(_Users, faults);
    // One row is the program's own: a capacity of 100 leaves room for 99, and 0 stays at 0 rather
    // than going negative.
    const int room = std::max(_Capacity - 1, 0);
    if (static_cast<int>(_Users.size()) > room) {
        faults.push_back({std::nullopt, std::to_string(_Users.size()) +
                                            " users are to be written; the module holds at most " +
                                            std::to_string(room) + " beside the program's own row"});
    }
    return faults;
}

std::vector<std::string> CheckUserUpload(const std::vector<TFileUser>& _Users, int _Capacity,
                                         bool _AllowEmpty) {
    std::vector<std::string> reasons;
    for (const TUploadFault& fault : UserUploadFaults(_Users, _Capacity, _AllowEmpty)) {
        reasons.push_back(fault.Index ? _Users[*fault.Index].Place + ": " + fault.Reason : fault.Reason);
    }
    return reasons;
}
