/*
 * Reads, shows and changes the module's settings. SettingsGet prints them or saves them to a file.
 * SettingsSet and SettingsPut share one path: they read the module's settings, keep a view of
 * them, put the new values over them in the business object and hand over to WriteSettings, which
 * works out the changes and either shows them for a dry run or writes them. That view must be
 * taken between the reading and the first new value, because it is the old side of the comparison.
 */
#include "cli/SettingsCommands.h"

#include "business/BusinessFacade.h"
#include "business/ModuleFiles.h"
#include "business/SettingKeys.h"
#include "business/SettingModel.h"
#include "business/SettingRules.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "cli/LoadCheck.h"
#include "cli/SettingsView.h"
#include "common/TextMessage.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

int PrintSettingsDiff(const TCliOptions& _Options, const std::vector<TSettingsView::TChange>& _Changes) {
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    std::string text = _Changes.empty() ? "no setting would change\n" : "settings to change:\n";
    for (const TSettingsView::TChange& change : _Changes) {
        json.push_back(
            {{"key", change.Key}, {"name", change.Label}, {"old", change.OldJson}, {"new", change.NewJson}});
        text += "  " + change.Label + ": " + change.Old + " → " + change.New + "\n";
    }
    // The same changes go out in both forms, and Print gets both; dryRun marks the document as a
    // preview and not a result.
    Print(_Options, {{"dryRun", true}, {"settings", json}}, text);
    return ceDone;
}

std::string SettingsWritten(const std::vector<TSettingsView::TChange>& _Changes) {
    // The begin and the end of the access period are two keys but one thing to the user, so they
    // are counted apart. Three changes of which two start with "SHEMA." leave one setting, and the
    // message names that setting and the access period. It needs at least one change, since with
    // none the text would end after "wrote".
    const auto hours =
        static_cast<std::size_t>(std::count_if(_Changes.begin(), _Changes.end(), [](const auto& _Change) {
            return _Change.Key.rfind("SHEMA.", 0) == 0;
        }));
    const std::size_t settings = _Changes.size() - hours;
    return "wrote " + (settings > 0 ? Counted(settings, "setting") : std::string()) +
           (settings > 0 && hours > 0 ? " and " : "") + (hours > 0 ? "the access period" : "");
}

// Protocol text of KEY=VALUE items, with the value of each secret key masked unless --show-secrets.
std::string MaskedItems(const TCliOptions& _Options, const std::string& _Items, char _Separator = '\r') {
    if (_Options.ShowSecrets) {
        return _Items;
    }
    std::string masked;
    std::size_t start = 0;
    while (start < _Items.size()) {
        // Without a further separator find gives npos, which min turns into the end of the text,
        // so the last item needs no separator of its own.
        const std::size_t end = std::min(_Items.find(_Separator, start), _Items.size());
        std::string item = _Items.substr(start, end - start);
        const std::size_t equals = item.find('=');
        // The key is what stands before the first '='. An item without '=' or with a key the model
        // does not know passes unchanged, as does a secret with an empty value.
        const TSettingInfo* info =
            equals == std::string::npos ? nullptr : TSettingModel::Find(item.substr(0, equals));
        if (info != nullptr && info->Kind == skSecret && equals + 1 < item.size()) {
            item = item.substr(0, equals + 1) + "********";
        }
        // The separator is put back only where the text had one. With B a secret key, the items
        // A=1 and B=2 parted by a carriage return come out as A=1 and B=********, parted in the
        // same way and with nothing added at the end.
        masked += item + (end < _Items.size() ? std::string(1, _Separator) : std::string());
        start = end + 1;
    }
    return masked;
}

// _Module: the settings as the module holds them, read before the changes.
int WriteSettings(const TCliOptions& _Options, TCliSession& _Session, const TSettingsView& _Module) {
    TBusinessFacade& business = _Session.Business();
    // The business object holds the new values by now, so its snapshot is the new side and _Module
    // the old one. SettingsWritePlan supplies what a write would send.
    const auto changes = TSettingsView(business.SettingsSnapshot(), _Options.ShowSecrets)
                             .Changes(_Module, business.SettingsWritePlan());
    if (_Options.DryRun && !_Options.Raw) {
        return PrintSettingsDiff(_Options, changes);
    }
    // A raw dry run shows the protocol text of the three groups in place of the readable changes.
    // It comes before the test for no changes, so it prints even when nothing differs.
    if (_Options.DryRun) {
        PrintItems("property assignments", MaskedItems(_Options, business.PropertyTodo(false)));
        PrintItems("schedule", MaskedItems(_Options, business.ScheduleTodo()));
        PrintItems("network property assignments", MaskedItems(_Options, business.PropertyTodo(true)));
        return ceDone;
    }
    // Nothing is sent to the module when nothing differs, and the command still succeeds.
    if (changes.empty()) {
        return Done(_Options, "nothing to write: no setting differs from the module's");
    }
    if (const int exit = _Session.RunOperation([&] { business.WriteSettings(); }, "settings write")) {
        return exit;
    }
    return Done(_Options, SettingsWritten(changes));
}

// "KEY=VALUE" with the key in any letter case; empty and a message on stderr when it is no such
// assignment or the value breaks the key's rule.
std::optional<std::pair<std::string, std::string>> SettingAssignment(const std::string& _Assignment) {
    // Splits at the first '=', so a value may hold more of them: KEY=a=b gives the value a=b, and
    // KEY= gives an empty one, which the rule check below then judges.
    const auto equals = _Assignment.find('=');
    if (equals == std::string::npos) {
        std::cerr << "remoter-cli: settings put: not KEY=VALUE: " << _Assignment << '\n';
        return std::nullopt;
    }
    const std::string name = _Assignment.substr(0, equals);
    const std::string value = _Assignment.substr(equals + 1);
    const auto key = TSettingKeys::Find(name);
    if (!key) {
        std::string nearest;
        // Joins the suggestions with commas; the first gets none before it because nearest is
        // still empty.
        for (const std::string& known : TSettingKeys::Nearest(name)) {
            nearest += (nearest.empty() ? "" : ", ") + known;
        }
        std::cerr << "remoter-cli: settings put: no setting " << name << " (nearest: " << nearest << ")\n";
        return std::nullopt;
    }
    if (const auto rule = TSettingRules::Check(*key, value)) {
        std::cerr << "remoter-cli: settings put: " << TSettingRules::Message({*key, *rule}) << '\n';
        return std::nullopt;
    }
    // Returns the key as TSettingKeys knows it and not as typed, so later steps need not care
    // about letter case.
    return std::make_pair(*key, value);
}

int ReadSettings(TCliSession& _Session) {
    return _Session.RunOperation([&] { _Session.Business().Read(dtProperties); }, "settings get");
}

} // namespace

int SettingsGet(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessFacade& business = _Session.Business();
    if (const int exit = ReadSettings(_Session)) {
        return exit;
    }
    // With an output file the settings are saved there and not printed; --raw plays no part in
    // that case.
    if (!_Options.Output.empty()) {
        return Saved(_Options, FileResult(business.Save(dtProperties, _Options.Output), _Options.Output),
                     "the module's settings");
    }
    const TSettingsSnapshot settings = business.SettingsSnapshot();
    if (!_Options.Raw) {
        const TSettingsView view(settings, _Options.ShowSecrets);
        Print(_Options, view.Json(), view.Text());
        return ceDone;
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    std::string text;
    // Fills both forms from the same pair, so that the JSON and the text hold the same keys in the
    // same order.
    const auto add = [&](const std::string& _Key, const std::string& _Value) {
        json[_Key] = _Value;
        text += _Key + "=" + _Value + "\n";
    };
    for (const TProperty& property : settings.Properties) {
        add(property.Key, property.Value);
    }
    // The snapshot keeps the access period outside its property list, so both ends are added by
    // hand under the keys used for them elsewhere.
    add("SHEMA.BEGIN", settings.ShemaBegin);
    add("SHEMA.END", settings.ShemaEnd);
    Print(_Options, json, text);
    return ceDone;
}

int SettingsSet(const TCliOptions& _Options, TCliSession& _Session) {
    const std::string& file = _Options.Arguments[0];
    TBusinessFacade& business = _Session.Business();
    // The file's values go over the module's own, read first: what a file does not give keeps them.
    if (const int exit = ReadSettings(_Session)) {
        return exit;
    }
    // Taken before the file is applied. Taken later, it would hold the file's values, and
    // WriteSettings would find nothing to write.
    const TSettingsView module(business.SettingsSnapshot(), _Options.ShowSecrets);
    // A file of this kind has its own loader, which also gives notes. They are printed before the
    // check, so that they show for a refused file as well.
    if (SettingsFileKind(file) == sfkTovik) {
        std::vector<TTextMessage> notes;
        const TFileReport report = business.ApplyTovikFile(file, notes);
        for (const TTextMessage& note : notes) {
            std::cerr << "remoter-cli: " << file << ": " << RenderMessage(note) << '\n';
        }
        if (const int exit = CheckLoad(_Options, report, file)) {
            return exit;
        }
        return WriteSettings(_Options, _Session, module);
    }
    // Files of other kinds go through the check that also deals with missing keys.
    if (const int exit = LoadSettingsToWrite(_Options, business, file)) {
        return exit;
    }
    return WriteSettings(_Options, _Session, module);
}

int SettingsPut(const TCliOptions& _Options, TCliSession& _Session) {
    std::vector<std::pair<std::string, std::string>> assignments;
    // All assignments are checked before the module is read, so one bad argument ends the command
    // with nothing changed, even if the ones before it were right.
    for (const std::string& argument : _Options.Arguments) {
        const auto assignment = SettingAssignment(argument);
        if (!assignment) {
            return ceUsage;
        }
        assignments.push_back(*assignment);
    }
    TBusinessFacade& business = _Session.Business();
    if (const int exit = ReadSettings(_Session)) {
        return exit;
    }
    const TSettingsView module(business.SettingsSnapshot(), _Options.ShowSecrets);
    for (const auto& [key, value] : assignments) {
        // A refusal here returns before WriteSettings, so assignments already set in the business
        // object do not reach the module.
        if (!business.SetProperty(key, value)) {
            std::cerr << "remoter-cli: settings put: a value cannot hold a line break: " << key << '\n';
            return ceUsage;
        }
    }
    return WriteSettings(_Options, _Session, module);
}
