#include "SlowPlaces.h"

#include "CodePageText.h"
#include "PathForms.h"
#include "PlacesInFlight.h"
#include "QuerySlots.h"
#include "RecentEntry.h"
#include "RecentListCleaner.h"
#include "RecentListKeys.h"

#include <doctest.h>

#include <algorithm>

namespace testing {

// The lock guards the three maps. `places` is read without it, which holds only because the list
// is filled before the imports are patched and not changed afterwards.
struct SlowPlaces::State {
    std::vector<SlowPlace> places;
    HANDLE released = nullptr;  // manual-reset
    mutable SRWLOCK lock = SRWLOCK_INIT;
    std::map<std::wstring, int> queries;                              // by place root
    std::map<std::wstring, std::vector<unsigned long long>> answers;  // by place root: when each answered
    std::map<DWORD, int> driveTypeThreads;                            // GetDriveTypeW calls by thread
    void* realAttributes = nullptr;
    void* realDriveType = nullptr;

    // Returns a pointer into `places`, or null for a path that belongs to the real function. The
    // first match in list order wins, so a whole server listed before one of its shares takes that
    // share's queries too.
    const SlowPlace* PlaceOf(std::wstring path) const {
        // The server of a UNC root read here, not through the cleaner's own
        // reading of it: "/" is a separator as the platform takes it.
        std::replace(path.begin(), path.end(), L'/', L'\\');
        const std::wstring root = ReachabilityRoot(path);
        // The search starts at 2 to skip the leading separators: `\\vpn\share` gives `\\vpn`, so a
        // place can name a whole server. A two-character root such as `N:` stays as it is.
        const std::wstring server = root.size() > 2 ? root.substr(0, root.find_first_of(L"\\/", 2)) : root;
        for (const SlowPlace& place : places) {
            if (SameTextIgnoringCase(root, place.root) || SameTextIgnoringCase(server, place.root))
                return &place;
        }
        return nullptr;
    }
};

namespace {

// The one set of stand-ins in place; they are plain functions.
SlowPlaces::State* g_state = nullptr;

bool NameStartsWith(const std::wstring& path, const wchar_t (&start)[5]) {
    const std::size_t name = path.find_last_of(L"\\/");
    return path.compare(name == std::wstring::npos ? 0 : name + 1, 4, start) == 0;
}

DWORD WINAPI SlowGetFileAttributesW(LPCWSTR path) {
    SlowPlaces::State& state = *g_state;
    const SlowPlace* place = state.PlaceOf(path);
    if (!place) return reinterpret_cast<decltype(&GetFileAttributesW)>(state.realAttributes)(path);
    AcquireSRWLockExclusive(&state.lock);
    const int earlier = state.queries[place->root]++;
    ReleaseSRWLockExclusive(&state.lock);
    if (place->answersBeforeSilence >= 0 && earlier >= place->answersBeforeSilence)
        WaitForSingleObject(state.released, INFINITE);
    else if (earlier == 0 || !place->onlyFirstQueryWaits)
        WaitForSingleObject(state.released, place->answerAfter);
    AcquireSRWLockExclusive(&state.lock);
    state.answers[place->root].push_back(NowMs());
    ReleaseSRWLockExclusive(&state.lock);
    if (place->error != 0) {
        SetLastError(place->error);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (IsGone(path)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return NameStartsWith(path, L"file") ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_DIRECTORY;
}

UINT WINAPI SlowGetDriveTypeW(LPCWSTR root) {
    SlowPlaces::State& state = *g_state;
    const SlowPlace* place = root ? state.PlaceOf(root) : nullptr;
    // Only drive letters have a two-character root; shares and servers go on to the real function,
    // as does a null `root`.
    if (place && place->root.size() == 2) {
        AcquireSRWLockExclusive(&state.lock);
        ++state.driveTypeThreads[GetCurrentThreadId()];
        ReleaseSRWLockExclusive(&state.lock);
        if (place->driveTypeAfter) WaitForSingleObject(state.released, place->driveTypeAfter);
        return place->driveType;
    }
    return reinterpret_cast<decltype(&GetDriveTypeW)>(state.realDriveType)(root);
}

}  // namespace

SlowPlaces::SlowPlaces(std::vector<SlowPlace> places) : _state(std::make_unique<State>()) {
    REQUIRE_MESSAGE(g_state == nullptr, "expected one SlowPlaces at a time");
    REQUIRE_MESSAGE(WaitUntilNoneInFlight(10000), "expected no place in flight from an earlier test");
    _state->places = std::move(places);
    _state->released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    REQUIRE(_state->released != nullptr);
    g_state = _state.get();
    const HMODULE self = GetModuleHandleA(nullptr);
    _attributes = std::make_unique<ScopedImportPatch>(self, "KERNEL32.dll", "GetFileAttributesW",
                                                      reinterpret_cast<void*>(&SlowGetFileAttributesW));
    _state->realAttributes = _attributes->Original();
    _driveType = std::make_unique<ScopedImportPatch>(self, "KERNEL32.dll", "GetDriveTypeW",
                                                     reinterpret_cast<void*>(&SlowGetDriveTypeW));
    _state->realDriveType = _driveType->Original();
}

SlowPlaces::~SlowPlaces() {
    // Release has to come first, since a query with an infinite wait would otherwise outlast the
    // timeout below. The imports are restored only after the wait, while the state still exists.
    ReleaseAll();
    const bool ended = WaitUntilNoneInFlight(10000);
    _driveType.reset();
    _attributes.reset();
    if (ended) {
        g_state = nullptr;
        CloseHandle(_state->released);
    } else {
        // A thread still inside a stand-in would find its state gone; keep it.
        FAIL_CHECK("expected every place's thread to end once released, got some still asking");
        // Leaks the state and its event on purpose. A late thread took its reference on entry, so
        // clearing `g_state` does not disturb it.
        static_cast<void>(_state.release());
        g_state = nullptr;
    }
}

void SlowPlaces::ReleaseAll() {
    // The event is manual-reset and nothing resets it, so later waits return at once as well.
    SetEvent(_state->released);
}

// `root` must be spelled exactly as in the constructor's list; unlike path matching, this look-up
// is case-sensitive and gives 0 for an unknown spelling.
int SlowPlaces::Queries(const std::wstring& root) const {
    AcquireSRWLockShared(&_state->lock);
    const auto found = _state->queries.find(root);
    const int count = found == _state->queries.end() ? 0 : found->second;
    ReleaseSRWLockShared(&_state->lock);
    return count;
}

int SlowPlaces::AnsweredBy(const std::wstring& root, unsigned long long tick) const {
    AcquireSRWLockShared(&_state->lock);
    int count = 0;
    if (const auto found = _state->answers.find(root); found != _state->answers.end()) {
        // The bound is inclusive: answers at 100, 250 and 400 with `tick` 250 count 2. Subtracting
        // two calls therefore counts answers after the first tick, up to and including the second.
        for (const unsigned long long at : found->second) count += at <= tick ? 1 : 0;
    }
    ReleaseSRWLockShared(&_state->lock);
    return count;
}

int SlowPlaces::DriveTypesAskedOn(DWORD threadId) const {
    AcquireSRWLockShared(&_state->lock);
    const auto found = _state->driveTypeThreads.find(threadId);
    const int count = found == _state->driveTypeThreads.end() ? 0 : found->second;
    ReleaseSRWLockShared(&_state->lock);
    return count;
}

int SlowPlaces::DriveTypesAsked() const {
    AcquireSRWLockShared(&_state->lock);
    int count = 0;
    for (const auto& [thread, calls] : _state->driveTypeThreads) count += calls;
    ReleaseSRWLockShared(&_state->lock);
    return count;
}

bool SlowPlaces::WaitUntilNoneInFlight(DWORD timeout) {
    const unsigned long long until = NowMs() + timeout;
    // Both counts must be zero in the same check. They are tested before the clock, so a timeout
    // of 0 still succeeds when nothing is running.
    while (PlacesInFlight::OfModule().Count() != 0 || QuerySlots::OfModule().Taken() != 0) {
        if (NowMs() > until) return false;
        Sleep(10);
    }
    return true;
}

unsigned long long NowMs() {
    return GetTickCount64();
}

namespace {

std::vector<zvk::ZRegistryValue> Values(const std::vector<std::wstring>& paths) {
    std::vector<zvk::ZRegistryValue> values;
    values.reserve(paths.size());
    for (const std::wstring& path : paths) values.push_back(Utf16Value(path));
    return values;
}

}  // namespace

void Store(const ListFixture& f, const ListsBefore& lists) {
    f.SetWideList(kRecentFileListKey, Numbered(Values(lists.files)));
    f.SetWideList(kRecentFolderListKey, Numbered(Values(lists.folders)));
}

void CheckList(const ListFixture& f, const char* key, const std::vector<std::wstring>& expected) {
    const auto actual = f.GetWideList(key);
    CHECK_MESSAGE(actual == Numbered(Values(expected)), std::string(key)
                                                            << ": expected\n"
                                                            << Describe(Numbered(Values(expected))) << "got\n"
                                                            << Describe(actual));
}

bool IsGone(const std::wstring& entry) {
    return NameStartsWith(entry, L"gone");
}

std::vector<std::wstring> LiveOf(const std::vector<std::wstring>& entries) {
    std::vector<std::wstring> live;
    for (const std::wstring& entry : entries) {
        if (!IsGone(entry)) live.push_back(entry);
    }
    return live;
}

unsigned long long TimedPass(std::chrono::milliseconds answerTime) {
    const unsigned long long start = NowMs();
    CleanRecentLists(answerTime);
    return NowMs() - start;
}

std::wstring Wide(const std::string& text) {
    return FromCodePage(text, CP_ACP);
}

std::vector<std::wstring> EntriesNow(const ListFixture& f, const char* key) {
    std::vector<std::wstring> entries;
    const auto values = f.GetWideList(key);
    for (int i = 1; values; ++i) {
        const auto found = values->find("File" + std::to_string(i));
        if (found == values->end()) break;
        entries.push_back(StoredText(found->second.data));
    }
    return entries;
}

std::vector<std::wstring> FilesNow(const ListFixture& f) {
    return EntriesNow(f, kRecentFileListKey);
}

int DeadLeft(const ListFixture& f) {
    const std::vector<std::wstring> now = FilesNow(f);
    return static_cast<int>(std::count_if(now.begin(), now.end(), IsGone));
}

}  // namespace testing
