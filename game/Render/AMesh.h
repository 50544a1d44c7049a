#pragma once
// Base of the game's own meshes (lines, sprites): an abstract engine mesh with two words the
// derived meshes use as they need.

#include "engine/Core/TTypes.h"
#include "engine/Render/TMesh.h"

class AMesh : public Varen::TMesh
{
	TDECLARE_CLASS(AMesh, Varen::TMesh)

public:
	AMesh() = default;
	~AMesh() override = default;

protected:
	TUINT32 m_uiUser0 = 0;
	TUINT32 m_uiUser1 = 0;
};
