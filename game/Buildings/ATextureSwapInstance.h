#pragma once
// Hooks of the texture-swap terrain instances (type 5). Such an instance is drawn by a plain
// model instance; its typeData is a list of swap records, each naming a texture of the instance's
// materials and the texture that replaces it. The first coloured touch or a script swaps the
// textures once per level run, cross-fading those of streamed materials.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Shaders/AShaderEffects/AShaderEffects.h"

class ABaseEntity;

namespace Varen {
class TMaterial;
class TTexture;
class TVRB;
}

namespace TerrainTypes {
struct Instance;
}

class ATextureSwapInstance
{
public:
	// One swap, 24 bytes in the terrain file.
	struct TextureSwap
	{
		// The texture name to find among the instance's materials.
		Varen::TPtr32<const TCHAR> m_szMatchName;
		// In the file the new texture's name; from creation on the texture itself.
		Varen::TPtr32<void> m_pTexture;
		// Run time: the low-detail model's material that used the match name, and its copy
		// wearing the new texture.
		Varen::TPtr32<Varen::TMaterial> m_pSourceMaterial;
		Varen::TPtr32<Varen::TMaterial> m_pSwappedMaterial;
		// Run time: the running cross-fades, chained through their chain links.
		Varen::TPtr32<AShaderEffects::Effect> m_pEffects;
		Varen::TPtr32<TextureSwap> m_pNext;

		Varen::TTexture* GetTexture() const { return static_cast<Varen::TTexture*>(m_pTexture.Get()); }
	};

	// Longest list read; a longer one (or a loop) is refused.
	static constexpr TINT MAX_SWAPS = 64;

	// The swap list of a record when every record lies inside the container, names are
	// terminated, run-time fields are clear and the list ends within MAX_SWAPS records.
	static TBOOL CheckSwapList(const Varen::TVRB* a_pVRB, const TerrainTypes::Instance* a_pInstance);

	// Turns the texture names into textures (once) and builds the low-detail swap materials. A
	// refused list is reported once and dropped from the record.
	static void OnInstanceCreated(TerrainTypes::Instance* a_pInstance);
	static void OnInstanceContact(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pEntity,
	                              const Varen::TVector4& a_rvPosition);
	static void OnInstanceTrigger(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pHero);
	static void OnInstanceDeactivated(TerrainTypes::Instance* a_pInstance);
	static void OnInstanceReset(TerrainTypes::Instance* a_pInstance);
	// Destroys the swap materials when the instance goes.
	static void OnInstanceReleased(TerrainTypes::Instance* a_pInstance);
	static void StopEffects(TerrainTypes::Instance* a_pInstance);
	// The shader effects' callback of a finished cross-fade (a_pUserData: its swap record).
	static void OnEffectFinished(AShaderEffects::Effect* a_pEffect, void* a_pUserData);

	static TextureSwap* GetSwapList(const TerrainTypes::Instance* a_pInstance);
};

static_assert(sizeof(ATextureSwapInstance::TextureSwap) == 24, "swap records are 24 bytes");
