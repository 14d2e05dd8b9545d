#include "business/UserRecord.h"

namespace {

// The value goes in as it is, unescaped, so it must not hold the characters that delimit a field:
// "<", ">" or "=".
std::string Field(const char* _Name, const std::string& _Value) {
    return std::string("<") + _Name + "=" + _Value + ">";
}

// "A" for a master named ADMIN, "M" for any other master, "U" for everyone else.
std::string MasterFlag(const TUserData& _User) {
    if (!_User.Master) {
        return "U";
    }
    return _User.Name == "ADMIN" ? "A" : "M";
}

} // namespace

std::string UserRecord(const TUserData& _User) {
    return Field("mphnr", _User.Recorder) + Field("phnr", _User.PhoneNumber) + Field("name", _User.Name) +
           Field("schem", _User.AllTime ? "" : "DEFAULT") + Field("master", MasterFlag(_User)) +
           Field("callb", "0") + Field("csmsr", "0") + Field("out1", OpensA(_User.Gate) ? "1" : "0") +
           Field("out2", OpensB(_User.Gate) ? "1" : "0") + Field("ovrm", "") + Field("ovrt", "") +
           Field("ovrs", "") + Field("ovre", "") + Field("ring", "0") + Field("cam1", "0") +
           Field("cam2", "0") + Field("pushe", "0");
}
