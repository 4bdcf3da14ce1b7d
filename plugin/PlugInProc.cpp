#include "Exports.h"

#include "AnsiText.h"
#include "HostMessages.h"
#include "ModuleGlobals.h"
#include "ModuleState.h"
#include "ResourceIds.h"

#include <string_view>

namespace {

// The uninstall question is 19 characters; LoadStringW cuts a longer text, never overruns.
constexpr int kQuestionBufferSize = 80;

/// Answers a text query: the bytes the whole text needs in the ANSI code page
/// with its terminator, and, given a buffer, as much of the text as
/// `bufferSize` bytes hold in whole characters, always terminated. Nothing is
/// written without a buffer or with a size of 0. The text is converted from
/// the resource itself, never through a buffer of fixed size: under UTF-8 as
/// the ANSI code page the name takes more bytes than one would hold.
LRESULT AnswerText(UINT stringId, WPARAM bufferSize, LPARAM buffer) {
    const std::wstring_view text = LoadResourceText(g_hInst, stringId);
    if (buffer && bufferSize) CopyAnsiText(text, reinterpret_cast<char*>(buffer), bufferSize);
    return static_cast<LRESULT>(AnsiSize(text) + 1);
}

/// Asks the uninstall question as stored, in UTF-16, so it reads the same
/// whatever the ANSI code page (a narrow box shows it as question marks
/// outside Japanese Windows).
LRESULT ConfirmUninstall(HWND owner) {
    wchar_t question[kQuestionBufferSize] = {};
    LoadStringW(g_hInst, kUninstallQuestionId, question, kQuestionBufferSize);
    return MessageBoxW(owner, question, L"EmEditor", MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

}  // namespace

LRESULT WINAPI PlugInProc(HWND hwnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    switch (nMsg) {
    case kAskName:
        return AnswerText(kPlugInNameId, wParam, lParam);
    case kAskVersion:
        return AnswerText(kVersionTextId, wParam, lParam);
    case kAskUninstallable:
        return 1;
    case kConfirmUninstall:
        return ConfirmUninstall(hwnd);
    case kAskBitmap:
        return static_cast<LRESULT>((wParam & kLargeBitmap) ? kLargeBitmapId : kSmallBitmapId);
    default:
        return 0;
    }
}
