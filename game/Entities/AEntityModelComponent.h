#pragma once
// The model instance of a drawn entity, made by the model factory and updated with the entity.
// The model faces the other way from the entity: the entity's matrix reaches it turned half a
// turn about its up axis.

#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityComponent2.h"

namespace Varen {
class TMatrix44;
} // namespace Varen

class AModelInstance2;

class AEntityModelComponent : public AEntityComponent2
{
public:
	// Without a model factory there is no instance.
	AEntityModelComponent(ABaseEntity* a_pOwner, const TCHAR* a_szModelName);
	~AEntityModelComponent() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;

	AModelInstance2* GetModelInstance() const { return m_pModelInstance; }
	TBOOL WasModelLoaded() const { return m_bModelLoaded; }
	void SetTransform(const Varen::TMatrix44& a_rEntityMatrix);

private:
	AModelInstance2* m_pModelInstance;
	TBOOL m_bModelLoaded;
};
