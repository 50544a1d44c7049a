#pragma once
// Grass: a paintable terrain instance that grows when a script triggers it, once, through the
// colour-change shader's growth transition.

#include "engine/Core/TTypes.h"
#include "game/Buildings/ABuildingInstance.h"

namespace Varen {
class TVRB;
}

class AGrassInstance : public ABuildingInstance
{
public:
	AGrassInstance(AModel2* a_pModel, TBOOL a_bSoundBreakpoints);

	// Replaces the building's update: the grass only waits for its growth to end.
	void Update(TFLOAT a_fDeltaTime) override;
	TINT Reset() override;

	// Hooks of the terrain and the building manager; grass ignores contact. A grass data record
	// that does not lie in the terrain's container is reported once and dropped from the record.
	static void OnInstanceCreated(TerrainTypes::Instance* a_pInstance);
	static void OnInstanceTrigger(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pPlom);
	// The grass drawn for a terrain instance, null when it has none or is no grass.
	static AGrassInstance* Of(const TerrainTypes::Instance* a_pInstance);
	// The grass data of a record when it, its first texture name and that name's text lie in the
	// container (a record without grass data passes).
	static TBOOL CheckGrassData(const Varen::TVRB* a_pVRB, const TerrainTypes::Instance* a_pInstance);
	// The first name of the textures grown grass wears; null without grass data or names.
	static const TCHAR* GetGrownTextureName(const TerrainTypes::Instance* a_pInstance);

	// Starts the growth unless it runs or has run.
	void Grow();

	TBOOL IsGrown() const { return m_bGrown; }
	TBOOL IsGrowing() const { return m_bGrowing; }

	// The colour-change shader's transition mode of a growth.
	static constexpr TINT TRANSITION_Grow = 3;

private:
	TBOOL m_bGrown;
	TBOOL m_bGrowing;
};
