#pragma once
// Deferred drawing. Each shader (or shader pass) owns a TOrderTable; a material drawn through
// the table is registered with it (TRegMaterial) and collects render packets until the table
// is flushed. Tables form one list sorted by order value (equal values in creation order)
// that is flushed as a whole at the end of each viewport.
//
// Registrations and packets come from two fixed pools shared by every table, made once by
// CreateStaticData. A flush frees every packet at once.

#include "engine/Core/TTypes.h"

namespace Varen {

class TMaterial;
class TMesh;
class TOrderTable;
class TRenderPacket;
class TShader;

class TRegMaterial
{
public:
	enum : TUINT32
	{
		FLAGS_REGISTERED = 0x1,
		FLAGS_USED = 0x2,
	};

	TRegMaterial();

	TRegMaterial(const TRegMaterial&) = delete;
	TRegMaterial& operator=(const TRegMaterial&) = delete;

	// A packet pushed in front of the material's list, with mesh and the mesh's material
	// filled in; null when the packet pool is exhausted.
	TRenderPacket* AddRenderPacket(TMesh* a_pMesh);
	// PreRender, every packet newest first through its mesh's owner shader, PostRender.
	void Render();

	TUINT32 GetFlags() const { return m_uiFlags; }
	TOrderTable* GetOrderTable() const { return m_pOrderTable; }
	TMaterial* GetMaterial() const { return m_pMaterial; }
	TRenderPacket* GetFirstPacket() const { return m_pFirstPacket; }

private:
	friend class TOrderTable;

	// Link of the free list or of the registered list.
	TRegMaterial* m_pNext;
	TRegMaterial* m_pPrev;
	TUINT32 m_uiFlags;
	TOrderTable* m_pOrderTable;
	TMaterial* m_pMaterial;
	TRenderPacket* m_pFirstPacket;
	TRegMaterial* m_pNextUsed;
};

class TOrderTable
{
public:
	typedef void (*t_FlushCallback)(void* a_pUserData, TOrderTable* a_pTable);

	// The sizes the game's renderer makes the pools with.
	static constexpr TUINT32 DEFAULT_NUM_REG_MATERIALS = 4500;
	static constexpr TUINT32 DEFAULT_NUM_RENDER_PACKETS = 2500;
	static constexpr TUINT32 PACKET_POOL_ALIGNMENT = 32;

	TOrderTable();
	// The first table destroyed frees the shared pools (deregistering every material); every
	// table leaves the table list.
	~TOrderTable();

	TOrderTable(const TOrderTable&) = delete;
	TOrderTable& operator=(const TOrderTable&) = delete;

	static TBOOL CreateStaticData(TUINT32 a_uiNumRegMaterials, TUINT32 a_uiNumRenderPackets);
	// Deregisters every material, empties every table and frees both pools.
	static void DestroyStaticData();
	static TBOOL HasStaticData() { return ms_pRegMaterials != TNULL; }

	// Joins the table list after every table with an order value not above a_iOrder.
	TBOOL Create(TShader* a_pShader, TINT a_iOrder, TUINT8 a_uiFlag);

	void SetPreFlushCallback(t_FlushCallback a_fnCallback, void* a_pUserData);
	void SetPostFlushCallback(t_FlushCallback a_fnCallback, void* a_pUserData);

	// The material's registration (made with a_pTable when it has none); null when the
	// registration pool is empty.
	static TRegMaterial* RegisterMaterial(TOrderTable* a_pTable, TMaterial* a_pMaterial);
	static void DeregisterMaterial(TRegMaterial* a_pRegMaterial);
	static void DeregisterAllMaterials();

	// The next packet of the pool, null once the pool is exhausted for this flush. The count
	// keeps growing past the pool, so every request after that gets null too.
	static TRenderPacket* AllocRenderPacket();
	// Puts the registration in this table's used list for the coming flush.
	void UseMaterial(TRegMaterial* a_pRegMaterial);

	// Callbacks, StartFlush, every used material, EndFlush; then every packet is free.
	void Flush();
	// The used materials only, without callbacks or StartFlush / EndFlush.
	void Render();

	// Flushes every table of the list in ascending order; the renderer must be in a scene.
	static void FlushOrderTables();
	static TOrderTable* GetFirstTable() { return ms_pFirstTable; }
	TOrderTable* GetNextTable() const { return m_pNextTable; }

	// Lends the tail of the packet pool as raw memory (nothing in the system borrows).
	static void* BorrowPacketMemory(TUINT32 a_uiNumBytes);
	static void ReturnPacketMemory();

	TShader* GetShader() const { return m_pShader; }
	TINT GetOrder() const { return m_iOrder; }
	TUINT8 GetFlag() const { return m_uiFlag; }
	TRegMaterial* GetFirstUsedMaterial() const { return m_pFirstUsed; }

	static TUINT32 GetNumRenderPackets() { return ms_uiNumRenderPackets; }
	static TUINT32 GetMaxRenderPackets() { return ms_uiMaxRenderPackets; }
	static TUINT32 GetNumRegMaterials() { return ms_uiNumRegMaterials; }
	static TUINT32 GetMaxRegMaterials() { return ms_uiMaxRegMaterials; }

private:
	static void ListPushFront(TRegMaterial*& a_rpHead, TRegMaterial* a_pReg);
	static void ListRemove(TRegMaterial*& a_rpHead, TRegMaterial* a_pReg);
	void RemoveFromUsedList(TRegMaterial* a_pRegMaterial);
	void LinkIntoList();
	void UnlinkFromList();
	void RenderUsedMaterials();

	TOrderTable* m_pNextTable;
	TOrderTable* m_pPrevTable;
	TINT32 m_iOrder;
	TShader* m_pShader;
	t_FlushCallback m_fnPreFlush;
	void* m_pPreFlushUserData;
	t_FlushCallback m_fnPostFlush;
	void* m_pPostFlushUserData;
	TRegMaterial* m_pFirstUsed;
	TUINT8 m_uiFlag;

	static TOrderTable* ms_pFirstTable;
	static TOrderTable* ms_pLastTable;

	static TRenderPacket* ms_pRenderPackets;
	static TUINT32 ms_uiMaxRenderPackets;
	static TUINT32 ms_uiOrigMaxRenderPackets;
	static TUINT32 ms_uiNumRenderPackets;
	static TRegMaterial* ms_pRegMaterials;
	static TUINT32 ms_uiMaxRegMaterials;
	static TUINT32 ms_uiNumRegMaterials;
	// Heads of the free and the registered lists of registrations.
	static TRegMaterial* ms_pRegMatFreeList;
	static TRegMaterial* ms_pRegMatRegisteredList;
};

} // namespace Varen
