#pragma once

#include "lists/RegistrySnapshot.h"
#include "text/Catalogue.h"

/// How a message words each kind of difference, a sentence of the value's
/// name and its list ("{value} in the {list} was added").
struct DifferenceWords {
    Message added;    ///< found, not expected
    Message changed;  ///< both, other data
    Message missing;  ///< expected, not found
};

/// How `found` differs from `expected`, value by value, the first few named
/// ("\"File3\" in the recent file list was added; ...; and 4 more"); an
/// empty text when they are equal.
Phrase NamedDifferences(const ListsSnapshot& expected, const ListsSnapshot& found,
                        const DifferenceWords& words);

/// `base` with every difference of `found` from `expected` laid over it:
/// what another program wrote after `expected` was written, kept, over the
/// lists as they were before.
ListsSnapshot WithChangesSince(const ListsSnapshot& base, const ListsSnapshot& expected,
                               const ListsSnapshot& found);

/// `base` with the values of `found` that neither `base` nor `wrote` holds
/// (by name): those another program wrote, whatever else `found` holds.
ListsSnapshot WithValuesOfNeither(const ListsSnapshot& base, const ListsSnapshot& wrote,
                                  const ListsSnapshot& found);
