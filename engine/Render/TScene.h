#pragma once
// Collects the model instances to draw in a frame and draws them later in two lists (instances
// with TModelInstance::FLAG_SCENEFIRST first), each with the model-view matrix captured when it
// was added. One scene per program: its entries and lists are static. Culling happens when an
// instance is added; when all MAX_ENTRIES are in use, further instances are dropped until the
// next Flush.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Varen/T2DList.h"

namespace Varen {

class TModelInstance;

class TScene
{
public:
	static constexpr TINT MAX_ENTRIES = 800;
	// Instances whose skeleton has this many auto bones or more are not posed by the scene.
	static constexpr TINT MAX_POSED_AUTO_BONES = 128;

	struct Entry : public T2DList<Entry>::Node
	{
		TModelInstance* m_pInstance = TNULL;
		TMatrix44 m_oModelView;
	};

	typedef T2DList<Entry> EntryList;

	TScene();
	~TScene();

	TScene(const TScene&) = delete;
	TScene& operator=(const TScene&) = delete;

	// Gives every drawn entry back to the free list.
	static void Flush();
	static void AddInstance(TModelInstance* a_pInstance);
	// Poses, then draws the first list and the second; the context's model-view matrix is kept.
	static void Render();
	static void UpdateStates(EntryList& a_rList);
	static void Validate(EntryList& a_rList);

	static EntryList& GetFirstDrawList() { return s_oFirstDrawList; }
	static EntryList& GetSecondDrawList() { return s_oSecondDrawList; }
	static EntryList& GetFreeList() { return s_oFreeList; }

private:
	static void RenderList(EntryList& a_rList);
	static void ReturnToFree(EntryList& a_rList);

	static inline Entry* g_pModelInstances = TNULL;
	static inline EntryList s_oFreeList;
	static inline EntryList s_oFirstDrawList;
	static inline EntryList s_oSecondDrawList;
};

} // namespace Varen
