#include "text/HostError.h"

std::string FailureText(const HostFailure& failure) {
    std::string what = failure.what();
    if (failure.ExitCode() != kExitFailed || failure.Left() == ListsLeft::Changed) return what;
    if (failure.Left() == ListsLeft::PutBack)
        return what + "; what had been changed was put back, so nothing was changed";
    return what + "; nothing was changed";
}
