/*
 * Keeps world materials alive while meshes use them. SetMaterial counts a reference on the new
 * material and drops the one on the old; a managed material joins the list at its first reference
 * and is deleted through the list at its last. The list is a singleton made and deleted with the
 * shader, so the shader has to exist before a mesh takes a managed material.
 */
#include "engine/Shaders/TWorldShader.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

TDEFINE_CLASS_ABSTRACT(TWorldShader, TShader);
TDEFINE_CLASS(TWorldMaterial, TMaterial);
TDEFINE_CLASS(TWorldMesh, TMesh);

TWorldShader::TWorldShader()
    : m_pfnMaterialCreated(TNULL)
    , m_pfnMaterialDestroyed(TNULL)
{
	// The pointer is not kept: the list is reached through its singleton, and the destructor
	// deletes it the same way.
	new TWorldMaterialList();
}

TWorldShader::~TWorldShader()
{
	// The list's singleton pointer goes first, so nothing finds a list being deleted.
	TWorldMaterialList::DestroySingleton();
}

TWorldMaterial* TWorldMaterialList::FindMaterial(const TCHAR* a_szName) const
{
	for (TWorldMaterial* pMaterial = m_pHead; pMaterial != TNULL; pMaterial = pMaterial->GetNextMaterial())
	{
		if (pMaterial->GetName() != TNULL && T2String8::CompareNoCase(pMaterial->GetName(), a_szName) == 0)
			return pMaterial;
	}
	return TNULL;
}

void TWorldMaterialList::AddMaterial(TWorldMaterial* a_pMaterial)
{
	a_pMaterial->SetNextMaterial(m_pHead);
	m_pHead = a_pMaterial;
}

void TWorldMaterialList::RemoveMaterial(TWorldMaterial* a_pMat)
{
	TASSERT(a_pMat->GetRefCount() == 0);
	TWorldMaterial* pPrevious = TNULL;
	TWorldMaterial* pMaterial = m_pHead;
	while (pMaterial != TNULL && pMaterial != a_pMat)
	{
		pPrevious = pMaterial;
		pMaterial = pMaterial->GetNextMaterial();
	}
	if (pMaterial == TNULL)
	{
		TASSERT(!"didnt find material to remove!");
		return;
	}

	// The head has no predecessor, so the list's own pointer moves instead. With C, B, A in the
	// list, removing B links C to A, and removing C makes B the head.
	if (pPrevious == TNULL)
		m_pHead = a_pMat->GetNextMaterial();
	else
		pPrevious->SetNextMaterial(a_pMat->GetNextMaterial());
	a_pMat->SetNextMaterial(TNULL);

	if (a_pMat->IsCreated())
		a_pMat->OnDestroy();
	delete a_pMat;
}

TBOOL TWorldMaterial::Create(TINT a_eBlendMode)
{
	SetBlendMode(a_eBlendMode);
	return TMaterial::Create();
}

void TWorldMaterial::SetBlendMode(TINT a_eBlendMode)
{
	m_eBlendMode = a_eBlendMode;
	SetFlags(FLAGS_BLENDED, a_eBlendMode != 0);
}

void TWorldMaterial::DecRefCount()
{
	m_iRefCount--;
	TASSERT(m_iRefCount >= 0);
}

TBOOL TWorldMesh::Render(TUINT32, TUINT32)
{
	return TTRUE;
}

void TWorldMesh::DrawPacket(TRenderPacket*)
{
}

TWorldMaterial* TWorldMesh::GetMaterial() const
{
	TMaterial* pMaterial = TMesh::GetMaterial();
	TASSERT(( pMaterial == TNULL ) || pMaterial->IsA( &TGetClass( TWorldMaterial ) ));
	return static_cast<TWorldMaterial*>(pMaterial);
}

void TWorldMesh::SetMaterial(TWorldMaterial* a_pMaterial, TBOOL a_bManage)
{
	TWorldMaterial* pOld = GetMaterial();
	if (pOld == a_pMaterial)
		return;
	// Must come before IncRefCount, since count 0 marks the first user. When two meshes take one
	// material, the first adds it and raises the count to 1; the second finds 1 and does not add
	// it again.
	if (a_pMaterial != TNULL && a_pMaterial->GetRefCount() == 0 && a_bManage)
		TWorldMaterialList::GetSingletonSafe()->AddMaterial(a_pMaterial);
	if (pOld != TNULL)
		ReleaseMaterial(pOld, a_bManage);
	if (a_pMaterial != TNULL)
		a_pMaterial->IncRefCount();
	TMesh::SetMaterial(a_pMaterial);
}

void TWorldMesh::OnDestroy()
{
	if (TWorldMaterial* pMaterial = GetMaterial())
	{
		ReleaseMaterial(pMaterial, TTRUE);
		// The reference is gone and the material may be too: a second OnDestroy must not
		// release it again.
		TMesh::SetMaterial(TNULL);
	}
	SetFlagBits(FLAGS_CREATED, TFALSE);
}

void TWorldMesh::ReleaseMaterial(TWorldMaterial* a_pMaterial, TBOOL a_bManage)
{
	a_pMaterial->DecRefCount();
	if (a_pMaterial->GetRefCount() != 0 || !a_bManage)
		return;
	// Once the shader has taken the list down, a material released here stays at count 0 and is
	// not deleted.
	if (TWorldMaterialList* pList = TWorldMaterialList::GetSingleton())
		pList->RemoveMaterial(a_pMaterial);
}

} // namespace Varen
