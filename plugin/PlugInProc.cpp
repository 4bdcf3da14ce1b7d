#include "Exports.h"

#include "ModuleGlobals.h"
#include "ModuleState.h"
#include "ResourceIds.h"

#include <algorithm>

namespace {

constexpr UINT kAskName = 0x902;
constexpr UINT kAskVersion = 0x904;
constexpr UINT kAskUninstallable = 0x906;
constexpr UINT kConfirmUninstall = 0x907;
constexpr UINT kAskBitmap = 0x908;

constexpr int kTextBufferSize = 80;

/// Answers a text query: the bytes the whole text needs with its terminator,
/// and, given a buffer, as much of the text as `bufferSize` bytes hold, always
/// terminated. Nothing is written without a buffer or with a size of 0.
LRESULT AnswerText(UINT stringId, WPARAM bufferSize, LPARAM buffer) {
    char text[kTextBufferSize] = {};
    LoadStringA(g_hInst, stringId, text, kTextBufferSize);
    if (buffer && bufferSize) {
        // lstrcpynA counts in int. The text and its terminator fit in
        // kTextBufferSize, so bounding a larger size there copies the same.
        const int limit = static_cast<int>(std::min<WPARAM>(bufferSize, kTextBufferSize));
        lstrcpynA(reinterpret_cast<LPSTR>(buffer), text, limit);
    }
    return lstrlenA(text) + 1;
}

LRESULT ConfirmUninstall(HWND owner) {
    char question[kTextBufferSize] = {};
    LoadStringA(g_hInst, kUninstallQuestionId, question, kTextBufferSize);
    return MessageBoxA(owner, question, "EmEditor", MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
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
        return static_cast<LRESULT>((wParam & 1) ? kLargeBitmapId : kSmallBitmapId);
    default:
        return 0;
    }
}
