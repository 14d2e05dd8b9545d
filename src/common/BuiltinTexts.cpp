#include "common/BuiltinTexts.h"

#include <algorithm>

namespace {

// The misspelt "ConmnectionFailed" is the name that existing language files translate.
constexpr TBuiltinText ConstantTexts[] = {
    {"Yes", "Igen"},
    {"No", "Nem"},
    {"OK", "Rendben"},
    {"Question", "Kérdés"},
    {"Information", "Információ"},
    {"Connecting", "Kapcsolódás.."},
    {"ReUnknownDevice", "A relészerver nem ismeri ezt a SIM azonosítót."},
    {"ReBlockedByServer", "A relészerver letiltotta a kapcsolatot."},
    {"SelectFailure", "A modul táblájának olvasása sikertelen."},
    {"ReadFailure", "A modul beállításainak olvasása sikertelen."},
    {"WritingFailure", "A modul beállításainak írása sikertelen."},
    {"AddFailure", "A modul nem vette fel a felhasználót."},
    {"ModifyFailure", "A modul nem módosította a felhasználót."},
    {"DeleteFailure", "A modul nem törölte a felhasználót."},
    {"ResetFailure", "A modul felhasználó táblájának ürítése sikertelen."},
    {"BackupFailure", "A modul adatainak mentése nem sikerült, semmi sem íródott."},
    {"CHANGE_PASSWORD_FAILED",
     "A modul nem erősítette meg a régi jelszó törlését; az új jelszó nem lett elküldve."},
    {"CHANGE_PASSWORD_REFUSED", "A modul elutasította az új jelszót; a régi jelszó maradt."},
    {"CHANGE_PASSWORD_ROW_LOST",
     "A modul elutasította az új jelszót, és a régit sem sikerült visszaírni: csatlakoztassa a modult USB-n, "
     "ahol a gyári jelszó érvényes, és adjon meg új jelszót."},
    {"ConmnectionFailed", "Kapcsolódás sikertelen."},
    {"AuthenticationFailed", "Hibás jelszó."},
    {"KnownModuleType", "A csatlakoztatott eszköz %s programozására ez a szoftver nem alkalmas!"},
    {"UnknownModuleType", "A csatlakoztatott modul tipusának meghatározása sikertelen!"},
    {"OldFirmware", "A modul programozása egy korábbi (%s verziójú) programozó szoftverrel van lehetőség!"},
    {"OldRemoter", "A modul programozása egy újabb (%s verziójú) programozó szoftverrel van lehetőség! "
                   "Frissítse a programozó szoftvert!"},
    {"BRM1", "GSM Brenlo Pro"},
    {"BRM1L", "GSM Brenlo M1 Lite"},
    {"BRM2", "GSM Brenlo Pro"},
    {"BRM2L", "GSM Brenlo M2 Lite"},
    {"Bridge_3G", "Bridge3G"},
    {"TwinLink", "TWINLINK SIA IP Kommunikátor"},
    {"Index", "Sorszám"},
    {"PhoneNumber", "Telefonszám"},
    {"UserName", "Felhasználó"},
    {"GateAB", "Kapu A/B"},
    {"Master", "Master"},
    {"AllTime", "0-24"},
    {"Recorder", "Felvevő"},
    {"Active", "Aktív"},
    {"Inactive", "Alaphelyzet"},
    {"RssiValue", "-"},
    {"RssiValue0", "Unusable"},
    {"RssiValue1", "Not Good"},
    {"RssiValue2", "Okay"},
    {"RssiValue3", "Very Good"},
    {"RssiValue4", "Amazing"},
};

// The keys from TXT_DIALING on are read by no code; they keep a place for the language files' entries.
constexpr TBuiltinText TextContainerTexts[] = {
    {"CAPTION_STR", "Brenlo Remoter"},
    {"HEADER_INDEX", "Sorszám"},
    {"HEADER_PHONE", "Telefonszám"},
    {"HEADER_USER", "Felhasználó"},
    {"HEADER_PERMITS", "Tulajdonságok"},
    {"HEADER_PARENT", "Felvevő"},
    {"TXT_LOG_TIME", "Dátum/Idő"},
    {"TXT_LOG_TELEPHONE", "Telefon"},
    {"TXT_LOG_USER", "Felhasználó"},
    {"TXT_LOG_EVENT", "Esemény"},
    {"TXT_SHORT_NO", "NO"},
    {"TXT_OPEN_NC", "NC"},
    {"TXT_CHART_OPEN", "Nyitás"},
    {"TXT_CHART_CLOSE", "Zárás"},
    {"TXT_CALL1", "1.Hívás:"},
    {"TXT_CALL2", "2.Hívás:"},
    {"TXT_CONTROL_MODE", "Vezérlési mód:"},
    {"TXT_CMODE1_LINE1", "Külső impulzussal nyitás (visszazárást automatikusan végzi a kapuvezérlő)"},
    {"TXT_CMODE1_LINE2",
     "A nyitási impulzus az \"A\" kapu felé Kimenet1, \"B\" kapu felé Kimenet2 által vezérelve"},
    {"TXT_CMODE2_LINE1", "Külső impulzussal nyitás, majd következő impulzussal lezárás"},
    {"TXT_CMODE2_LINE2", "a vezérlés ugyanarra a bemenetre történik)"},
    {"TXT_CMODE3_LINE1", "Külső impulzussal nyitás, külső impulzussal lezárás egyetlen hívás hatására"},
    {"TXT_CMODE3_LINE2", "(a vezérlés eltérő bemenetekre történik)"},
    {"TXT_CMODE4_LINE1", "Külső impulzussal nyitás, majd újrahívással külső impulzussal lezárás"},
    {"TXT_MSUP_CONFIRM", "Biztos hogy rátölti a beállításokat a modulra?"},
    {"TXT_ACC_INPUT_TYPE", "IN%1 bemenet típusa"},
    {"TXT_ACC_SENSITIVITY", "IN%1 érzékenység"},
    {"TXT_ACC_SMS", "IN%1 SMS üzenet"},
    {"TXT_ACC_PERIOD_END", "Beléptetési időszak vége"},
    {"TXT_MSUP_ALL", "A fájlból betöltött összes beállítás a modulra kerül."},
    {"TXT_MSUP_NO_CHANGES", "A beállítások nem változnak."},
    {"TXT_MSUP_PERIOD", "Beléptetési időszak: %1–%2"},
    {"TXT_MSUP_DONE", "A beállítások a modulra kerültek."},
    {"TXT_MSUP_BACKUP", "A modul korábbi beállításainak mentése: %1"},
    {"TXT_FIELD_NOT_NUMBER", "%1: \"%2\" nem egész szám."},
    {"TXT_VALUE_NOT_NUMBER", "A modul %1 értéke nem egész szám: \"%2\". Az oldal nem változott."},
    {"TXT_FIELD_REFUSED", "%1: %2. A beállítások nem kerültek a modulra."},
    {"TXT_DOWNLOAD_SETTINGS", "Modulbeállítások letöltése"},
    {"TXT_UPLOAD_SETTINGS", "Modubeállítások feltöltése"},
    {"TXT_DOWNLOAD_PHONENUMBERS", "Felhasználó lista letöltése"},
    {"TXT_UPLOAD_PHONENUMBERS", "Felhasználó lista feltöltése"},
    {"TXT_LOG_DOWNLOAD", "Napló letöltése"},
    {"TXT_NO_CONNECTION", "Nincs kapcsolat"},
    {"TXT_USB_CONNECTED", "USB kapcsolat"},
    {"TXT_MODEM_CONNECTED", "Modemes kapcsolat"},
    {"TXT_MODULE_CONNECTED", "Kapcsolat létrejött!"},
    {"TXT_MODULE_DISCONNECTED", "Kapcsolat lezárva."},
    {"TXT_DISCONNECT_QUESTION", "Megszakítja a kapcsolatot a modullal?"},
    {"TXT_ENTER_NEW_PASSWORD", "Kérem adja meg az új jelszót!"},

    {"TXT_DIALING", "Tárcsázás.."},
    {"TXT_SERIAL_ERROR", "Soros port hiba!"},
    {"TXT_OPENING_PORT", "Port megnyitása.."},
    {"TXT_SELECT_SERIAL_PORT", "Válasszon soros portot!"},
    {"TXT_ENTER_PHONE_NUMBER", "Kérem adja meg a telefonszámot!"},
    {"TXT_INVALID_PASSWORD", "Érvénytelen jelszó!"},
    {"TXT_ENTER_PASSWORD", "Kérem adja meg a jelszót!"},
    {"TXT_INVALID_SETTINGS", "Érvénytelen beállítások!"},
    {"TXT_EVENT_LOG", "Eseménynapló"},
    {"TXT_EVENT", "Esemény"},
    {"TXT_DAY", "Nap"},
    {"TXT_REQUEST_DAY", "Lekérdezett napok száma:"},
    {"TXT_INCORRECT_VERSION", "Nem megfelelő verzió!"},
    {"TXT_WAITING_MODULE", "Várakozás a modulra.."},
    {"TXT_CHECKING_MODULE", "Modul ellenőrzése.."},
    {"TXT_TIMEOUT", "Időtúllépés!"},
    {"TXT_CONNECT_ERROR", "Kapcsolódási hiba!"},
    {"TXT_MODEM_NOT_RESPONSE", "A modem nem válaszol!"},
    {"TXT_MODULE_NOT_RESPONSE", "A modul nem válaszol!"},
    {"TXT_HANGUP_ERROR", "Hiba a hívás bontásakor!"},
    {"TXT_SERIAL_CLOSE_ERROR", "Hiba a soros port lezárásakor!"},
    {"TXT_UPLOAD_FIRMWARE", "Firmware feltöltése"},
    {"TXT_IDENTIFICATION", "Azonosítás.."},
    {"TXT_PREPARE_FIRMWARE", "Firmware előkészítése.."},
    {"TXT_FIRMWARE_ERROR", "Firmware hiba!"},
    {"TXT_CHECKING", "Ellenőrzés.."},
    {"TXT_USER_BREAK", "Megszakítva a felhasználó által."},
    {"TXT_FIRMWARE_COMPLETE", "A firmware feltöltése befejeződött."},
    {"TXT_DISCONNECTING", "Kapcsolat bontása.."},
    {"TXT_CONNECTION_BREAK", "A kapcsolat megszakadt!"},
    {"TXT_CONTINUE", "Folytatja?"},
    {"TXT_CONFIRM_FIRMWARE", "Biztos hogy feltölti a firmware-t a modulra?"},
    {"TXT_DOWNLOADED_TELNUMS", "Letöltött telefonszámok:"},
    {"TXT_UPLOADED_TELNUMS", "Feltöltött telefonszámok:"},
    {"TXT_TOOMANYUSERS1", "Túl sok felhasználó!"},
    {"TXT_TOOMANYUSERS2", "Töröljön felhasználókat a listából!"},
    {"TXT_CONNECTED", "Kapcsolódva"},
    {"TXT_USERSMODULE", "Felhasználók a modulban"},
    {"TXT_GSM_STATE_GPRS_CONNECTED", "GPRS kapcsolódva"},
    {"TXT_GSM_STATE_GPRS_CONNECTING", "GPRS kapcsolódás.."},
    {"TXT_GSM_STATE_NORMAL", "Normál"},
    {"TXT_OFF", "Ki"},
    {"TXT_ON", "Be"},
    {"TXT_OPEN", "Nyitott"},
    {"TXT_SHORT", "Zárt"},
    {"TXT_NAME", "Név"},
    {"TXT_TELUP_CONFIRM", "Biztos hogy rátölti a felhasználó listát a modulra?"},
    {"TXT_ADD_PORT", "Port hozzáadása"},
    {"TXT_TODO", "Teendő"},
    {"TXT_OWN_PORT", "Saját port"},
    {"EVENT_OPEN_OK", "Nyitás rendben"},
    {"EVENT_FIRST_CALL", "Első hívás"},
    {"EVENT_SECOND_CALL", "Második hívás"},
    {"EVENT_THIRD_CALL", "Harmadik hívás"},
    {"EVENT_OPENED_CALL", "Nyitás hívásra"},
    {"EVENT_UNKNOWN_NUMBER", "Ismeretlen telefonszám"},
    {"EVENT_INVALID_TIME", "Érvénytelen időpont"},
    {"EVENT_SMS_ERROR", "SMS hiba"},
    {"EVENT_MEMBER_ADMITTED", "Felhasználó felvéve"},
    {"EVENT_WRONG_NUMBER", "Hibás telefonszám"},
    {"EVENT_SMS_NOT_ENDED", "Befejezetlen SMS"},
    {"EVENT_MEMBER_DELETED", "Felhasználó törölve"},
    {"EVENT_MD_UNKNOWN_NUMBER", "Törlés: ismeretlen telefonszám"},
    {"EVENT_MD_UNKNOWN_USER", "Törlés: ismeretlen felhasználó"},
    {"EVENT_UNAUTHORIZED_SENDER", "Jogosulatlan küldő"},
    {"EVENT_UNKNOWN_SENDER", "Ismeretlen küldő"},
    {"EVENT_SETTINGS_MODIFIED", "Beállítások módosítva"},
    {"EVENT_NAMELIST_MODIFIED", "Névlista módosítva"},
    {"EVENT_NEW_USER_BY_SMS", "Új felhasználó SMS-ben"},
    {"EVENT_ALL_USERS_DELETED", "Minden felhasználó törölve"},
    {"EVENT_NO_SETTINGS", "Nincsenek beállítások"},
    {"EVENT_SETTINGS_MODIFIED_SMS", "Beállítások módosítva SMS-ben"},
    {"EVENT_CLOSING_PAUSED", "Zárás felfüggesztve"},
    {"EVENT_CLOSING_RESUMED", "Zárás folytatva"},
    // The user list page (read by code, unlike the keys from TXT_DIALING to here).
    {"TXT_ACC_CLEAR_FILTER", "Szűrő törlése"},
    {"TXT_USER_FILTER", "Szűrés névre vagy telefonszámra"},
    {"TXT_ACC_USER_FILTER", "Felhasználók szűrése"},
    {"TXT_ACC_USER_LIST", "Felhasználó lista"},
    {"TXT_ACC_USER_INDEX", "%1. felhasználó sorszáma"},
    {"TXT_ACC_USER_PHONE", "%1. felhasználó telefonszáma"},
    {"TXT_ACC_USER_NAME", "%1. felhasználó neve"},
    {"TXT_ACC_USER_MASTER", "%1. felhasználó Master"},
    {"TXT_ACC_USER_24H", "%1. felhasználó 24h"},
    {"TXT_ACC_USER_GATE", "%1. felhasználó kapuja"},
    {"TXT_ACC_USER_RECORDER", "%1. felhasználó felvevője"},
    {"TXT_USER_GATE", "Kapu"},
    {"TXT_USER_ROW", "%1. sor"},
    {"TXT_USERS_OPEN_FILTER",
     "Brenlo Base felhasználók (*.BRBU);;Brenlo Phone Data (*.BPD);;CSV fájl (*.CSV)"},
    {"TXT_USERS_SAVE_FILTER", "Brenlo Base felhasználók (*.BRBU);;CSV fájl (*.CSV)"},
    {"TXT_TELUP_REPLACE", "A modul felhasználó táblája kiürül, majd %1 felhasználó íródik bele: %2"},
    {"TXT_TELUP_ADDED", "Új felhasználók (%1): %2"},
    {"TXT_TELUP_CHANGED", "Módosított felhasználók (%1): %2"},
    {"TXT_TELUP_DELETED", "Törölt felhasználók (%1): %2"},
    {"TXT_TELUP_NO_CHANGES", "Nincs elküldendő változás."},
    {"TXT_TELUP_MORE", "… és még %1"},
    {"TXT_TELUP_UNNAMED", "A név nélküli, telefonszámos sorok nem kerülnek a modulba: %1"},
    {"TXT_TELUP_REFUSED", "A felhasználó lista nem küldhető el, semmi sem íródott:"},
    {"TXT_TELUP_DONE", "A felhasználó lista a modulba került."},
    {"TXT_TELUP_BACKUP", "A modul korábbi felhasználó listájának mentése: %1"},
    {"TXT_TEL_UNKNOWN_FILE",
     "Ismeretlen fájltípus: %1. Felhasználók .BRBU, .BPD és .CSV fájlból tölthetők be."},
    {"TXT_TEL_SKIPPED", "A fájl %1 sora kimaradt:"},
    // Event log page
    {"TXT_LOG_FILTER_HINT", "Szűrés névre, telefonszámra vagy eseményre"},
    {"TXT_ACC_LOG_FILTER", "Eseménynapló szűrése"},
    {"TXT_ACC_LOG_GRID", "Eseménynapló"},
    {"TXT_ACC_LOG_DAYS", "Napok száma"},
    {"TXT_ACC_LOG_FIRST_DAY", "Első nap"},
    {"TXT_ACC_LOG_LAST_DAY", "Utolsó nap"},
    // misc: the relay connection's fields
    {"TXT_RELAY_SERVER_MISSING", "Hiányzik a szerver címe."},
    {"TXT_RELAY_SERVER_BLANK", "A szerver címében nem lehet szóköz vagy vezérlőkarakter."},
    {"TXT_RELAY_PORT_RANGE", "A port %2 és %3 közötti egész szám lehet, nem '%1'."},
    {"TXT_RELAY_SIM_MISSING", "Hiányzik a modul SIM azonosítója."},
    {"TXT_RELAY_SIM_ONE_LINE", "A SIM azonosító egysoros szöveg, vezérlőkarakter nélkül."},
};

// Names are ASCII; std::tolower would depend on the process locale.
char AsciiLower(char _C) {
    // The range test comes first so that digits, underscores and lower-case letters pass through
    // unchanged. For 'C' the sum is 67 - 65 + 97 = 99, which is 'c'; it is computed as int, hence
    // the cast back. Bytes of multi-byte UTF-8 characters lie outside 'A'..'Z' whether char is
    // signed or unsigned, so they are never altered, and accented letters that differ in case stay
    // different.
    return _C >= 'A' && _C <= 'Z' ? static_cast<char>(_C - 'A' + 'a') : _C;
}

// Decides whether two names are the same key. The whole name has to match, not a prefix: "brm1"
// equals "BRM1" but not "BRM1L". This matters because several keys in the tables begin with
// another complete key, such as RssiValue and RssiValue0. Two empty names count as equal.
bool SameText(std::string_view _A, std::string_view _B) {
    // Both views know their length, so names of different length are rejected before a character
    // is compared. Each side is lowered inside the predicate, which avoids building lower-case
    // copies and lets the caller and the tables use whatever case they like.
    return std::ranges::equal(_A, _B, [](char _X, char _Y) { return AsciiLower(_X) == AsciiLower(_Y); });
}

// Shared search behind Constant and Text. It is a linear scan, so the rows need no sorting and can
// be grouped by topic, at the cost of reading the whole table when a name is absent. If two rows
// had names that differ only in ASCII case, the upper one would win and the lower one could not be
// reached by lookup. The table is passed as a span, so arrays of different lengths can use the
// same function.
std::optional<std::string_view> Find(std::span<const TBuiltinText> _Table, std::string_view _Name) {
    // The lambda copies _Name, which copies just the view and not its characters; they need to
    // live no longer than this call, because the result refers to the table and not to the name
    // searched for.
    const auto found = std::ranges::find_if(
        _Table, [_Name](const TBuiltinText& _Entry) { return SameText(_Entry.Name, _Name); });
    // This has to be tested before the iterator is read, as the end position has no row behind it.
    // An empty _Name also ends here, since no row in either table has an empty name.
    if (found == _Table.end())
        return std::nullopt;
    // The optional keeps "no such name" apart from a row whose text is short or blank. The view
    // refers to characters with static storage, so it outlives both this call and the span
    // parameter.
    return found->Text;
}

} // namespace

// Gives callers the whole table in source order, for walking over it instead of asking for one
// name. The span takes its length from the array, so a row added to ConstantTexts shows up here
// and in Constant with no count to update. Nothing is copied.
std::span<const TBuiltinText> TBuiltinTexts::Constants() {
    return ConstantTexts;
}

// The counterpart of Constants for the second table. It hands out the full array, including the
// rows that are kept just for the language files, so removing or moving such a row changes what a
// caller walking the span sees even though no lookup asks for it.
std::span<const TBuiltinText> TBuiltinTexts::TextContainer() {
    return TextContainerTexts;
}

// Searches ConstantTexts only. "rssivalue4" gives "Amazing", while "RssiValue5" gives an empty
// optional, so a caller that builds a name from a number has to handle a miss. Names must be
// spelled as in the table apart from case: "ConnectionFailed" is not found, "conmnectionfailed"
// is. Texts such as OldFirmware come back with their %s still in place, for the caller to fill in.
std::optional<std::string_view> TBuiltinTexts::Constant(std::string_view _Name) {
    return Find(ConstantTexts, _Name);
}

// Searches TextContainerTexts only, so "Index" finds nothing here although Constant knows it; this
// table's key for the same word is HEADER_INDEX. Placeholders are returned as stored and are
// numbered, unlike the %s of the other table: TXT_MSUP_PERIOD holds %1 and %2, and a caller has to
// replace both. The two styles are not interchangeable, so a text moved from one table to the
// other needs its placeholders rewritten.
std::optional<std::string_view> TBuiltinTexts::Text(std::string_view _Key) {
    return Find(TextContainerTexts, _Key);
}
