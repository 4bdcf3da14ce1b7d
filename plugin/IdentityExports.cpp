#include "Exports.h"

#include "ModuleState.h"
#include "ResourceIds.h"

UINT WINAPI GetMenuTextID() {
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    return kMenuTextId;
}

UINT WINAPI GetStatusMessageID() {
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    return kStatusMessageId;
}

UINT WINAPI GetBitmapID() {
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    return kSmallBitmapId;
}
