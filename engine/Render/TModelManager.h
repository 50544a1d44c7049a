#pragma once
// Every registered model in one doubly linked list, newest first, linked through the models'
// own next and previous handles. The manager owns no model. While it exists it handles the
// "tmod" and "twld" records of asset containers.

#include "engine/Core/TTypes.h"
#include "engine/Render/TModel.h"

namespace Varen {

struct TMemoryHeap;

class TModelManager
{
public:
	TModelManager();
	~TModelManager();

	TModelManager(const TModelManager&) = delete;
	TModelManager& operator=(const TModelManager&) = delete;

	static TModelManager* GetSingleton() { return s_pSingleton; }

	void AddModel(TModel* a_pModel);
	// A model that is not in the list is left alone.
	void RemoveModel(TModel* a_pModel);
	TModelPtr GetFirstModel() const { return m_pFirstModel; }
	// The null handle for a null model.
	TModelPtr GetNextModel(TModel* a_pModel) const;
	// The first model whose name equals the (lower-case) name ignoring case; else the null
	// handle, and the miss is reported in the requester's name (TMissingAssets; null: the
	// caller's probe, silent).
	TModelPtr FindModel(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE()) const;
	// The model made from an asset record; null when none.
	TModel* FindModelByAssetRecord(const void* a_pRecord) const;

	// Heap of the models "tmod" records make; null is the engine heap.
	static void SetModelHeap(TMemoryHeap* a_pHeap) { s_pModelHeap = a_pHeap; }
	static TMemoryHeap* GetModelHeap() { return s_pModelHeap; }

private:
	static void InitModelRecord(void* a_pRecord);
	static void DeinitModelRecord(void* a_pRecord);

	TModelPtr m_pFirstModel;

	static inline TModelManager* s_pSingleton = TNULL;
	static inline TMemoryHeap* s_pModelHeap = TNULL;
};

} // namespace Varen
