/*
 * Gives an entity a drawn model for as long as the component lives. The constructor gets the
 * instance from the model factory, updates and transforms are forwarded to it, and the destructor
 * hands it back to the factory. The instance may be null, so each of these later steps tests for
 * it first.
 */
#include "game/Entities/AEntityModelComponent.h"

#include "engine/Math/TMatrix44.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;

AEntityModelComponent::AEntityModelComponent(ABaseEntity* a_pOwner, const TCHAR* a_szModelName)
    : AEntityComponent2(a_pOwner), m_pModelInstance(TNULL), m_bModelLoaded(TFALSE)
{
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	if (pFactory == TNULL || a_szModelName == TNULL) return;
	// The owner asks for its model: a model not found is reported in its class's name.
	const TCHAR* szRequester = a_pOwner != TNULL ? a_pOwner->GetClass()->GetName() : __FILE__;
	m_pModelInstance = pFactory->CreateInstance(a_szModelName, TTRUE, TTRUE, szRequester);
	// Read once, here: a model that finishes loading later does not change the flag.
	m_bModelLoaded = m_pModelInstance != TNULL && m_pModelInstance->GetModel()->IsLoaded();
}

AEntityModelComponent::~AEntityModelComponent()
{
	if (m_pModelInstance == TNULL) return;
	if (AModelFactory* pFactory = AModelFactory::GetSingleton()) pFactory->DestroyInstance(m_pModelInstance);
}

void AEntityModelComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_pModelInstance != TNULL) m_pModelInstance->Update(a_fDeltaTime);
}

void AEntityModelComponent::SetTransform(const TMatrix44& a_rEntityMatrix)
{
	if (m_pModelInstance == TNULL) return;
	TMatrix44 oTurned = a_rEntityMatrix;
	Varen::TVector4& rX = oTurned.AsBasisVector4(0);
	Varen::TVector4& rZ = oTurned.AsBasisVector4(2);
	// Two axes are negated, so this is a rotation and not a mirror image: Z (0, 0, 1) becomes (0,
	// 0, -1), while Y and the position stay.
	rX = Varen::TVector4(-rX.x, -rX.y, -rX.z, -rX.w);
	rZ = Varen::TVector4(-rZ.x, -rZ.y, -rZ.z, -rZ.w);
	m_pModelInstance->SetTransform(oTurned);
}
