#pragma once

#include "text/Catalogue.h"

#include <cstddef>

/// The name a failure gives the recent list at `list` (kRecentLists' order:
/// files, then folders), said in the failure's language.
inline Phrase ListNamed(std::size_t list) {
    return Phrase{list == 0 ? Message::FileListName : Message::FolderListName, {}};
}

/// A value by its name as a failure names it: quoted, or "the default value".
inline Phrase ValueNamed(std::string name) {
    if (name.empty()) return Phrase{Message::DefaultValue, {}};
    return Phrase{Message::QuotedName, {{"name", std::move(name)}}};
}
