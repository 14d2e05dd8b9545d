#pragma once

#include "storage/FileReport.h"
#include "storage/ImportRow.h"
#include "storage/UserData.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The program's copy of the module's user list, keyed by the exact user name, with the change that the
// module still has to receive for each user. A user marked oDelete stays in the list, invisible to
// Valids, until the module has received the deletion. Safe to use from any thread.
class TUsers {
public:
    static constexpr int MaxValid = 1000;

    TUsers() = default;
    TUsers(const TUsers&) = delete;
    TUsers& operator=(const TUsers&) = delete;

    // The number of users not marked oDelete, and their names sorted as NameLess orders them.
    int Valid() const;
    std::vector<std::string> Valids() const;
    // Every entry, marked ones included; the names in the list's own order.
    int Count() const;
    std::vector<std::string> Names() const;

    // Stores the user under _UserName and works out what the module has to receive: a user that exists
    // in the module is to be modified when its values (all but the recorder) differ from the module's,
    // else it has nothing pending (also when it was deleted or changed on the page before). False, and
    // nothing changed, when the list would hold more than MaxValid users not marked oDelete.
    bool AddOrModify(const std::string& _UserName, const TUserData& _UserData);
    // Marks a user that exists in the module oDelete and removes any other; false when there is none.
    bool Delete(const std::string& _UserName);
    bool Get(const std::string& _UserName, TUserData& _UserData) const;
    void Clear();
    // After the module has received every change: the users marked oDelete go, all others exist in the
    // module with nothing pending.
    void ResetStatuses();
    // The same for these users only: the module has received their changes, the others' stay pending.
    void ResetStatuses(const std::vector<std::string>& _UserNames);

    // A name ending in ".CSV" (any case) gets the CSV export, any other the users file; both UTF-8 with a
    // byte order mark and CR LF after every line, users in Valids order. The users file cannot carry a
    // text holding ";" or a line break: such users are left out and named in the report's LeftOut. The
    // CSV export quotes such a field as CsvField does (RFC 4180, a quote doubled) and keeps the user.
    TFileReport Save(const std::string& _FileName) const;
    // Replaces the list with the users of a users file, each marked oAdd. A file that cannot be read
    // changes nothing.
    TFileReport Load(const std::string& _FileName);
    TFileReport LoadText(std::string_view _Text);

private:
    struct TState {
        std::map<std::string, TUserData> Users;
        // What the module holds of each user that exists in it, as last read from it or received by it:
        // a user whose values are these again has nothing pending, however it was edited in between.
        std::map<std::string, TUserData> InModule;
        int Valid = 0;
    };

    static bool AddOrModify(TState& _State, const std::string& _UserName, const TUserData& _UserData);
    // The users not marked oDelete, in Valids order.
    std::vector<TUserData> ValidUsers() const;

    mutable std::mutex m_CriticalSection; // guards m_State
    TState m_State;
};

// The users of a users file's text as rows, in line order with their lines, as Load reads them (oAdd).
// Unlike TUsers::Load it keeps every user, those of one name included, so that a check can name the
// lines. Lines that cannot be read are reported as Load reports them.
TFileReport ReadUsersFileRows(std::string_view _Text, std::vector<TImportRow>& _Rows);
// A file that cannot be read leaves _Rows empty.
TFileReport LoadUsersFileRows(const std::string& _FileName, std::vector<TImportRow>& _Rows);
