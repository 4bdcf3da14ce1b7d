#include "text/Catalogue.h"

#include "text/CatalogueTables.h"

#include <array>
#include <stdexcept>

namespace {

using Table = std::span<const CatalogueEntry> (*)();
constexpr std::array<Table, 4> kTables = {CommandLineTexts, InfoTexts, ReportTexts, FailureTexts};

const CatalogueEntry* Find(Message id) {
    for (const Table table : kTables)
        for (const CatalogueEntry& entry : table())
            if (entry.id == id) return &entry;
    return nullptr;
}

}  // namespace

std::vector<CatalogueEntry> Catalogue() {
    std::vector<CatalogueEntry> entries;
    for (const Table table : kTables) entries.insert(entries.end(), table().begin(), table().end());
    return entries;
}

std::vector<std::string> Placeholders(std::string_view text) {
    std::vector<std::string> names;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        names.emplace_back(text.substr(open + 1, close - open - 1));
    }
    return names;
}

std::string Said(Message id, Language language, std::initializer_list<Fill> fills) {
    return Said(id, language, std::vector<Fill>(fills));
}

std::string Said(const Phrase& phrase, Language language) {
    if (phrase.phrases.empty()) return Said(phrase.id, language, phrase.fills);
    std::vector<Fill> fills = phrase.fills;
    for (const NamedPhrase& part : phrase.phrases)
        fills.push_back({part.Name(), Said(part.Told(), language)});
    return Said(phrase.id, language, fills);
}

std::string Said(Message id, Language language, const std::vector<Fill>& fills) {
    const CatalogueEntry* found = Find(id);
    if (!found) throw std::logic_error("a text missing from the catalogue");
    const std::string_view text = language == Language::Japanese ? found->japanese : found->english;
    std::string out;
    std::size_t at = 0;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', at)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const Fill* fill = nullptr;
        for (const Fill& given : fills)
            if (given.name == name) fill = &given;
        if (!fill) throw std::logic_error("a placeholder of the catalogue left unfilled");
        out.append(text.substr(at, open - at)).append(fill->value);
        at = close + 1;
    }
    return out.append(text.substr(at));
}
