#pragma once
// The renderer's effect records by name, newest first. Installs the "tfxl" asset handlers
// while it exists.

#include "engine/Core/TTypes.h"

namespace Varen {

class TFXEffect;

class TFXManager
{
public:
	TFXManager();
	~TFXManager();

	TFXManager(const TFXManager&) = delete;
	TFXManager& operator=(const TFXManager&) = delete;

	static TFXManager* GetSingleton() { return s_pSingleton; }

	// The first record of the (lower-case) name, ignoring case; null when none.
	TFXEffect* FindEffect(const TCHAR* a_szName) const;
	// Pushes in front; the record must not be in the list.
	void AddEffect(TFXEffect* a_pEffect);
	// A record that is not in the list is left alone.
	void RemoveEffect(TFXEffect* a_pEffect);
	TBOOL Contains(const TFXEffect* a_pEffect) const;
	TFXEffect* GetFirstEffect() const { return m_pHead; }

	// Effect constants are not offered by this renderer: reports and gives 0.
	TUINT32 GetConstant(const TCHAR* a_szName) const;

private:
	static TFXManager* s_pSingleton;

	TFXEffect* m_pHead;
};

} // namespace Varen
