/*
 * Uploads a mesh record into GPU buffers, queues render packets for it and draws it when those
 * packets come back. A mesh without instances gets a packet on its own material, plus extra ones
 * for water and heat, and goes through DrawMeshPacket. For instanced drawing, AddInstance first
 * links the instances into a list, Render then queues few packets for the whole list, and
 * DrawInstances walks and empties it. The queued bits in the mesh record tie these steps together:
 * Render sets them to avoid duplicate packets, and DrawInstances clears them.
 */
#include "engine/Platform/DX11/TWorldMeshDX11.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Varen/TClass.h"

namespace Varen {

TDEFINE_CLASS_EX(TWorldMeshHAL, TWorldMesh, &::Varen::TClassNoOperation, &::Varen::TClassNoOperation, 0, 1);

namespace {

const TVector3 WHITE(1.0f, 1.0f, 1.0f);

// Cleared from every drawn instance, because AddInstance asserts that a newly allocated one
// carries neither bit.
constexpr TUINT32 RENDERLIST_BITS =
    TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_1 | TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_2;

// Context alpha (0..1) as the packet's byte; out-of-range values are clamped.
TUINT8 AlphaByte(const TRenderContext* a_pContext)
{
	// The fraction is cut off, so 0.5 becomes 127. Clamping comes first because converting an
	// out-of-range float to a byte is undefined.
	const TFLOAT fAlpha = a_pContext->GetAlphaBlend();
	return fAlpha <= 0.0f ? 0 : fAlpha >= 1.0f ? 255 : TUINT8(fAlpha * 255.0f);
}

} // namespace

TWorldMeshHAL::TWorldMeshHAL()
    : m_pRecord(TNULL), m_prev(TNULL), m_next(TNULL), m_current(TNULL), m_pIndexBuffer(TNULL), m_pVertexBuffer(TNULL)
{}

// A mesh without an owner shader passes the assert and gives TNULL, so callers have to test the
// result.
TWorldShaderHAL* TWorldMeshHAL::GetWorldShader() const
{
	TShader* pOwnerShader = GetOwnerShader();
	TASSERT(( pOwnerShader == TNULL ) || pOwnerShader->IsA( &TGetClass( TWorldShader ) ));
	return TObject::DynamicCast<TWorldShaderHAL>(pOwnerShader);
}

// The mesh keeps the record's pointer and later changes its flags, so the record must outlive the
// mesh's use. Fails on a missing renderer, an empty record, oversized data or a buffer that cannot
// be made.
TBOOL TWorldMeshHAL::Create(TWorldMeshRecord* a_pVRBMesh)
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	TASSERT(pRender);
	TASSERT(a_pVRBMesh);
	if (!pRender || !a_pVRBMesh) return TFALSE;
	Validate();
	m_pRecord = a_pVRBMesh;
	TASSERT(a_pVRBMesh->m_uiIndexCount > 0);
	TASSERT(a_pVRBMesh->m_uiVertexCount > 0);
	if (a_pVRBMesh->m_uiIndexCount == 0 || a_pVRBMesh->m_uiVertexCount == 0 || !a_pVRBMesh->m_pIndices ||
	    !a_pVRBMesh->m_pVertices)
		return TFALSE;
	// Record counts come from a file: the byte sizes must stay 32-bit.
	const TUINT64 uiIndexBytes = TUINT64(a_pVRBMesh->m_uiIndexCount) * sizeof(TUINT16);
	// The multiplication is done in 64 bits so that it cannot wrap: 2147483648 indices need
	// 4294967296 bytes, one more than 32 bits can hold.
	const TUINT64 uiVertexBytes = TUINT64(a_pVRBMesh->m_uiVertexCount) * TWorldMeshRecord::VERTEX_SIZE;
	if (uiIndexBytes > TUINT32_MAX || uiVertexBytes > TUINT32_MAX) return TFALSE;

	// Immutable buffers take their contents at creation and cannot be updated, so changed mesh
	// data needs new buffers.
	m_pIndexBuffer = pRender->CreateBuffer(TRenderDX11::BUFFER_INDEX, TUINT32(uiIndexBytes), a_pVRBMesh->m_pIndices,
	                                       D3D11::D3D11_USAGE_IMMUTABLE, 0);
	m_pVertexBuffer = pRender->CreateBuffer(TRenderDX11::BUFFER_VERTEX, TUINT32(uiVertexBytes), a_pVRBMesh->m_pVertices,
	                                        D3D11::D3D11_USAGE_IMMUTABLE, 0);
	if (!m_pIndexBuffer || !m_pVertexBuffer)
	{
		// One buffer may exist while the other failed; OnDestroy releases whichever was made.
		OnDestroy();
		return TFALSE;
	}
	SetFlagBits(FLAGS_CREATED, TTRUE);
	return TTRUE;
}

void TWorldMeshHAL::OnDestroy()
{
	if (m_pIndexBuffer) m_pIndexBuffer->Release();
	if (m_pVertexBuffer) m_pVertexBuffer->Release();
	// Cleared so that a second call, for example after a failed Create, releases nothing twice.
	m_pIndexBuffer = TNULL;
	m_pVertexBuffer = TNULL;
	TWorldMesh::OnDestroy();
}

// Adds one instance to the list that a later packet draws. The walk starts at m_prev, follows each
// instance's m_prev link and ends at m_next. If S starts the list, A and B follow with
// render-list-1, then C and D with render-list-2, the drawing order is B, A, S, C, D.
void TWorldMeshHAL::AddInstance(TWorldMeshRenderItem* a_pRenderItem, TUINT32 a_uiFlags)
{
	TWorldShaderHAL* pShader = GetWorldShader();
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender ? pRender->GetCurrentRenderContext() : TNULL;
	if (!pShader || !pContext) return;
	// A full shader reports and gives null: the instance is dropped.
	TWorldMeshInstanceData* curInstanceData = pShader->AllocInstance();
	if (!curInstanceData) return;
	TASSERT(curInstanceData->m_prev == TNULL);
	TASSERT(0 == ( TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_1 & curInstanceData->m_uiFlags ));
	TASSERT(0 == ( TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_2 & curInstanceData->m_uiFlags ));
	// Only the pointer is kept, so the render item must stay valid until the instance is drawn.
	curInstanceData->m_pRenderItem = a_pRenderItem;
	curInstanceData->m_uiFlags = a_uiFlags;
	// Matrix and colour are taken now, because drawing happens later, when the context may hold
	// those of another object.
	curInstanceData->m_oModelView = pContext->GetModelViewMatrix();
	curInstanceData->m_vColour = pContext->GetAmbientColour();
	// A set m_current means that an earlier walk is half done; adding now would mix two lists.
	TASSERT(TNULL == m_current);

	if (m_next && (a_uiFlags & TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_1))
	{
		// At the start of the walk.
		TASSERT(m_prev != TNULL);
		TASSERT(m_prev->m_next == TNULL);
		curInstanceData->m_prev = m_prev;
		curInstanceData->m_next = TNULL;
		m_prev->m_next = curInstanceData;
		m_prev = curInstanceData;
	}
	else if (m_prev && (a_uiFlags & TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_2))
	{
		// At the end of the walk.
		TASSERT(m_next != TNULL);
		TASSERT(m_next->m_prev == TNULL);
		m_next->m_prev = curInstanceData;
		curInstanceData->m_next = m_next;
		curInstanceData->m_prev = TNULL;
		m_next = curInstanceData;
	}
	else
	{
		// The single instance is both start and end of the walk, which keeps m_prev and m_next
		// null or set together.
		curInstanceData->m_prev = TNULL;
		curInstanceData->m_next = TNULL;
		m_prev = curInstanceData;
		m_next = curInstanceData;
	}
}

// Adds a packet to the material and fills it from the current context. A null material gives
// TNULL, so optional effect materials can be passed unchecked.
TRenderPacket* TWorldMeshHAL::QueuePacket(TMaterial* a_pMaterial, TRenderContext* a_pContext, TUINT32 a_uiCallback,
                                          TUINT32 a_uiCallbackData, TBOOL a_bWhite)
{
	TRenderPacket* pPacket = a_pMaterial ? a_pMaterial->AddRenderPacket(this) : TNULL;
	if (!pPacket) return TNULL;
	pPacket->SetModelViewMatrix(a_pContext->GetModelViewMatrix());
	pPacket->SetSkeletonInstance(a_pContext->GetSkeletonInstance());
	pPacket->SetAlpha(AlphaByte(a_pContext));
	// Effect passes are drawn white so that the scene's ambient colour does not tint them.
	pPacket->SetAmbientColour(a_bWhite ? WHITE : a_pContext->GetAmbientColour().AsVector3());
	pPacket->SetLightTexMag(a_pContext->GetLightTexMag());
	pPacket->SetShaderValues(a_uiCallback, a_uiCallbackData);
	return pPacket;
}

// Queues one packet for the whole instance list, at most once per group: the opaque table has its
// own bit and all other tables share the second. TTRUE comes back even when nothing is queued.
TBOOL TWorldMeshHAL::RenderInstanced(TUINT32 a_uiCallback, TUINT32 a_uiCallbackData, TINT a_iOrderTableIndex,
                                     TRenderContext* a_pContext)
{
	TWorldShaderHAL* pWorldShaderHAL = GetWorldShader();
	TASSERT(a_iOrderTableIndex < TWorldShaderHAL::NUM_ORDER_TABLES);
	if (!pWorldShaderHAL || a_iOrderTableIndex >= TWorldShaderHAL::NUM_ORDER_TABLES) return TTRUE;
	const TUINT32 uiBit = a_iOrderTableIndex == TWorldShaderHAL::OTABLE_ORDERING_OPT_OPAQUE
	                          ? TUINT32(TWorldMeshRecord::FLAGS_QUEUED_OPAQUE)
	                          : TUINT32(TWorldMeshRecord::FLAGS_QUEUED_OTHER);
	// A second call before the list is drawn ends here, since the waiting packet already covers
	// instances added in between.
	if (m_pRecord->m_uiFlags & uiBit) return TTRUE;
	m_pRecord->m_uiFlags |= uiBit;

	TWorldMaterialHAL* pMaterial = pWorldShaderHAL->GetInstanceRenderMat(a_iOrderTableIndex);
	if (!pMaterial) return TTRUE;
	if (uiBit == TWorldMeshRecord::FLAGS_QUEUED_OTHER)
		TASSERT(pWorldShaderHAL->GetInstanceRenderMat( a_iOrderTableIndex )->GetOrderTable()->GetOrder() >=
		        pWorldShaderHAL->GetOrderTable( TWorldShaderHAL::OTABLE_ORDERING_OPT_OPAQUE )->GetOrder());
	TRenderPacket* pPacket = pMaterial->AddRenderPacket(this);
	if (!pPacket) return TTRUE;
	// The packet gets no matrix, because each instance brings the one stored by AddInstance.
	pPacket->SetAmbientColour(a_pContext->GetAmbientColour().AsVector3());
	pPacket->SetAlpha(AlphaByte(a_pContext));
	pPacket->SetLightTexMag(a_pContext->GetLightTexMag());
	pPacket->SetShaderValues(a_uiCallback, a_uiCallbackData);
	return TTRUE;
}

// Chooses between the instanced route and a packet on the mesh's own material. TFALSE means no
// context or record; a mesh whose material is of another class is skipped with TTRUE.
TBOOL TWorldMeshHAL::Render(TUINT32 a_uiCallback, TUINT32 a_uiCallbackData, TINT a_iOrderTableIndex)
{
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender ? pRender->GetCurrentRenderContext() : TNULL;
	TASSERT(pContext && m_pRecord);
	if (!pContext || !m_pRecord) return TFALSE;

	const TBOOL bInstancing = TWorldShaderHAL::s_bInstancing;
	if (bInstancing && a_iOrderTableIndex > -1 && HasInstances())
		return RenderInstanced(a_uiCallback, a_uiCallbackData, a_iOrderTableIndex, pContext);

	// Instances are waiting but the ordinary route is taken. One packet draws the whole list, so
	// further calls stop at the opaque bit until DrawInstances clears it.
	if ((!bInstancing || a_iOrderTableIndex == -1) && m_prev)
	{
		if (m_pRecord->m_uiFlags & TWorldMeshRecord::FLAGS_QUEUED_OPAQUE) return TTRUE;
		m_pRecord->m_uiFlags |= TWorldMeshRecord::FLAGS_QUEUED_OPAQUE;
	}

	TWorldMaterialHAL* pMaterial = TObject::DynamicCast<TWorldMaterialHAL>(GetMaterial());
	if (!pMaterial) return TTRUE;
	const TINT eMode = pMaterial->GetBlendMode();
	const TBOOL bEffect = eMode == TWorldMaterialHAL::BLENDMODE_WATER ||
	                      eMode == TWorldMaterialHAL::BLENDMODE_WATER_ADDITIVE ||
	                      eMode == TWorldMaterialHAL::BLENDMODE_HEAT;
	TRenderPacket* pFirst = QueuePacket(pMaterial, pContext, a_uiCallback, a_uiCallbackData, bEffect);
	// The extra passes add to the first packet, so they are left out when it could not be queued.
	if (bEffect && pFirst) QueueEffectPasses(a_uiCallback, a_uiCallbackData, pContext);
	return TTRUE;
}

// The extra packets of water (modes 8 and 10) and heat (mode 22) materials, all white.
void TWorldMeshHAL::QueueEffectPasses(TUINT32 a_uiCallback, TUINT32 a_uiCallbackData, TRenderContext* a_pContext)
{
	TWorldShaderHAL* pWorldShaderHAL = GetWorldShader();
	// The unchecked cast holds because Render has already confirmed the material's class.
	TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(GetMaterial());
	if (!pWorldShaderHAL) return;
	const TINT eMode = pMaterial->GetBlendMode();
	if (eMode == TWorldMaterialHAL::BLENDMODE_HEAT)
	{
		QueuePacket(pWorldShaderHAL->GetNoMatHeat(), a_pContext, a_uiCallback, a_uiCallbackData, TTRUE);
		return;
	}
	QueuePacket(pWorldShaderHAL->GetNoMatWater(), a_pContext, a_uiCallback, a_uiCallbackData, TTRUE);
	const TINT iWaterUData = pMaterial->GetUserDataIndex(TWorldMaterialHAL::UData_0);
	// A negative index refers to no transition, so the water gets two packets instead of three.
	if (iWaterUData < 0) return;
	TASSERT(iWaterUData < TWorldShaderHAL::MAX_TRANSITIONS);
	if (iWaterUData >= TWorldShaderHAL::MAX_TRANSITIONS) return;
	TWorldShaderHAL::Transition& rTransition = pWorldShaderHAL->GetTransitionRef(iWaterUData);
	// The third packet uses the other material of the transition: the first for water, the ink one
	// for additive water.
	TWorldMaterialHAL* pThird;
	if (eMode == TWorldMaterialHAL::BLENDMODE_WATER)
	{
		TASSERT(pWorldShaderHAL->GetTransitionRef( iWaterUData ).m_pInkMat == GetMaterial());
		pThird = rTransition.m_pFirstMat;
	}
	else
		pThird = rTransition.m_pInkMat;
	QueuePacket(pThird, a_pContext, a_uiCallback, a_uiCallbackData, TTRUE);
}

// Runs when a queued packet is drawn. Waiting instances take precedence, and the mesh's own draw
// is used only without them.
void TWorldMeshHAL::DrawPacket(TRenderPacket* a_pPacket)
{
	if (HasInstances())
	{
		DrawInstances(a_pPacket);
		return;
	}
	TWorldShaderHAL* pWorldShaderHAL = GetWorldShader();
	if (!pWorldShaderHAL || !m_pRecord) return;
	pWorldShaderHAL->DrawMeshPacket(a_pPacket, m_pVertexBuffer, m_pIndexBuffer, m_pRecord->m_uiIndexCount);
}

// Walk order: render-list-1 instances newest first, the instance that started the list, then
// render-list-2 instances oldest first. One packet stops before the render-list-2 part when it
// has drawn a render-list-1 instance; the next packet for the mesh goes on from there.
void TWorldMeshHAL::DrawInstances(TRenderPacket* a_pPacket)
{
	TBOOL bSecondPartStarted = TFALSE;
	TBOOL bDrewFirstPart = TFALSE;
	TWorldMeshInstanceData* pInstance = m_prev;
	if (!pInstance)
	{
		// An earlier packet emptied the list but left m_current at the first undrawn instance, so
		// the walk resumes there.
		pInstance = m_current;
		bSecondPartStarted = TTRUE;
	}
	TBOOL bFirst = TTRUE;
	while (pInstance)
	{
		// True just once per list: after m_current is set, later render-list-2 instances go
		// straight to drawing. In the order B, A, S, C, D, the first packet draws B, A and S and
		// stops at C; the next one draws C and D.
		if ((pInstance->m_uiFlags & TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_2) && !m_current)
		{
			m_current = pInstance;
			if (bDrewFirstPart) break;
			bSecondPartStarted = TTRUE;
		}
		DrawInstance(a_pPacket, pInstance, bFirst);
		bFirst = TFALSE;
		if (pInstance->m_uiFlags & TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_1) bDrewFirstPart = TTRUE;
		// The link is read before it is cleared below; otherwise the walk would end after one
		// instance.
		TWorldMeshInstanceData* pNext = pInstance->m_prev;
		pInstance->m_uiFlags &= ~RENDERLIST_BITS;
		pInstance->m_prev = TNULL;
		pInstance = pNext;
	}
	// Both ends are cleared even after an early stop, since the rest is reached through m_current.
	m_prev = TNULL;
	m_next = TNULL;
	if (bSecondPartStarted)
	{
		// The whole list is done, so both bits are freed and the mesh can be queued afresh.
		m_current = TNULL;
		if (m_pRecord)
			m_pRecord->m_uiFlags &= ~(TWorldMeshRecord::FLAGS_QUEUED_OPAQUE | TWorldMeshRecord::FLAGS_QUEUED_OTHER);
	}
	else if (m_pRecord)
		m_pRecord->m_uiFlags &= ~TWorldMeshRecord::FLAGS_QUEUED_OPAQUE;
}

// Draws one instance with its item's material, while the packet's material is passed along to
// DrawStep. An instance without an item or material is skipped, but DrawInstances still unlinks
// it.
void TWorldMeshHAL::DrawInstance(TRenderPacket* a_pPacket, TWorldMeshInstanceData* a_pInstance, TBOOL a_bFirst)
{
	TWorldShaderHAL* pWorldShaderHAL = GetWorldShader();
	const TWorldMeshRenderItem* pItem = static_cast<const TWorldMeshRenderItem*>(a_pInstance->m_pRenderItem);
	if (!pWorldShaderHAL || !pItem || !pItem->m_pMaterial) return;
	TWorldMaterialHAL* pItemMaterial = pItem->m_pMaterial;
	TWorldMaterialHAL* pPacketMaterial = static_cast<TWorldMaterialHAL*>(a_pPacket->GetMaterial());

	// PreRender and PostRender enclose each single draw, because neighbouring instances may use
	// different materials and must not inherit each other's state.
	pItemMaterial->PreRender();
	TWorldShaderHAL::SetDrawColour(pItemMaterial, a_pInstance->m_vColour, a_pPacket->GetLightTexMag());
	// Carries the item's own vertices and indices together with the mesh's buffers; without a
	// record the mesh's index count is 0.
	const TWorldShaderHAL::DrawGeometry oGeometry{pItem->m_pVertices, pItem->m_pIndices, pItem->m_uiCount,
	                                              m_pVertexBuffer, m_pIndexBuffer,
	                                              m_pRecord ? m_pRecord->m_uiIndexCount : 0};
	pWorldShaderHAL->DrawStep(pPacketMaterial, a_pInstance->m_oModelView, a_bFirst, pItemMaterial, oGeometry);
	pItemMaterial->PostRender();
}

} // namespace Varen
