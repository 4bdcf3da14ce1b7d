#include "commands/Commands.h"

#include "lists/EntryAnswers.h"
#include "text/HostError.h"
#include "lists/ListDifferences.h"
#include "commands/ListReport.h"
#include "lists/ListVerdicts.h"
#include "module/PluginModule.h"
#include "RecentListKeys.h"
#include "lists/RegistrySnapshot.h"
#include "module/ScratchRedirect.h"
#include "text/ShownText.h"
#include "text/Utf8Console.h"

#include <string>
#include <vector>

namespace {

/// A value whose name no backup can hold makes run refuse: say so before.
void WarnOfUnsavableNames(const RecentList& recent, const KeySnapshot& key, Language language) {
    for (const zvk::ZNamedValue& value : key.values) {
        if (value.name.find_first_of(std::wstring_view(L"\r\n\0", 3)) == std::wstring::npos) continue;
        Out() << Said(Message::UnsavableName, language,
                      {{"name", ShownText(value.name)}, {"list", ListName(recent, language)}});
    }
}

}  // namespace

int ListCommand(const Options& options) {
    const PluginModule module(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
    const ListsSnapshot before = ReadLists(CurrentUser());
    // The reasons: slow places are asked while the module's command runs.
    EntryAnswers answers(before);

    // The verdicts are what the module's own command does, run on a copy.
    const ListsSnapshot after = RunOnCopy(
        before, [&] { module.OnCommand(nullptr); }, options.language);
    // A module that closes HKEY_CURRENT_USER (ours never does) ends the
    // redirection on Windows, and one may write past it; make sure nothing
    // reached the real lists.
    if (const ListsSnapshot meanwhile = ReadLists(CurrentUser()); meanwhile != before) {
        const DifferenceWords words{Message::AddedInList, Message::ChangedInList, Message::RemovedInList};
        throw ChangedElsewhere(Phrase{Message::ListChangedElsewhere,
                                      {},
                                      {{"differences", NamedDifferences(before, meanwhile, words)}}});
    }

    answers.Finish();
    const std::vector<JudgedList> judged = JudgeLists(before, after, answers);
    for (std::size_t list = 0; list < judged.size(); ++list) {
        PrintJudgedList(kRecentLists[list], judged[list], options.language);
        Out() << "\n";
    }

    for (std::size_t list = 0; list < judged.size(); ++list)
        WarnOfUnsavableNames(kRecentLists[list], before[list], options.language);

    int removed = 0;
    int total = 0;
    int keptWithoutAnswer = 0;
    for (const JudgedList& list : judged) {
        removed += list.Removed();
        total += list.InList();
        keptWithoutAnswer += KeptWithoutAnswer(list);
    }
    Out() << Said(total == 1 ? Message::WouldRemoveOfEntry : Message::WouldRemoveOfEntries, options.language,
                  {{"removed", std::to_string(removed)}, {"total", std::to_string(total)}});
    if (removed) Out() << Said(Message::RunRemovesThem, options.language);
    PrintKeptWithoutAnswer(keptWithoutAnswer, options.language);
    return kExitDone;
}
