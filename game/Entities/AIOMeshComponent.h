#pragma once
// Gives its owner a model, placed by a local matrix in the owner's frame. Answers action 25
// (show or hide the model); the owner shows, hides and moves the model through it.

#include "engine/Math/TMatrix44.h"
#include "game/Entities/AIOEntityComponent.h"

class AEntityModelComponent;

class AIOMeshComponent : public AIOEntityComponent
{
public:
	explicit AIOMeshComponent(AIOEntity* a_pOwner);
	~AIOMeshComponent() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	// Without a model name the component has no model and its model operations do nothing.
	void Create(const AIOComponentData* a_pData, Varen::TVRB* a_pContainer) override;
	TBOOL HandleAction(const AIOActionData* a_pAction, AIOEntity* a_pEntity, ABaseEntity* a_pCaller) override;

	void SetVisible(TBOOL a_bVisible);
	// The model goes to the local matrix placed in the entity's frame.
	void SetTransform(const Varen::TMatrix44& a_rEntityTransform);
	AEntityModelComponent* GetModelComponent() const { return m_pModelComponent; }
	const Varen::TMatrix44& GetLocalMatrix() const { return m_mLocal; }

private:
	// In the object container.
	const TCHAR* m_szModelName;
	const TFLOAT* m_pTranslation;
	const TFLOAT* m_pRotation;
	const TFLOAT* m_pScale;
	Varen::TMatrix44 m_mLocal;
	AEntityModelComponent* m_pModelComponent;
};
