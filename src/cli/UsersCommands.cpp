/*
 * Carries out the commands that list, add, change, delete and replace the module's users. Adding
 * and changing check the arguments alone, read the module's users, check again against the names
 * read and change the business layer's list; UploadUsers then writes the pending changes or, in a
 * dry run, shows them. Deleting goes the same way with a lighter check, while UsersSet replaces
 * the whole table from a file. The steps return exit codes, and the first that is not zero ends
 * the command.
 */
#include "cli/UsersCommands.h"

#include "business/BusinessFacade.h"
#include "business/UserEntry.h"
#include "business/UserReplacement.h"
#include "business/UserRules.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "cli/LoadCheck.h"
#include "cli/TextTable.h"
#include "common/TextMessage.h"
#include "connection/ConnectionManager.h"
#include "storage/FileReport.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A users file leaves out the users whose texts it cannot hold: it is written, and they are named.
int SaveUsers(TCliSession& _Session, const std::string& _FileName) {
    const TFileReport report = _Session.Business().Save(dtUsers, _FileName);
    const int exit = UsersFileResult(report, _FileName);
    // A save can succeed and still leave users out; the warning does not alter the exit code,
    // which comes from UsersFileResult alone.
    if (report.Success && !report.LeftOut.empty()) {
        std::cerr << "remoter-cli: " << _FileName << ": saved without " << report.LeftOut.size()
                  << " user(s); a .CSV export keeps them\n";
    }
    return exit;
}

int PrintUserDiff(const TCliOptions& _Options, const TUserChanges& _Changes) {
    std::string text = _Changes.Empty() ? "no user would change\n" : "";
    for (const auto& [what, names] :
         {std::pair{"add", &_Changes.Added}, std::pair{"change", &_Changes.Changed},
          std::pair{"delete", &_Changes.Deleted}}) {
        for (const std::string& name : *names) {
            // Pads the names into one column: "add" gets three more blanks, "change" and "delete"
            // none. The 6 is the length of the longest word; a longer one would make the unsigned
            // subtraction wrap around.
            text += std::string(what) + ": " + std::string(6 - std::string(what).size(), ' ') + name + "\n";
        }
    }
    Print(_Options,
          {{"dryRun", true},
           {"users", {{"add", _Changes.Added}, {"change", _Changes.Changed}, {"delete", _Changes.Deleted}}}},
          text);
    return ceDone;
}

// _Done: what the write did, said when it is done.
int UploadUsers(const TCliOptions& _Options, TCliSession& _Session, const std::string& _Done) {
    TBusinessFacade& business = _Session.Business();
    // A dry run shows the difference in users or, with Raw, the batch that would be sent. Both
    // return before the write below.
    if (_Options.DryRun && !_Options.Raw) {
        return PrintUserDiff(_Options, business.PendingUserChanges());
    }
    if (_Options.DryRun) {
        PrintItems("user batch", business.GetUserTodo());
        return ceDone;
    }
    // A failed write returns its own code, and _Done is not said.
    if (const int exit = _Session.RunOperation([&] { business.Write(dtUsers); }, "users write")) {
        return exit;
    }
    return Done(_Options, _Done);
}

// A user's entry refused by the business rules: bad input, nothing written.
int RefuseEntry(const TCliOptions& _Options, const TUserFault& _Fault) {
    std::cerr << "remoter-cli: users " << _Options.Command[1] << ": "
              << (_Fault ? RenderMessage(*_Fault) : "") << '\n';
    return ceBadFile;
}

// An operation on the module's users that is not allowed whatever the arguments: the refused exit code.
int RefuseOperation(const TCliOptions& _Options, const TUserFault& _Fault) {
    std::cerr << "remoter-cli: users " << _Options.Command[1]
              << ": refused: " << (_Fault ? RenderMessage(*_Fault) : "") << '\n';
    return ceFailed;
}

// The name under which the module's users hold NAME, after reading them; empty, with the message, when
// none does.
std::optional<std::string> ExistingUser(const TCliOptions& _Options, TCliSession& _Session) {
    const auto name = FindUserName(_Session.Business().GetUserNames(), _Options.Arguments[0]);
    if (!name) {
        std::cerr << "remoter-cli: users " << _Options.Command[1]
                  << ": no such user: " << _Options.Arguments[0] << '\n';
    }
    return name;
}

// The user of the list of that name, if the list shows one.
std::optional<TUserData> StoredUser(TCliSession& _Session, const std::string& _Name) {
    for (TUserData& user : _Session.Business().UsersSnapshot()) {
        // The comparison is exact, so callers pass a name as the list holds it: the one from
        // ExistingUser or that of the record just stored.
        if (user.Name == _Name) {
            return std::move(user);
        }
    }
    return std::nullopt;
}

// Fills the business layer's list, which the snapshots, the name lookups and the pending changes
// work on. The commands that rely on that list run this first and stop if it fails.
int ReadUsers(TCliSession& _Session) {
    return _Session.RunOperation([&] { _Session.Business().Read(dtUsers); }, "users get");
}

} // namespace

int UsersGet(const TCliOptions& _Options, TCliSession& _Session) {
    if (const int exit = ReadUsers(_Session)) {
        return exit;
    }
    // With an output file the users are only saved, and no table is built.
    if (!_Options.Output.empty()) {
        return Saved(_Options, SaveUsers(_Session, _Options.Output),
                     Counted(_Session.Business().UsersSnapshot().size(), "user"));
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    std::string text;
    TTextTable table({"Name", "Phone", "Master", "Time", "Gate", "Recorder"});
    for (const TUserData& user : _Session.Business().UsersSnapshot()) {
        const std::string gate(GateName(user.Gate));
        table.Add({user.Name, user.PhoneNumber, user.Master ? "master" : "-",
                   user.AllTime ? "0-24" : "period", gate, user.Recorder});
        json.push_back({{"name", user.Name},
                        {"phone", user.PhoneNumber},
                        {"master", user.Master},
                        {"allTime", user.AllTime},
                        {"gate", gate},
                        {"recorder", user.Recorder}});
        // The raw form has the columns of the table joined by semicolons, without a header,
        // padding or a width limit, so no value is cut.
        text += user.Name + ";" + user.PhoneNumber + ";" + (user.Master ? "master" : "-") + ";" +
                (user.AllTime ? "0-24" : "period") + ";" + gate + ";" + user.Recorder + "\n";
    }
    Print(_Options, json, _Options.Raw ? text : table.Text(TerminalWidth()), "users");
    return ceDone;
}

int UsersAdd(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessFacade& business = _Session.Business();
    const TUserData user = NewUser(_Options.Arguments[0], _Options.Arguments[1], _Options.User);
    // Checked against no names at first, so that an entry wrong in itself is refused before the
    // module is asked for anything. The second check, after the read, can also take the existing
    // users into account.
    if (const TUserFault fault = UserAddFault({}, user)) {
        return RefuseEntry(_Options, fault);
    }
    if (const int exit = ReadUsers(_Session)) {
        return exit;
    }
    if (const TUserFault fault = UserAddFault(business.GetUserNames(), user)) {
        return RefuseEntry(_Options, fault);
    }
    if (!business.AddOrModifyUser(user)) {
        std::cerr << "remoter-cli: users add: the user list is full: " << user.Name << '\n';
        return ceFailed;
    }
    return UploadUsers(_Options, _Session, "added user " + user.Name);
}

int UsersModify(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessFacade& business = _Session.Business();
    // As in UsersAdd, the first check needs no user list and comes before the read.
    if (const TUserFault fault = UserModifyFault({}, _Options.Arguments[0], _Options.User)) {
        return RefuseEntry(_Options, fault);
    }
    if (const int exit = ReadUsers(_Session)) {
        return exit;
    }
    const auto name = ExistingUser(_Options, _Session);
    if (!name) {
        return ceFailed;
    }
    // From here on the name is the one the list holds, not the one typed.
    if (const TUserFault fault = UserModifyFault(business.GetUserNames(), *name, _Options.User)) {
        return RefuseEntry(_Options, fault);
    }
    // The dereference relies on the list still holding the name that ExistingUser has just found
    // in it.
    const TUserData user = ChangedUser(*StoredUser(_Session, *name), _Options.User);
    // A new name is the old user's deletion and the new one's addition, as on the user list page.
    if ((user.Name != *name && !business.DeleteUser(*name)) || !business.AddOrModifyUser(user)) {
        // Reached when the list refuses the deletion or the new record. It reports only false, so
        // the reason is worked out from the record.
        return RefuseEntry(_Options, UserRecordFault(user));
    }
    // The user is looked up under the new name, since after a rename the old one is deleted. An
    // operation of oNone means the list has nothing to send for this user.
    if (StoredUser(_Session, user.Name)->Operation == oNone) {
        // The user list sends a user whose name, phone number, rights or gates differ; a recorder alone
        // is not sent.
        if (!_Options.Quiet) {
            std::cerr << "remoter-cli: users modify: nothing to send, the module holds these values already"
                      << (_Options.User.Recorder ? " (a new recorder goes with another change only)" : "")
                      << '\n';
        }
        return ceDone;
    }
    return UploadUsers(_Options, _Session,
                       "changed user " + *name + (user.Name == *name ? "" : ", now named " + user.Name));
}

int UsersDelete(const TCliOptions& _Options, TCliSession& _Session) {
    // This check needs only the name, so it comes before the read. Its refusal gives ceFailed, not
    // the ceBadFile of a wrong entry.
    if (const TUserFault fault = UserDeleteFault(_Options.Arguments[0])) {
        return RefuseOperation(_Options, fault);
    }
    if (const int exit = ReadUsers(_Session)) {
        return exit;
    }
    const auto name = ExistingUser(_Options, _Session);
    // The missing name is tested first, which keeps DeleteUser from dereferencing an empty
    // optional; ExistingUser has already printed the message.
    if (!name || !_Session.Business().DeleteUser(*name)) {
        return ceFailed;
    }
    return UploadUsers(_Options, _Session, "deleted user " + *name);
}

// Every user of the file is checked before the module's table is emptied: a refused file writes
// nothing.
int UsersSet(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessFacade& business = _Session.Business();
    const std::string& file = _Options.Arguments[0];
    std::vector<TUserData> users;
    // The file is held against the user limit of the connected module, so the session must be
    // connected by now.
    if (const int exit = LoadUsersToWrite(_Options, _Session.Connection().MaxUserCount(), file, users)) {
        return exit;
    }
    if (_Options.DryRun && !_Options.Raw) {
        // Only this form of the dry run reads the module, because a difference needs its present
        // users; the raw form below lists just the batch made from the file.
        if (const int exit = ReadUsers(_Session)) {
            return exit;
        }
        return PrintUserDiff(_Options, ReplacementChanges(business.UsersSnapshot(), users));
    }
    if (_Options.DryRun) {
        std::cout << "the module's user table would be emptied but for REMOTER, then:\n";
        PrintItems("user batch", TBusinessFacade::ReplacementTodo(users));
        return ceDone;
    }
    std::vector<std::string> refused;
    const int exit = _Session.RunOperation([&] { refused = business.ReplaceUsers(users); }, "users write");
    // The refused users are named before the exit code is looked at, so they are reported even
    // when the operation failed.
    for (const std::string& name : refused) {
        std::cerr << "remoter-cli: users set: user refused: " << name << '\n';
    }
    if (exit != ceDone) {
        return exit;
    }
    // The count leaves out the refused users: a file of 50 with 2 refused reports 48.
    return Done(_Options, "replaced the module's users by the " +
                              Counted(users.size() - refused.size(), "user") + " of " + file);
}
