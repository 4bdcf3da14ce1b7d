// Everything the module carries as resources, enumerated: the strings' block,
// the two pictures and the version block, all Japanese, and nothing else (no
// icon, manifest, dialog or menu brought in by the toolchain or by mistake).
#include "ModuleData.h"

#include <windows.h>

#include <doctest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Inventory = std::vector<std::string>;

std::string IdText(LPCSTR id) {
    if (!IS_INTRESOURCE(id)) return std::string("\"") + id + "\"";
    return std::to_string(reinterpret_cast<ULONG_PTR>(id));
}

std::string TypeText(LPCSTR type) {
    if (type == RT_STRING) return "STRING";
    if (type == RT_BITMAP) return "BITMAP";
    if (type == RT_VERSION) return "VERSION";
    if (type == RT_MANIFEST) return "MANIFEST";
    if (type == RT_ICON) return "ICON";
    if (type == RT_GROUP_ICON) return "GROUP_ICON";
    return "type " + IdText(type);
}

std::string Entry(LPCSTR type, LPCSTR name, WORD language) {
    char hex[8];
    wsprintfA(hex, "0x%04x", language);
    return TypeText(type) + " " + IdText(name) + " " + hex;
}

// Type and name pointers are valid only during their callback, so each level
// enumerates the next inside it.
BOOL CALLBACK AddLanguage(HMODULE, LPCSTR type, LPCSTR name, WORD language, LONG_PTR found) {
    reinterpret_cast<Inventory*>(found)->push_back(Entry(type, name, language));
    return TRUE;
}

BOOL CALLBACK AddName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR found) {
    EnumResourceLanguagesA(module, type, name, AddLanguage, found);
    return TRUE;
}

BOOL CALLBACK AddType(HMODULE module, LPSTR type, LONG_PTR found) {
    EnumResourceNamesA(module, type, AddName, found);
    return TRUE;
}

std::string Listed(const Inventory& entries) {
    std::string list;
    for (const std::string& entry : entries) list += (list.empty() ? "" : ", ") + entry;
    return "{" + list + "}";
}

}  // namespace

TEST_CASE(
    "the module holds the strings, two pictures and the version block, all Japanese, and nothing else") {
    testing::ModuleData module;
    Inventory found;
    REQUIRE_MESSAGE(EnumResourceTypesA(module.Handle(), AddType, reinterpret_cast<LONG_PTR>(&found)),
                    "expected resource types, got error " << GetLastError());
    std::sort(found.begin(), found.end());

    const Inventory expected{"BITMAP 101 0x0411", "BITMAP 102 0x0411", "STRING 1 0x0411", "VERSION 1 0x0411"};
    CHECK_MESSAGE(found == expected, "expected " << Listed(expected) << ", got " << Listed(found));
}
