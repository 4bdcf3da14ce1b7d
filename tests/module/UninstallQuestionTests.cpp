// PlugInProc 0x907: the uninstall question in a real message box owned by the
// host window, answered through a CBT hook that presses the button. Run under
// 932, 1252 and 65001 as the ANSI code page: the box reads the same in each.

#include "CodePageText.h"
#include "HostWindow.h"
#include "ImportPatch.h"
#include "LumvaneModule.h"
#include "ProductTexts.h"

#include <doctest.h>

#include <ios>
#include <string>

using testing::LumvaneModule;

namespace {

/// What the hook saw of the box and which button it pressed.
struct QuestionWatch {
    int answer = 0;
    bool seen = false;
    bool timedOut = false;
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    bool hasYes = false;
    bool hasNo = false;
    bool hasOk = false;
};

QuestionWatch* currentWatch = nullptr;

std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

LRESULT CALLBACK WatchQuestion(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && currentWatch && !currentWatch->seen) {
        QuestionWatch& watch = *currentWatch;
        const auto box = reinterpret_cast<HWND>(wParam);
        watch.seen = true;
        watch.caption = WindowText(box);
        // The message text is the static control with id 0xFFFF, in Windows and in Wine.
        watch.text = WindowText(GetDlgItem(box, 0xFFFF));
        watch.owner = GetWindow(box, GW_OWNER);
        watch.hasYes = GetDlgItem(box, IDYES) != nullptr;
        watch.hasNo = GetDlgItem(box, IDNO) != nullptr;
        watch.hasOk = GetDlgItem(box, IDOK) != nullptr;
        if (HWND button = GetDlgItem(box, watch.answer)) PostMessageW(button, BM_CLICK, 0, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK AnswerNoToStrayBox(HWND window, LPARAM) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) == L"#32770") PostMessageW(window, WM_COMMAND, IDNO, 0);
    return TRUE;
}

/// Safety net should the hook never see the box: the box's modal loop runs
/// this timer, which answers No so the test fails instead of hanging.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD) {
    if (!currentWatch || currentWatch->seen) return;
    currentWatch->timedOut = true;
    EnumThreadWindows(GetCurrentThreadId(), &AnswerNoToStrayBox, 0);
}

/// Arguments of the module's MessageBoxW calls, recorded on the way through.
struct MessageBoxCall {
    int calls = 0;
    HWND owner = nullptr;
    UINT style = 0;
    std::wstring caption;
    std::wstring text;
};

MessageBoxCall lastCall;
void* realMessageBoxW = nullptr;

int WINAPI RecordingMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    ++lastCall.calls;
    lastCall.owner = owner;
    lastCall.style = style;
    lastCall.caption = caption ? caption : L"<null>";
    lastCall.text = text ? text : L"<null>";
    return reinterpret_cast<decltype(&MessageBoxW)>(realMessageBoxW)(owner, text, caption, style);
}

class ScopedCbtHook {
public:
    ScopedCbtHook() : _hook(SetWindowsHookExW(WH_CBT, &WatchQuestion, nullptr, GetCurrentThreadId())) {
        REQUIRE_MESSAGE(_hook != nullptr, "expected a CBT hook, got error " << GetLastError());
    }
    ~ScopedCbtHook() { UnhookWindowsHookEx(_hook); }
    ScopedCbtHook(const ScopedCbtHook&) = delete;
    ScopedCbtHook& operator=(const ScopedCbtHook&) = delete;

private:
    HHOOK _hook;
};

}  // namespace

TEST_CASE("the uninstall question is asked in a box owned by the host and answered Yes or No") {
    CAPTURE(GetACP());
    struct Case {
        std::string what;
        int button;
        LRESULT expected;
    };
    const Case cases[] = {
        {"Yes", IDYES, 1},
        {"No", IDNO, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        LumvaneModule module;
        testing::HostWindow host;
        ShowWindow(host.Handle(), SW_SHOWNORMAL);

        lastCall = {};
        testing::ScopedImportPatch patch(module.Handle(), "USER32.dll", "MessageBoxW",
                                         reinterpret_cast<void*>(&RecordingMessageBoxW));
        realMessageBoxW = patch.Original();

        QuestionWatch watch;
        watch.answer = c.button;
        currentWatch = &watch;
        LRESULT got = -1;
        {
            ScopedCbtHook hook;
            const UINT_PTR timer = SetTimer(nullptr, 0, 10000, &GiveUp);
            got = module.PlugInProc(host.Handle(), 0x907, 0, 0);
            KillTimer(nullptr, timer);
        }
        currentWatch = nullptr;

        REQUIRE_MESSAGE(watch.seen, "expected a message box, got none");
        CHECK_MESSAGE(!watch.timedOut, "expected the hook to answer, got the safety timer");
        CHECK_MESSAGE(got == c.expected, "expected " << c.expected << ", got " << got);
        CHECK_MESSAGE((watch.caption == L"EmEditor"), "expected the caption \"EmEditor\", got another");
        const std::wstring question = testing::Wide(testing::kUninstallQuestion);
        CHECK_MESSAGE((watch.text == question), "expected the uninstall question as the box's text, got \""
                                                    << testing::InCodePage(watch.text, CP_UTF8) << "\"");
        CHECK_MESSAGE(watch.owner == host.Handle(),
                      "expected owner " << host.Handle() << ", got " << watch.owner);
        CHECK_MESSAGE((watch.hasYes && watch.hasNo && !watch.hasOk),
                      "expected the buttons Yes and No only, got yes="
                          << watch.hasYes << " no=" << watch.hasNo << " ok=" << watch.hasOk);

        CHECK_MESSAGE(lastCall.calls == 1, "expected one MessageBoxW call, got " << lastCall.calls);
        CHECK_MESSAGE(lastCall.style == (MB_YESNO | MB_ICONQUESTION),
                      "expected style 0x24, got 0x" << std::hex << lastCall.style);
        CHECK_MESSAGE((lastCall.caption == L"EmEditor"), "expected \"EmEditor\", got \""
                                                             << testing::InCodePage(lastCall.caption, CP_UTF8)
                                                             << "\"");
        CHECK_MESSAGE((lastCall.text == question), "expected the question handed over as stored, got \""
                                                       << testing::InCodePage(lastCall.text, CP_UTF8)
                                                       << "\"");
        CHECK_MESSAGE(lastCall.owner == host.Handle(),
                      "expected owner " << host.Handle() << ", got " << lastCall.owner);
    }
}
