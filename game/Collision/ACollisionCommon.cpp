/*
 * Translates collision material names to surface bits and back, and derives contact values and a
 * body's layers from those bits. Both name lookups scan one constant table in order, and
 * GetCollisionClass starts from the result of GetSurfaceType.
 */
#include "game/Collision/ACollisionCommon.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String8.h"

namespace ACollisionCommon {

namespace {

struct SurfaceName
{
	const TCHAR* m_szName;
	TUINT32 m_uiFlag;
};

// Searched in this order; the first match wins.
const SurfaceName s_aSurfaceNames[] = {
	{"none", SURFACE_None},
	{"default", SURFACE_None},
	{"reserved", SURFACE_Reserved},
	{"stone", SURFACE_Stone},
	{"dirt", SURFACE_Dirt},
	{"mud", SURFACE_Mud},
	{"water", SURFACE_Water},
	{"metal", SURFACE_Metal},
	{"metalsmall", SURFACE_MetalSmall},
	{"grass", SURFACE_Grass},
	{"road", SURFACE_Road},
	{"bush", SURFACE_Bush},
	{"tree", SURFACE_Tree},
	{"sand", SURFACE_Sand},
	{"wood", SURFACE_Wood},
	{"plom", SURFACE_Plom},
	{"ink", SURFACE_Ink},
	{"ice", SURFACE_Ice},
	{"electric", SURFACE_Electric},
	{"hot", SURFACE_Hot},
	{"inkwall", SURFACE_InkWall},
	{"render", SURFACE_Render},
	{"inkground", SURFACE_InkGround},
	{"spikes", SURFACE_Spikes},
	{"forcefield", SURFACE_ForceField},
	{"stamper", SURFACE_Stamper},
	{"glass", SURFACE_Glass},
	{"rockslide", SURFACE_RockSlide},
	{"decal", SURFACE_Render},
	{"forcefieldedge", SURFACE_ForceFieldEdge},
};

} // namespace

TUINT32 GetSurfaceType(const TCHAR* a_szName)
{
	if (a_szName != TNULL) {
		for (const SurfaceName& rRow : s_aSurfaceNames)
			if (Varen::T2String8::CompareNoCase(rRow.m_szName, a_szName) == 0) return rRow.m_uiFlag;
	}
	// Reached for a null or unlisted name. "none" and "default" also give 0 but return from the
	// loop, so they are not reported.
	TASSERT_SITE(TFALSE, "0", "TASSERT");
	return SURFACE_None;
}

const TCHAR* GetSurfaceName(TUINT32 a_uiSurface)
{
	// Without this test 0 would come back as "none", the first row of the table.
	if (a_uiSurface == SURFACE_None) return "default";
	// "render" comes before its second name "decal" in the table.
	for (const SurfaceName& rRow : s_aSurfaceNames)
		if (rRow.m_uiFlag == a_uiSurface) return rRow.m_szName;
	return "default";
}

void GetSurfaceContact(TUINT32 a_uiSurface, TFLOAT& a_rfFriction, TFLOAT& a_rfRestitution)
{
	// Compares the whole word, so Metal and Ice together (0x4020) match no case and get 0.75 and
	// 0.1.
	switch (a_uiSurface) {
	case SURFACE_Metal:
	case SURFACE_MetalSmall:
		a_rfFriction = 0.5f;
		a_rfRestitution = 0.1f;
		break;
	case SURFACE_Ice:
		a_rfFriction = 0.0f;
		a_rfRestitution = 0.0f;
		break;
	case SURFACE_InkWall:
	case SURFACE_Glass:
		a_rfFriction = 0.0f;
		a_rfRestitution = 0.1f;
		break;
	default:
		a_rfFriction = 0.75f;
		a_rfRestitution = 0.1f;
		break;
	}
}

CollisionClass GetCollisionClass(const TCHAR* a_szMaterial, ACollisionOwnerKind a_eOwner)
{
	const TUINT32 uiSurface = GetSurfaceType(a_szMaterial);
	// These three groups are decided by surface alone, before the owner counts, and their test
	// mask is 0.
	if (uiSurface & SURFACE_Render) return {LAYER_Render, 0, uiSurface};
	if (uiSurface & (SURFACE_Water | SURFACE_Ink)) return {LAYER_Water, 0, uiSurface};
	if (uiSurface & (SURFACE_ForceField | SURFACE_ForceFieldEdge)) return {LAYER_ForceField, 0, uiSurface};
	switch (a_eOwner) {
	// The layers come to 0x090 for an instance, 0x011 for a cell and 0x091 otherwise. Each shares
	// a bit with MASK_GroundProbe (0x087): 0x080, 0x001 or both.
	case ACollisionOwnerKind::TerrainInstance: return {LAYER_EntityStatic | LAYER_StaticAll, MASK_WorldGeometry, uiSurface};
	case ACollisionOwnerKind::TerrainCell: return {LAYER_StaticAll | LAYER_Static, MASK_WorldGeometry, uiSurface};
	default: return {LAYER_EntityStatic | LAYER_StaticAll | LAYER_Static, MASK_WorldGeometry, uiSurface};
	}
}

} // namespace ACollisionCommon
