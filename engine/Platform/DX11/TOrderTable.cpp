/*
 * Queues draws by material and plays them back table by table. RegisterMaterial ties a material to
 * one table by moving a TRegMaterial from the free list to the registered list. AddRenderPacket
 * then takes a packet from the shared pool, chains it to the registration and puts the
 * registration on its table's used list. Flush walks that used list, and each registration passes
 * its packets to the shaders that own their meshes. CreateStaticData has to come first, since
 * without the pools new registrations and packets come back null, and registrations are meant to
 * change only while no packet is queued.
 */
#include "engine/Platform/DX11/TOrderTable.h"

#include <new>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TShader.h"

namespace Varen {

TOrderTable* TOrderTable::ms_pFirstTable = TNULL;
TOrderTable* TOrderTable::ms_pLastTable = TNULL;
TRenderPacket* TOrderTable::ms_pRenderPackets = TNULL;
TUINT32 TOrderTable::ms_uiMaxRenderPackets = 0;
// Pool size as made. ms_uiMaxRenderPackets drops below it while memory is lent, so comparing the
// two tells whether a loan is open.
TUINT32 TOrderTable::ms_uiOrigMaxRenderPackets = 0;
TUINT32 TOrderTable::ms_uiNumRenderPackets = 0;
TRegMaterial* TOrderTable::ms_pRegMaterials = TNULL;
TUINT32 TOrderTable::ms_uiMaxRegMaterials = 0;
TUINT32 TOrderTable::ms_uiNumRegMaterials = 0;
TRegMaterial* TOrderTable::ms_pRegMatFreeList = TNULL;
TRegMaterial* TOrderTable::ms_pRegMatRegisteredList = TNULL;

TRegMaterial::TRegMaterial()
    : m_pNext(TNULL), m_pPrev(TNULL), m_uiFlags(0), m_pOrderTable(TNULL), m_pMaterial(TNULL), m_pFirstPacket(TNULL),
      m_pNextUsed(TNULL)
{
}

// An exhausted pool changes neither list, because the packet is obtained before anything is
// linked. The registration must be a current one: m_pOrderTable is null before registering and
// after deregistering.
TRenderPacket* TRegMaterial::AddRenderPacket(TMesh* a_pMesh)
{
	TRenderPacket* pPacket = TOrderTable::AllocRenderPacket();
	if (pPacket == TNULL)
		return TNULL;

	pPacket->SetNextPacket(m_pFirstPacket);
	m_pFirstPacket = pPacket;
	m_pOrderTable->UseMaterial(this);
	pPacket->SetMesh(a_pMesh);
	pPacket->SetMaterial(a_pMesh->GetMaterial());
	return pPacket;
}

// Leaves m_pNextUsed alone, because RenderUsedMaterials reads it after this returns to reach the
// next registration.
void TRegMaterial::Render()
{
	m_pMaterial->PreRender();
	for (TRenderPacket* pPacket = m_pFirstPacket; pPacket != TNULL; pPacket = pPacket->GetNextPacket())
	{
		TShader* pShader = pPacket->GetMesh()->GetOwnerShader();
		TASSERT_MSG(pShader != TNULL, "mesh without an owner shader");
		if (pShader != TNULL)
			pShader->Render(pPacket);
	}
	// With the flag left set, UseMaterial would return early next time and the material's later
	// packets would never reach the used list.
	m_uiFlags &= ~FLAGS_USED;
	m_pFirstPacket = TNULL;
	m_pMaterial->PostRender();
}

void TOrderTable::ListPushFront(TRegMaterial*& a_rpHead, TRegMaterial* a_pReg)
{
	a_pReg->m_pPrev = TNULL;
	a_pReg->m_pNext = a_rpHead;
	if (a_rpHead != TNULL)
		a_rpHead->m_pPrev = a_pReg;
	a_rpHead = a_pReg;
}

// The head passed must belong to the list that holds the registration: a null m_pPrev is taken to
// mean it is first, and that head is then overwritten.
void TOrderTable::ListRemove(TRegMaterial*& a_rpHead, TRegMaterial* a_pReg)
{
	if (a_pReg->m_pPrev != TNULL)
		a_pReg->m_pPrev->m_pNext = a_pReg->m_pNext;
	else
		a_rpHead = a_pReg->m_pNext;
	if (a_pReg->m_pNext != TNULL)
		a_pReg->m_pNext->m_pPrev = a_pReg->m_pPrev;
	a_pReg->m_pNext = TNULL;
	a_pReg->m_pPrev = TNULL;
}

TOrderTable::TOrderTable()
    : m_pNextTable(TNULL), m_pPrevTable(TNULL), m_iOrder(0), m_pShader(TNULL), m_fnPreFlush(TNULL),
      m_pPreFlushUserData(TNULL), m_fnPostFlush(TNULL), m_pPostFlushUserData(TNULL), m_pFirstUsed(TNULL), m_uiFlag(0)
{
}

TOrderTable::~TOrderTable()
{
	if (HasStaticData())
		DestroyStaticData();
	UnlinkFromList();
}

TBOOL TOrderTable::CreateStaticData(TUINT32 a_uiNumRegMaterials, TUINT32 a_uiNumRenderPackets)
{
	TASSERT_MSG(!HasStaticData(), "order-table pools made twice");
	if (HasStaticData())
		DestroyStaticData();

	ms_uiMaxRenderPackets = a_uiNumRenderPackets;
	ms_uiOrigMaxRenderPackets = a_uiNumRenderPackets;
	ms_uiNumRenderPackets = 0;
	ms_uiMaxRegMaterials = a_uiNumRegMaterials;
	ms_uiNumRegMaterials = 0;

	// A count of zero still allocates one element, but the stored maximum stays 0, so that element
	// is never handed out.
	const TUINT32 uiPoolSize = TUINT32(sizeof(TRenderPacket)) * (a_uiNumRenderPackets == 0 ? 1 : a_uiNumRenderPackets);
	ms_pRenderPackets = static_cast<TRenderPacket*>(TMemory::AllocAligned(PACKET_POOL_ALIGNMENT, uiPoolSize));
	for (TUINT32 i = 0; i < a_uiNumRenderPackets; i++)
		new (&ms_pRenderPackets[i]) TRenderPacket();

	ms_pRegMaterials = new TRegMaterial[a_uiNumRegMaterials == 0 ? 1 : a_uiNumRegMaterials];
	ms_pRegMatFreeList = TNULL;
	ms_pRegMatRegisteredList = TNULL;
	// Built from the back so that the free list hands out the array in order.
	for (TUINT32 i = a_uiNumRegMaterials; i-- > 0;)
		ListPushFront(ms_pRegMatFreeList, &ms_pRegMaterials[i]);
	return TTRUE;
}

void TOrderTable::DestroyStaticData()
{
	// Has to run while the pools and tables still exist: it clears each material's pointer to its
	// registration and takes queued registrations off their tables' used lists. It also brings
	// ms_uiNumRegMaterials back to 0.
	DeregisterAllMaterials();
	// Packets and used lists point into the pools.
	for (TOrderTable* pTable = ms_pFirstTable; pTable != TNULL; pTable = pTable->m_pNextTable)
		pTable->m_pFirstUsed = TNULL;
	ms_uiNumRenderPackets = 0;

	ms_pRegMatFreeList = TNULL;
	delete[] ms_pRegMaterials;
	ms_pRegMaterials = TNULL;
	TMemory::Free(ms_pRenderPackets);
	ms_pRenderPackets = TNULL;
	ms_uiMaxRenderPackets = 0;
	ms_uiOrigMaxRenderPackets = 0;
	ms_uiMaxRegMaterials = 0;
}

TBOOL TOrderTable::Create(TShader* a_pShader, TINT a_iOrder, TUINT8 a_uiFlag)
{
	m_pShader = a_pShader;
	m_pFirstUsed = TNULL;
	// LinkIntoList places the table by this value, so it is stored first. Calling Create again
	// moves the table to its new place.
	m_iOrder = a_iOrder;
	LinkIntoList();
	m_uiFlag = a_uiFlag;
	return TTRUE;
}

void TOrderTable::LinkIntoList()
{
	if (m_pPrevTable != TNULL || ms_pFirstTable == this)
		UnlinkFromList();

	// After the last table whose value is not greater: equal values keep creation order.
	TOrderTable* pAfter = ms_pLastTable;
	// Walks back from the end. With orders 10, 20, 20 in the list, a new 20 stops at once and goes
	// last, while a new 15 passes both 20s and lands after the 10. Running off the front leaves
	// pAfter null and makes the table the new head.
	while (pAfter != TNULL && m_iOrder < pAfter->m_iOrder)
		pAfter = pAfter->m_pPrevTable;

	m_pPrevTable = pAfter;
	m_pNextTable = (pAfter != TNULL) ? pAfter->m_pNextTable : ms_pFirstTable;
	if (m_pNextTable != TNULL)
		m_pNextTable->m_pPrevTable = this;
	else
		ms_pLastTable = this;
	if (pAfter != TNULL)
		pAfter->m_pNextTable = this;
	else
		ms_pFirstTable = this;
}

void TOrderTable::UnlinkFromList()
{
	// No previous table and not being the head means the table is not linked, as before Create or
	// after an earlier unlink. Going on would set both ends of the list to null and lose the other
	// tables.
	if (m_pPrevTable == TNULL && ms_pFirstTable != this)
		return;

	if (m_pPrevTable != TNULL)
		m_pPrevTable->m_pNextTable = m_pNextTable;
	else
		ms_pFirstTable = m_pNextTable;
	if (m_pNextTable != TNULL)
		m_pNextTable->m_pPrevTable = m_pPrevTable;
	else
		ms_pLastTable = m_pPrevTable;
	m_pNextTable = TNULL;
	m_pPrevTable = TNULL;
}

void TOrderTable::SetPreFlushCallback(t_FlushCallback a_fnCallback, void* a_pUserData)
{
	m_fnPreFlush = a_fnCallback;
	m_pPreFlushUserData = a_pUserData;
}

void TOrderTable::SetPostFlushCallback(t_FlushCallback a_fnCallback, void* a_pUserData)
{
	m_fnPostFlush = a_fnCallback;
	m_pPostFlushUserData = a_pUserData;
}

// A material keeps the table it was first registered with: asking again with another table returns
// the existing registration unchanged. Moving it takes a DeregisterMaterial first.
TRegMaterial* TOrderTable::RegisterMaterial(TOrderTable* a_pTable, TMaterial* a_pMaterial)
{
	TASSERT_SITE(ms_uiNumRenderPackets == 0, "s_uiNumRenderPackets == 0", "TASSERT");
	if (a_pMaterial->GetRegMaterial() != TNULL)
		return a_pMaterial->GetRegMaterial();

	TASSERT_SITE(ms_pRegMatFreeList != TNULL, "TFALSE == s_llRegMatFreeList.IsEmpty()", "TASSERT");
	TASSERT_MSG(a_pTable != TNULL, "TNULL != a_pTable");
	if (ms_pRegMatFreeList == TNULL || a_pTable == TNULL)
		return TNULL;

	TRegMaterial* pReg = ms_pRegMatFreeList;
	ListRemove(ms_pRegMatFreeList, pReg);
	ListPushFront(ms_pRegMatRegisteredList, pReg);
	ms_uiNumRegMaterials++;

	pReg->m_uiFlags = TRegMaterial::FLAGS_REGISTERED;
	pReg->m_pMaterial = a_pMaterial;
	pReg->m_pOrderTable = a_pTable;
	pReg->m_pFirstPacket = TNULL;
	a_pMaterial->SetRegMaterial(pReg);
	return pReg;
}

// Null and registrations already back on the free list are ignored, so a repeated call has no
// effect.
void TOrderTable::DeregisterMaterial(TRegMaterial* a_pRegMaterial)
{
	if (a_pRegMaterial == TNULL || (a_pRegMaterial->m_uiFlags & TRegMaterial::FLAGS_REGISTERED) == 0)
		return;
	TASSERT_SITE(ms_uiNumRenderPackets == 0, "s_uiNumRenderPackets == 0", "TASSERT");

	// Queued packets of the material are dropped with it.
	if ((a_pRegMaterial->m_uiFlags & TRegMaterial::FLAGS_USED) != 0)
		a_pRegMaterial->m_pOrderTable->RemoveFromUsedList(a_pRegMaterial);

	ListRemove(ms_pRegMatRegisteredList, a_pRegMaterial);
	ListPushFront(ms_pRegMatFreeList, a_pRegMaterial);
	ms_uiNumRegMaterials--;

	a_pRegMaterial->m_pMaterial->SetRegMaterial(TNULL);
	a_pRegMaterial->m_uiFlags = 0;
	a_pRegMaterial->m_pMaterial = TNULL;
	a_pRegMaterial->m_pOrderTable = TNULL;
	a_pRegMaterial->m_pFirstPacket = TNULL;
	a_pRegMaterial->m_pNextUsed = TNULL;
}

void TOrderTable::DeregisterAllMaterials()
{
	// Ends because each call takes the head off the list. That relies on listed registrations
	// carrying FLAGS_REGISTERED; without it the call would return early and the loop would spin.
	while (ms_pRegMatRegisteredList != TNULL)
		DeregisterMaterial(ms_pRegMatRegisteredList);
}

TRenderPacket* TOrderTable::AllocRenderPacket()
{
	const TUINT32 uiIndex = ms_uiNumRenderPackets++;
	if (ms_uiNumRenderPackets >= ms_uiMaxRenderPackets)
		return TNULL;
	// Nothing of the packet's previous draw survives into this one.
	return new (&ms_pRenderPackets[uiIndex]) TRenderPacket();
}

// The flag keeps a registration from being linked twice. Linking the first one again would point
// m_pNextUsed at itself and the flush would never finish.
void TOrderTable::UseMaterial(TRegMaterial* a_pRegMaterial)
{
	if ((a_pRegMaterial->m_uiFlags & TRegMaterial::FLAGS_USED) != 0)
		return;
	a_pRegMaterial->m_uiFlags |= TRegMaterial::FLAGS_USED;
	a_pRegMaterial->m_pNextUsed = m_pFirstUsed;
	m_pFirstUsed = a_pRegMaterial;
}

void TOrderTable::RemoveFromUsedList(TRegMaterial* a_pRegMaterial)
{
	// Walks the links rather than the registrations, so removing the first entry rewrites
	// m_pFirstUsed by the same assignment that rewrites a neighbour's m_pNextUsed.
	for (TRegMaterial** ppLink = &m_pFirstUsed; *ppLink != TNULL; ppLink = &(*ppLink)->m_pNextUsed)
	{
		if (*ppLink == a_pRegMaterial)
		{
			*ppLink = a_pRegMaterial->m_pNextUsed;
			break;
		}
	}
	a_pRegMaterial->m_pNextUsed = TNULL;
}

void TOrderTable::Flush()
{
	// Runs before the used list is tested, so packets queued by this callback are still drawn in
	// this flush. Both callbacks run even when the table has nothing to draw, unlike StartFlush
	// and EndFlush.
	if (m_fnPreFlush != TNULL)
		m_fnPreFlush(m_pPreFlushUserData, this);

	if (m_pFirstUsed != TNULL)
	{
		if (m_pShader != TNULL)
			m_pShader->StartFlush();
		RenderUsedMaterials();
		if (m_pShader != TNULL)
			m_pShader->EndFlush();
	}

	if (m_fnPostFlush != TNULL)
		m_fnPostFlush(m_pPostFlushUserData, this);

	ms_uiNumRenderPackets = 0;
	m_pFirstUsed = TNULL;
}

void TOrderTable::Render()
{
	RenderUsedMaterials();
	ms_uiNumRenderPackets = 0;
	m_pFirstUsed = TNULL;
}

void TOrderTable::RenderUsedMaterials()
{
	for (TRegMaterial* pReg = m_pFirstUsed; pReg != TNULL; pReg = pReg->m_pNextUsed)
		pReg->Render();
}

void TOrderTable::FlushOrderTables()
{
	TRender* pRender = TRender::GetSingleton();
	TASSERT_SITE(pRender != TNULL && pRender->IsInScene(), "TTRUE == IsInScene()", "TASSERT");
	// The next link is read after the flush, so a callback must not destroy or relink the table
	// being flushed; an unlinked table has a null link and would end the walk early.
	for (TOrderTable* pTable = ms_pFirstTable; pTable != TNULL; pTable = pTable->m_pNextTable)
		pTable->Flush();
}

void* TOrderTable::BorrowPacketMemory(TUINT32 a_uiNumBytes)
{
	TASSERT_SITE(TFALSE, "TFALSE", "TASSERT");
	const TUINT32 uiPacketSize = TUINT32(sizeof(TRenderPacket));
	// Rounds up to whole packets. If a packet took 100 bytes, a request for 250 would lend 3; a
	// pool of 2500 would keep 2497 and the loan would start at index 2497. A request for 0 bytes
	// lends nothing and is refused through bLendsSome.
	const TINT64 iNumToLend = (TINT64(a_uiNumBytes) + uiPacketSize - 1) / uiPacketSize;
	// Signed 64-bit, so a request larger than the pool gives a negative number instead of wrapping
	// to a huge count.
	const TINT64 iNumToLeave = TINT64(ms_uiMaxRenderPackets) - iNumToLend;

	const TBOOL bQueuedFit = iNumToLeave >= 0 && TINT64(ms_uiNumRenderPackets) <= iNumToLeave;
	const TBOOL bNotLent = ms_uiMaxRenderPackets == ms_uiOrigMaxRenderPackets;
	const TBOOL bLendsSome = iNumToLeave < TINT64(ms_uiMaxRenderPackets);
	TASSERT_SITE(bQueuedFit, "s_uiNumRenderPackets <= uiNumRenderPacketsToLeave", "TASSERT");
	TASSERT_SITE(bNotLent, "s_uiMaxRenderPackets == s_uiOrigMaxRenderPackets", "TASSERT");
	TASSERT_SITE(bLendsSome, "uiNumRenderPacketsToLeave < s_uiMaxRenderPackets", "TASSERT");
	TASSERT_SITE(iNumToLeave >= 0, "TINT( uiNumRenderPacketsToLeave ) >= 0", "TASSERT");
	// Lending what is queued, lent already or beyond the pool would hand out live memory.
	if (!bQueuedFit || !bNotLent || !bLendsSome || ms_pRenderPackets == TNULL)
		return TNULL;

	ms_uiMaxRenderPackets = TUINT32(iNumToLeave);
	return &ms_pRenderPackets[iNumToLeave];
}

// The borrower must be done with the memory: from here on AllocRenderPacket may construct packets
// in the same tail.
void TOrderTable::ReturnPacketMemory()
{
	ms_uiMaxRenderPackets = ms_uiOrigMaxRenderPackets;
}

} // namespace Varen
