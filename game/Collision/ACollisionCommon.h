#pragma once
// What every piece of collision geometry shares: surfaces (one bit each, named by the collision
// materials), the contact properties of a surface, and the collision layer and test mask a
// material gives a body. Tables and free functions, no state. The world is y-down.

#include "engine/Core/TTypes.h"
#include "game/Collision/ACollisionKinds.h"

namespace ACollisionCommon {

enum SURFACE : TUINT32
{
	SURFACE_None = 0,
	SURFACE_Reserved = 0x1,
	SURFACE_Stone = 0x2,
	SURFACE_Dirt = 0x4,
	SURFACE_Mud = 0x8,
	SURFACE_Water = 0x10,
	SURFACE_Metal = 0x20,
	SURFACE_Grass = 0x40,
	SURFACE_Road = 0x80,
	SURFACE_Bush = 0x100,
	SURFACE_Tree = 0x200,
	SURFACE_Sand = 0x400,
	SURFACE_Wood = 0x800,
	SURFACE_Plom = 0x1000,
	SURFACE_Ink = 0x2000,
	SURFACE_Ice = 0x4000,
	SURFACE_Electric = 0x8000,
	SURFACE_Hot = 0x10000,
	SURFACE_InkWall = 0x20000,
	// Render geometry that receives paint decals ("render", also named "decal").
	SURFACE_Render = 0x40000,
	SURFACE_InkGround = 0x80000,
	SURFACE_Spikes = 0x100000,
	SURFACE_MetalSmall = 0x200000,
	SURFACE_ForceField = 0x400000,
	SURFACE_Stamper = 0x800000,
	SURFACE_Glass = 0x1000000,
	SURFACE_RockSlide = 0x2000000,
	SURFACE_ForceFieldEdge = 0x4000000,
};

// Bits of a body's 12-bit collision layer and of the masks queries test with.
enum LAYER : TUINT32
{
	LAYER_Static = 0x001,
	LAYER_Hero = 0x004,
	LAYER_Render = 0x008,
	LAYER_StaticAll = 0x010,
	LAYER_Water = 0x020,
	LAYER_Dynamic = 0x040,
	LAYER_EntityStatic = 0x080,
	LAYER_ForceField = 0x100,
	LAYER_Trigger = 0x200,
	LAYER_World = 0x400,
	// What world geometry tests against.
	MASK_WorldGeometry = 0x046,
	// Layers 0x001 | 0x002 | 0x004 | 0x080: the ground probe's.
	MASK_GroundProbe = 0x087,
};

struct CollisionClass
{
	TUINT32 m_uiLayer;
	TUINT32 m_uiTestMask;
	TUINT32 m_uiSurface;
};

// The flag of the first named surface equal to a_szName without regard to case. A name that is
// not in the table (or none) is reported, once a run, and gives 0.
TUINT32 GetSurfaceType(const TCHAR* a_szName);
// The name of a single surface flag; "default" for 0 and for anything that is not one flag.
const TCHAR* GetSurfaceName(TUINT32 a_uiSurface);
// Friction and restitution of a surface word; a word of several flags takes the default row.
void GetSurfaceContact(TUINT32 a_uiSurface, TFLOAT& a_rfFriction, TFLOAT& a_rfRestitution);
// Layer, test mask and surface of a body whose material is a_szMaterial, by the owner's kind.
CollisionClass GetCollisionClass(const TCHAR* a_szMaterial, ACollisionOwnerKind a_eOwner);

} // namespace ACollisionCommon
