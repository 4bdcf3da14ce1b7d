// Change notification on a key: for a caller that must not write over
// another program's change. Apart from the rest so that only such a program
// imports the call.
#include "ZRegistry.h"

#include "ZException.h"

namespace zvk {

LSTATUS ZRegistry::NotifyValueChange(HANDLE event) const {
    ZASSERT(_hKey);
    return RegNotifyChangeKeyValue(_hKey, FALSE, REG_NOTIFY_CHANGE_LAST_SET, event, TRUE);
}

}  // namespace zvk
