#pragma once
// A scene class for message boxes, registered as a class a scene's ClassOverride may name; it
// behaves as a plain scene.

#include "engine/XUI/TXUIScene.h"

namespace Varen {

class TXUIMessageBox : public TXUIScene
{
	TDECLARE_CLASS(TXUIMessageBox, TXUIScene)
};

} // namespace Varen
