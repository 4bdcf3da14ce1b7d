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
void WarnOfUnsavableNames(const RecentList& recent, const KeySnapshot& key) {
    for (const zvk::ZNamedValue& value : key.values) {
        if (value.name.find_first_of(std::wstring_view(L"\r\n\0", 3)) == std::wstring::npos) continue;
        Out() << "warning: the value \"" << ShownText(value.name)
              << "\" holds a line break or a zero in its name, "
              << "which a backup cannot hold; run refuses to change the lists while it is in the "
              << recent.title << "\n";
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
        PrintJudgedList(kRecentLists[list], judged[list]);
        Out() << "\n";
    }

    for (std::size_t list = 0; list < judged.size(); ++list)
        WarnOfUnsavableNames(kRecentLists[list], before[list]);

    int removed = 0;
    int total = 0;
    int keptWithoutAnswer = 0;
    for (const JudgedList& list : judged) {
        removed += list.Removed();
        total += list.InList();
        keptWithoutAnswer += KeptWithoutAnswer(list);
    }
    Out() << "The command would remove " << std::to_string(removed) << " of " << std::to_string(total)
          << (total == 1 ? " entry" : " entries") << ". Nothing has been changed.\n";
    if (removed) Out() << "\"lumvane-host run\" removes them, after saving a backup of both lists.\n";
    PrintKeptWithoutAnswer(keptWithoutAnswer);
    return kExitDone;
}
