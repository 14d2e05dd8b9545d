/*
 * Builds the users and the log of a module by arithmetic on running numbers, so the same arguments
 * give the same records. SeedUsers derives each record from its position alone. SeedEvents walks
 * from the first day's midnight towards _Now and draws a kind, a delay and, where needed, a user
 * or a number for each event. One TSeedNumbers serves all events of a call, so one draw more or
 * less changes those after it.
 */
#include "sim/SimSeed.h"

#include "sim/SimDateTime.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// 40 surnames times 25 given names make the 1000 pairs of UserName, whose constants depend on both
// sizes.
constexpr std::array<std::string_view, 40> SURNAMES = {
    "Nagy",     "Kovács", "Tóth",   "Szabó",  "Horváth", "Varga",    "Kiss",   "Molnár", "Németh", "Farkas",
    "Balogh",   "Papp",   "Takács", "Juhász", "Lakatos", "Mészáros", "Oláh",   "Simon",  "Rácz",   "Fekete",
    "Szilágyi", "Török",  "Fehér",  "Balázs", "Gál",     "Kis",      "Szűcs",  "Kocsis", "Pintér", "Fodor",
    "Szalai",   "Sipos",  "Magyar", "Lukács", "Gulyás",  "Bíró",     "Király", "Katona", "László", "Jakab"};
constexpr std::array<std::string_view, 25> GIVEN_NAMES = {
    "Anna",   "Péter",  "Katalin", "László",   "Éva",   "Gábor",   "Zsófia", "István",    "Mária",
    "Zoltán", "Judit",  "Attila",  "Erzsébet", "Tamás", "Ildikó",  "Balázs", "Krisztina", "Ferenc",
    "Andrea", "Sándor", "Eszter",  "József",   "Nóra",  "Gergely", "Réka"};
constexpr std::array<std::string_view, 3> MOBILE_PREFIXES = {"20", "30", "70"};

struct TEventKind {
    std::string_view Classification;
    std::string_view Description;
    bool NamesUser;
};

// Calls are the bulk of a gate controller's log, hence their repetition.
constexpr std::array<TEventKind, 12> EVENT_KINDS = {{
    {"CALL", "Gate A opened by call", true},
    {"CALL", "Gate A opened by call", true},
    {"CALL", "Gate B opened by call", true},
    {"CALL", "Gates A and B opened by call", true},
    {"CALL", "Call refused: outside the access period", true},
    {"CALL", "Call refused: unknown number", false},
    {"SMS", "Settings changed by SMS", true},
    {"INPUT", "Input 1 active", false},
    {"INPUT", "Input 1 inactive", false},
    {"POWER", "Mains power restored", false},
    {"GSM", "Registered on the network", false},
    {"USER", "User list changed by REMOTER", false},
}};

std::string UserName(int _Number) {
    // A stride through all 1000 surname and given-name pairs, so that neighbours differ in both.
    const int pair = (_Number % 1000) * 37 % 1000;
    // 37 shares no factor with 1000, so a pair comes back only after 1000 numbers. Number 1 gives
    // pair 37: surname 37 / 25 = 1 and given name 37 % 25 = 12.
    std::string name = std::string(SURNAMES[pair / 25]) + " " + std::string(GIVEN_NAMES[pair % 25]);
    // Number 1000 meets the pair of number 0 again and gets the suffix 2.
    if (_Number >= 1000) {
        name += " " + std::to_string(_Number / 1000 + 1);
    }
    return name;
}

std::string MobileNumber(std::uint64_t _Number) {
    // The sum lies in 1000000 to 9999999, so it has seven digits without padding. 4194301 and
    // 9000000 have no common factor, which keeps 9000000 successive numbers distinct. Number 1
    // gives prefix 30 and 6428868.
    return "+36" + std::string(MOBILE_PREFIXES[_Number % MOBILE_PREFIXES.size()]) +
           std::to_string(1000000 + (_Number * 4194301 + 1234567) % 9000000);
}

TSimRecord UserRecord(int _Number, const std::string& _FirstUserPhone) {
    // The cycles of 3, 4, 5 and 7 share no factor, so all their combinations come up within 420
    // users. User 4 has only out1 set, the first user's phone in mphnr, an empty schem and U in
    // master.
    const char* outputs[3][2] = {{"1", "1"}, {"1", "0"}, {"0", "1"}};
    const std::string phone = MobileNumber(static_cast<std::uint64_t>(_Number));
    return TSimRecord({{"name", UserName(_Number)},
                       {"phnr", phone},
                       {"mphnr", _Number % 5 == 4 ? _FirstUserPhone : "REMOTER"},
                       {"schem", _Number % 4 == 3 ? "DEFAULT" : ""},
                       {"master", _Number % 7 == 0 ? "M" : "U"},
                       {"callb", "0"},
                       {"csmsr", "0"},
                       {"out1", outputs[_Number % 3][0]},
                       {"out2", outputs[_Number % 3][1]},
                       {"ovrm", ""},
                       {"ovrt", ""},
                       {"ovrs", ""},
                       {"ovre", ""},
                       {"ring", "0"},
                       {"cam1", "0"},
                       {"cam2", "0"},
                       {"pushe", "0"}});
}

// A small fixed generator, so that the contents do not depend on the standard library's distributions.
class TSeedNumbers {
public:
    std::uint64_t Next() {
        // The state wraps at 2^64. The low bits of such a sequence repeat after few steps, so only
        // the upper 31 are given out.
        m_State = m_State * 6364136223846793005ULL + 1442695040888963407ULL;
        return m_State >> 33;
    }

private:
    std::uint64_t m_State = 20240301;
};

TSimRecord EventRecord(const TEventKind& _Kind, TDateTime _Time, const std::vector<TSimRecord>& _Users,
                       TSeedNumbers& _Numbers) {
    std::string name;
    std::string phone;
    // Without users, a call that names one takes the branch below and gets a made-up phone; an SMS
    // keeps both fields empty.
    if (_Kind.NamesUser && !_Users.empty()) {
        const TSimRecord& user = _Users[_Numbers.Next() % _Users.size()];
        name = user.Value("name").value_or("");
        phone = user.Value("phnr").value_or("");
    } else if (_Kind.Classification == "CALL") {
        phone = MobileNumber(_Numbers.Next() + 5000);
    }
    return TSimRecord({{"class", std::string(_Kind.Classification)},
                       {"name", name},
                       {"phnr", phone},
                       {"dtime", FormatModuleDateTime(_Time)},
                       {"descr", std::string(_Kind.Description)}});
}

} // namespace

std::vector<TSimRecord> SeedUsers(int _Count) {
    std::vector<TSimRecord> users;
    const std::string firstUserPhone = MobileNumber(0);
    for (int i = 0; i < _Count; ++i) {
        users.push_back(UserRecord(i, firstUserPhone));
    }
    return users;
}

std::vector<TSimRecord> SeedEvents(int _Count, int _Days, TDateTime _Now,
                                   const std::vector<TSimRecord>& _Users) {
    using namespace std::chrono;
    // With 7 days the start is midnight six days before _Now's day; less than 1 day is taken as 1.
    const TDateTime start = floor<days>(_Now) - days(std::max(_Days, 1) - 1);
    // One step more than there are events keeps the last from passing _Now and the divisor above
    // zero. From midnight to 12:00, 3 events have a step of 3 hours and fall on 3:00, 6:00 and
    // 9:00, plus jitter.
    const auto step = (_Now - start) / (std::max(_Count, 0) + 1);
    TSeedNumbers numbers;
    std::vector<TSimRecord> events;
    for (int i = 0; i < _Count; ++i) {
        const TEventKind& kind = EVENT_KINDS[numbers.Next() % EVENT_KINDS.size()];
        // Up to half a step later than the even spread, so that the order stays and the times look lived.
        const auto jitter = step / 100 * static_cast<int>(numbers.Next() % 50);
        events.push_back(EventRecord(kind, start + step * (i + 1) + jitter, _Users, numbers));
    }
    return events;
}
