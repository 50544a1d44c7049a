#include "engine/XUI/TXUIMessageBox.h"

#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

TObject* CreateXUIMessageBox()
{
	return new (TXUI::s_pHeap) TXUIMessageBox;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIMessageBox, TXUIScene, &CreateXUIMessageBox, &TCreateObjectInPlace<TXUIMessageBox>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUIMessageBox));

namespace {

// Scene files name the message box in a scene's ClassOverride.
const TBOOL s_bXUIMessageBoxOverride = TXUIResource::RegisterOverrideClass(&TGetClass(TXUIMessageBox));

} // namespace

} // namespace Varen
