/*
 * Reads the module's events for a range of days and either exports them to a file or prints them.
 * The range is settled from the options before the module is asked, so a wrong date costs no
 * transfer. The read leaves its result in the business facade, from where it is fetched once the
 * operation has ended with ceDone.
 */
#include "cli/EventsCommand.h"

#include "business/BusinessFacade.h"
#include "business/ModuleFiles.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "cli/IsoTime.h"
#include "cli/TextTable.h"
#include "common/LanguageManager.h"

#include <chrono>
#include <nlohmann/json.hpp>

int EventsCommand(const TCliOptions& _Options, TCliSession& _Session) {
    using namespace std::chrono;
    TEventRange range;
    try {
        // Today is the UTC day, not the local one: at 01:00 in a UTC+2 zone it is still the day
        // before.
        range = CliEventRange(_Options, year_month_day(floor<days>(system_clock::now())));
    } catch (const ECliUsage& error) {
        return UsageError(ECliUsage(error.what(), "events"));
    }
    TBusinessFacade& business = _Session.Business();
    if (const int exit =
            _Session.RunOperation([&] { business.Read(dtEvents, range.First, range.Last); }, "events")) {
        return exit;
    }
    const auto events = business.GetEvents();
    if (!_Options.Output.empty()) {
        return Saved(_Options, SaveEventsFile(_Options.Output, events), Counted(events.size(), "event"));
    }
    // Made an array explicitly, because a default json value is null: without events the result is
    // then [] and not null.
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    std::string text;
    TTextTable table({"Time", "Phone", "Name", "Event"});
    // One pass fills all three forms. The raw text keeps the time as the module wrote it, while
    // the table converts it and the JSON does so unless Raw is set.
    for (const TEvent& event : events) {
        table.Add({ReadableTime(event.Time), event.Phone, event.Name,
                   event.Classification + ": " + event.Description});
        json.push_back({{"time", _Options.Raw ? event.Time : IsoTime(event.Time)},
                        {"phone", event.Phone},
                        {"name", event.Name},
                        {"classification", event.Classification},
                        {"description", event.Description}});
        text += event.Time + "  " + event.Phone + "  " + event.Name + "  " + event.Classification + ": " +
                event.Description + "\n";
    }
    Print(_Options, json, _Options.Raw ? text : table.Text(TerminalWidth()), "events");
    return ceDone;
}

int SaveEventsFile(const std::string& _FileName, const std::vector<TEvent>& _Events) {
    const TLanguageManager& texts = *g_LanguageManager;
    // The titles follow the order time, telephone, user, event. The language manager must exist by
    // now, as the pointer is used unchecked.
    return FileResult(ExportEvents(_FileName, _Events,
                                   {texts.Text("TXT_LOG_TIME"), texts.Text("TXT_LOG_TELEPHONE"),
                                    texts.Text("TXT_LOG_USER"), texts.Text("TXT_LOG_EVENT")}),
                      _FileName);
}
